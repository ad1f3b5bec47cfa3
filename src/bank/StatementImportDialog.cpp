// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/StatementImportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Shows a bank statement's first rows with a field choice above each column and a spin box for the
// title row. Every change of a choice or of the title row rebuilds the mapping from the widgets,
// runs StatementReader over the whole sheet and shows either its first errors or the number of
// lines it can import. Accepting repeats that read and closes the dialog only when there are no
// errors and at least one line. The caller reads the chosen mapping back through mapping(). The
// width of the grid is the widest of the first kPreviewRows rows.
int columnsOf(const Sheet &sheet) {
    int columns = 0;
    for (int row = 0; row < std::min(sheet.rowCount(), StatementImportDialog::kPreviewRows); ++row)
        columns = std::max(columns, int(sheet.rows[row].size()));
    return columns;
}

} // namespace

StatementImportDialog::StatementImportDialog(const Sheet &sheet,
                                             const bank::ColumnMapping &proposed, QWidget *parent)
    : QDialog(parent), m_sheet(sheet) {
    setWindowTitle(QStringLiteral("导入银行对账单"));
    setObjectName(QStringLiteral("导入银行对账单"));
    resize(900, 520);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("标题在第"), this));
    m_headerRow = new QSpinBox(this);
    m_headerRow->setObjectName(QStringLiteral("标题行"));
    // Limited to the previewed rows and at least 1, so an empty sheet still gives a valid range.
    m_headerRow->setRange(1, std::max(1, std::min(sheet.rowCount(), kPreviewRows)));
    // The mapping's header row is 0-based with -1 for none; the box is 1-based, so a stored 2
    // shows as 3.
    m_headerRow->setValue(proposed.headerRow < 0 ? 1 : proposed.headerRow + 1);
    top->addWidget(m_headerRow);
    top->addWidget(new QLabel(QStringLiteral("行; 在每列上方选择它是什么 (收入/支出两列, "
                                             "或一个有正负号的金额列)"),
                              this));
    top->addStretch();
    layout->addLayout(top);

    const int columns = columnsOf(sheet);
    const int rows = std::min(sheet.rowCount(), kPreviewRows);
    // Grid row 0 holds the choices, so sheet row r appears in grid row r + 1.
    m_grid = new QTableWidget(rows + 1, columns, this);
    m_grid->setObjectName(QStringLiteral("预览"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(true);
    QStringList rowNames{QStringLiteral("列")};
    for (int row = 0; row < rows; ++row)
        rowNames << QString::number(row + 1);
    m_grid->setVerticalHeaderLabels(rowNames);
    QStringList letters;
    // Spreadsheet letters: 0 is A, 25 is Z, 26 is AA, 27 is AB.
    for (int column = 0; column < columns; ++column)
        letters << (column < 26
                        ? QString(QChar(u'A' + column))
                        : QString(QChar(u'A' + column / 26 - 1)) + QChar(u'A' + column % 26));
    m_grid->setHorizontalHeaderLabels(letters);
    // Index 0 means the column is not used, so field f sits at index f + 1.
    const QStringList choices = QStringList{QStringLiteral("(不用)")} + bank::fieldNames();
    for (int column = 0; column < columns; ++column) {
        auto *choice = new QComboBox(m_grid);
        choice->setObjectName(QStringLiteral("列%1").arg(column + 1));
        choice->addItems(choices);
        // When a field is mapped to this column, its choice is preselected; if several are, the
        // last one wins.
        for (int f = 0; f < bank::kFieldCount; ++f) {
            if (proposed.columns[f] == column)
                choice->setCurrentIndex(f + 1);
        }
        connect(choice, &QComboBox::currentIndexChanged, this, &StatementImportDialog::readLines);
        m_grid->setCellWidget(0, column, choice);
        m_choices << choice;
        for (int row = 0; row < rows; ++row)
            m_grid->setItem(row + 1, column, new QTableWidgetItem(sheet.cell(row, column)));
    }
    m_grid->resizeColumnsToContents();
    layout->addWidget(m_grid, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("预览说明"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("导入"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &StatementImportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &StatementImportDialog::reject);
    layout->addWidget(buttons);
    connect(m_headerRow, &QSpinBox::valueChanged, this, &StatementImportDialog::showHeaderRow);
    // Called once here so the bold title row and the status line match the proposed mapping before
    // anything is changed.
    showHeaderRow();
}

bank::ColumnMapping StatementImportDialog::mapping() const {
    bank::ColumnMapping mapping;
    // Back to the 0-based row used by the reader.
    mapping.headerRow = m_headerRow->value() - 1;
    for (int column = 0; column < m_choices.size(); ++column) {
        const int index = m_choices[column]->currentIndex();
        // When two columns pick the same field, the leftmost keeps it and the others are ignored.
        if (index > 0 && mapping.columns[index - 1] < 0)
            mapping.columns[index - 1] = column;
    }
    return mapping;
}

void StatementImportDialog::showHeaderRow() {
    const int header = m_headerRow->value();
    // Starts at 1 to skip the choice row; grid row numbers then equal the box's 1-based sheet
    // rows, so the title row is bold and the rows above it are grey.
    for (int row = 1; row < m_grid->rowCount(); ++row) {
        for (int column = 0; column < m_grid->columnCount(); ++column) {
            if (QTableWidgetItem *item = m_grid->item(row, column)) {
                QFont font = item->font();
                font.setBold(row == header);
                item->setFont(font);
                item->setForeground(row < header ? QColor(Qt::gray) : QColor(Qt::black));
            }
        }
    }
    readLines();
}

void StatementImportDialog::readLines() {
    const bank::ColumnMapping current = mapping();
    const bank::ParsedStatement parsed = bank::StatementReader::read(m_sheet, current);
    if (!parsed.errors.isEmpty()) {
        QStringList shown;
        // At most three errors are shown, escaped because the label renders them as rich text.
        for (const QString &error : parsed.errors.mid(0, 3))
            shown << error.toHtmlEscaped();
        m_status->setText(QStringLiteral("<span style='color:#c00000'>%1</span>")
                              .arg(shown.join(QStringLiteral("<br>"))));
        return;
    }
    m_status->setText(QStringLiteral("可导入 %1 行").arg(parsed.lines.size()));
}

void StatementImportDialog::accept() {
    const bank::ParsedStatement parsed = bank::StatementReader::read(m_sheet, mapping());
    // When there are no errors but also no lines, the dialog stays open with the status saying 0
    // lines.
    if (!parsed.errors.isEmpty() || parsed.lines.empty()) {
        readLines();
        return;
    }
    QDialog::accept();
}
