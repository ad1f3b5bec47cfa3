// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <numeric>

// One cell of a header row. A cell that spans rows stands in its column of the rows below
// too, which then list only the cells beside it (as in an HTML table).
struct ReportHeaderCell {
    QString text;
    int columnSpan = 1;
    int rowSpan = 1;
};

// A report on paper, as it is filed: title and form number, company, date or period and
// unit above a ruled table, the signatures under it. Written to PDF (printing/
// ReportDocumentPdf.h) and to .xlsx (exchange/ReportDocumentXlsx.h). Only QtCore and no .cpp,
// so the workbook writer includes it without linking the printing libraries.
struct ReportDocument {
    QString title;      // "资产负债表"
    QString formNumber; // "会小企01表"; may be empty
    QString company;    // shown "编制单位: …"
    QString dateText;   // "2026 年 3 月 31 日" or "2026 年 3 月"
    QString unitText = QStringLiteral("单位: 元");
    QList<QList<ReportHeaderCell>> headerRows;
    QList<int> amountColumns;  // right-aligned; number cells in a workbook
    QList<int> centredColumns; // short marks such as 行次
    // The body, a text per column; amounts as the program shows them ("1,234.50").
    QList<QStringList> rows;
    QList<int> columnWidths; // relative; a missing one counts as 1
    QStringList signatures{QStringLiteral("单位负责人:"), QStringLiteral("会计机构负责人:"),
                           QStringLiteral("制表人:")};
    // In small text under the signatures: where the books' operation log ended when the
    // figures were read ("操作日志 1234 条 · 3f9a01bc…00c2"), so the paper anchors the log.
    // Empty leaves the line out.
    QString logHead = {};

    // The company line as printed.
    QString companyText() const { return QStringLiteral("编制单位: ") + company; }

    int columnCount() const {
        int columns = 0;
        for (const auto &row : placedHeaderCells())
            columns = std::max(columns, row.column + row.cell.columnSpan);
        for (const QStringList &row : rows)
            columns = std::max(columns, int(row.size()));
        return columns;
    }
    bool isAmountColumn(int column) const { return amountColumns.contains(column); }
    // The relative widths of all columns, as fractions summing to 1.
    QList<double> columnShares() const {
        const int columns = columnCount();
        QList<double> shares;
        for (int c = 0; c < columns; ++c)
            shares << std::max(1, columnWidths.value(c, 1));
        const double total = std::accumulate(shares.begin(), shares.end(), 0.0);
        for (double &share : shares)
            share = total > 0 ? share / total : 0;
        return shares;
    }

    // A header cell with the row and column where it starts.
    struct PlacedCell {
        int row;
        int column;
        ReportHeaderCell cell;
    };
    QList<PlacedCell> placedHeaderCells() const {
        QList<PlacedCell> placed;
        QList<int> coveredUntil; // per column: the first header row not covered from above
        for (int r = 0; r < headerRows.size(); ++r) {
            int column = 0;
            for (const ReportHeaderCell &cell : headerRows[r]) {
                while (column < coveredUntil.size() && coveredUntil[column] > r)
                    ++column;
                placed.append({r, column, cell});
                for (int c = column; c < column + std::max(1, cell.columnSpan); ++c) {
                    while (coveredUntil.size() <= c)
                        coveredUntil.append(0);
                    coveredUntil[c] = r + std::max(1, cell.rowSpan);
                }
                column += std::max(1, cell.columnSpan);
            }
        }
        return placed;
    }
};
