// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/Sheet.h"
#include "ledgers/Highlight.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

// The read-only model behind every report grid. The window keeps its lines and hands over how
// to show a cell, so a long ledger costs one row struct per line and no text per cell until
// the cell is painted. Optionally more rows are fetched as the view scrolls, or rows whose
// number is known are read in batches as their cells are asked for.
class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using CellText = std::function<QString(int row, int column)>;
    using CellHighlight = std::function<Highlight(int row, int column)>;
    // stage reads the next batch and returns its size; commit appends the staged batch to the
    // window's lines (between the model's insertion signals).
    struct Fetcher {
        std::function<int()> stage;
        std::function<void()> commit;
        std::function<bool()> more;
    };

    explicit ReportTableModel(QStringList titles, QObject *parent = nullptr);

    // The widest text of each column over the whole result, when the window finds it cheaply
    // (from its amounts, or from the database for rows read on demand); without it a column's
    // widest text is looked for among all its rows, and not at all among rows read on demand.
    using WidestTexts = std::optional<QHash<int, QString>>;

    void setRows(int count, CellText text, CellHighlight highlight = {},
                 WidestTexts widest = std::nullopt);
    void setFetcher(Fetcher fetcher) { m_fetcher = std::move(fetcher); }
    // `count` rows from the start, so the scroll bar and Ctrl+End reach the last one, read
    // through the fetcher batch by batch up to the row a cell asks for. Should the lines end
    // before `count`, the rows after them are taken away.
    void setRowsReadOnDemand(int count, CellText text, Fetcher fetcher,
                             WidestTexts widest = std::nullopt);
    void clear();
    // Other columns (a report whose columns depend on its options); the rows are cleared.
    void setTitles(QStringList titles);
    // The lines read so far when rows are read on demand; all rows otherwise.
    int rowsRead() const { return m_onDemand ? m_read : m_rows; }
    // Amount and number columns: their text stands at the right so the decimal points line up.
    void setRightAligned(QSet<int> columns) { m_rightAligned = std::move(columns); }
    bool isRightAligned(int column) const { return m_rightAligned.contains(column); }
    // The text a column must fit to show every value whole; empty when unknown.
    QString widestText(int column) const;

    QString text(int row, int column) const;
    // Titles first, then every row, columns firstColumn to the last.
    Sheet toSheet(const QString &title, int firstColumn) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    static constexpr int kWholeInTooltipFrom = 30; // characters

    // Reads batches until `row` is among the lines read; false when the lines end before it.
    bool readUpTo(int row) const;
    void dropRowsAfter(int count);

    QStringList m_titles;
    int m_rows = 0;
    CellText m_text;
    CellHighlight m_highlight;
    Fetcher m_fetcher;
    bool m_fetching = false;
    bool m_onDemand = false;
    mutable int m_read = 0; // lines read so far in on-demand mode
    QSet<int> m_rightAligned;
    // Given by the window, or measured over all rows when first asked for.
    mutable QHash<int, QString> m_widest;
    mutable bool m_widestKnown = false;
};
