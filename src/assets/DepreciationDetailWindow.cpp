// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/DepreciationDetailWindow.h"

#include "assets/Depreciation.h"
#include "data/Formatting.h"
#include "exchange/NumberTitles.h"
#include "ui/GridText.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

// Builds the dialog top to bottom (export tool, a label with the code and name joined without a
// separator, then a three-column table no one can edit) and fills the table with the asset's
// stored months.
DepreciationDetailWindow::DepreciationDetailWindow(Database &db, Messages &messages,
                                                   FileDialogs &dialogs, const QString &code,
                                                   const QString &name, QWidget *parent)
    : QDialog(parent), m_exchange(messages, dialogs), m_table(new QTableWidget(this)) {
    setObjectName(QStringLiteral("折旧表明细"));
    setWindowTitle(QStringLiteral("折旧表明细"));

    auto *toolBar = namedToolBar(this);
    QAction *exportAction = toolBar->addAction(QStringLiteral("导出"));
    exportAction->setToolTip(QStringLiteral("导出excel"));
    connect(exportAction, &QAction::triggered, this, &DepreciationDetailWindow::exportSheet);

    auto *asset = new QLabel(code + name, this);
    asset->setObjectName(QStringLiteral("透明标签1"));

    m_table->setObjectName(QStringLiteral("高级表格1"));
    m_table->setColumnCount(3);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("折旧期间"), QStringLiteral("月折旧"), QStringLiteral("备注")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(asset);
    layout->addWidget(m_table, 1);
    resize(395, 401);

    // Rows are appended in the order history returns them: the period as a plain number, the
    // amount in grouped form, and the remark.
    messages.guard([&] {
        for (const Depreciation::Month &month : Depreciation::history(db, code)) {
            const int row = m_table->rowCount();
            m_table->insertRow(row);
            m_table->setItem(row, 0, new QTableWidgetItem(QString::number(month.period)));
            auto *amount = new QTableWidgetItem(formatting::groupedAmount(month.amount));
            // Right-aligned so the decimal points of the amounts line up down the column.
            amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, 1, amount);
            m_table->setItem(row, 2, new QTableWidgetItem(month.remark));
        }
    });
}

// Both the export loop and cellText read the grid through gridText, so counts and cells agree with
// what is exported.
int DepreciationDetailWindow::gridRowCount() const {
    return gridText::rowCount(m_table);
}

QString DepreciationDetailWindow::cellText(int gridRow, int column) const {
    return gridText::cell(m_table, gridRow, column);
}

void DepreciationDetailWindow::exportSheet() {
    // As every export, the first grid column stays out of the sheet.
    Sheet sheet;
    sheet.title = QStringLiteral("折旧表");
    // Each table row becomes one sheet row, so the sheet has as many rows as gridRowCount.
    for (int gridRow = 0; gridRow < gridRowCount(); ++gridRow)
        sheet.addRow(gridText::row(m_table, gridRow, 1, 2));
    // The number titles tell the sheet which columns to keep as numbers.
    sheet.setNumberColumns(numberTitles());
    m_exchange.exportSheet(sheet);
}

#include "moc_DepreciationDetailWindow.cpp"
