// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/WorkloadWindow.h"

#include "data/Formatting.h"
#include "ui/AmountDelegate.h"
#include "ui/Messages.h"

#include <QAction>
#include <QTableWidget>

namespace {
// Index of 月工作量 in the title list passed to the base class (the ninth title). It is the only
// column that takes input and the only one with an amount delegate.
constexpr int kWorkloadColumn = 8;
// Must equal the number of titles and the number of texts built in `search`, or `texts.at` runs
// past the end.
constexpr int kColumnCount = 11;
} // namespace

WorkloadWindow::WorkloadWindow(Database &db, const Session &session, Messages &messages,
                               FileDialogs &dialogs, QWidget *parent)
    : AssetPeriodWindow(
          session, messages, dialogs,
          {QStringLiteral("工作量"), QStringLiteral("透明标签3"), QStringLiteral("工作量编辑框"),
           QStringLiteral("工作量搜索按钮"), QStringLiteral("工作量组合框")},
          {QStringLiteral("序号"), QStringLiteral("资产编码"), QStringLiteral("资产名称"),
           QStringLiteral("计量单位"), QStringLiteral("数量"), QStringLiteral("总工作量"),
           QStringLiteral("折旧码"), QStringLiteral("备注"), QStringLiteral("月工作量"),
           QStringLiteral("剩余工作量"), QStringLiteral("入账日期")},
          parent),
      m_workload(db, session) {
    // Ctrl+S (the platform's Save key) triggers the same save as the button.
    addTool(QStringLiteral("保存"), QStringLiteral("保存"), [this] {
        save();
    })->setShortcut(QKeySequence::Save);
    addTool(QStringLiteral("导出"), QStringLiteral("导出excel"), [this] { exportSheet(); });

    // Edits in the workload column go through an amount delegate with quantity decimals; every
    // other column keeps its plain behaviour.
    m_table->setItemDelegateForColumn(
        kWorkloadColumn, new AmountDelegate(m_table, AmountDelegate::kQuantityDecimals));
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::EditKeyPressed);

    // Fills the table at construction, so the window opens showing the current search.
    search();
}

void WorkloadWindow::search() {
    startPeriodFill();
    // Cleared before the guarded load, so that a load that throws leaves an empty table rather
    // than the previous rows.
    m_lines.clear();
    m_messages.guard([&] { m_lines = m_workload.load(shownPeriod(), searchText()); });
    m_table->setRowCount(int(m_lines.size()));
    for (int row = 0; row < int(m_lines.size()); ++row) {
        const Workload::Line &line = m_lines.at(size_t(row));
        const QStringList texts{QString::number(line.position),
                                line.code,
                                line.name,
                                line.unit,
                                line.quantity,
                                line.total,
                                line.method,
                                line.remark,
                                line.workload ? formatting::plainNumber(*line.workload) : QString(),
                                formatting::plainNumber(line.remaining),
                                line.entryDate};
        for (int column = 0; column < kColumnCount; ++column) {
            const bool input = column == kWorkloadColumn;
            // Only the workload column is marked as input. The last flag is false for column 0
            // (序号) and for the input column, and true for every other column.
            setCell(row, column, texts.at(column), input, !input && column > 0);
        }
    }
}

void WorkloadWindow::save() {
    commitEdit();
    // Works on a copy, so that `m_lines` keeps the loaded workloads when a cell fails to parse and
    // the save is abandoned.
    std::vector<Workload::Line> lines = m_lines;
    for (int row = 0; row < int(lines.size()); ++row) {
        // Relies on `search` having set an item in every row of this column.
        const QString text = m_table->item(row, kWorkloadColumn)->text().trimmed();
        // An empty cell becomes no workload, which `Workload::save` stores as 0. Text that does
        // not parse stops the save before anything is written, with the 1-based row named.
        lines[size_t(row)].workload = text.isEmpty() ? std::nullopt : formatting::parseNumber(text);
        if (!text.isEmpty() && !lines[size_t(row)].workload) {
            m_table->setCurrentCell(row, kWorkloadColumn);
            m_messages.warning(
                QStringLiteral("第%1行的月工作量“%2”不是数值,保存失败").arg(row + 1).arg(text),
                QStringLiteral("系统消息"));
            return;
        }
    }
    Workload::SaveReport report;
    // The report is shown only when the guard returns true for the save call.
    if (m_messages.guard([&] { report = m_workload.save(shownPeriod(), lines); }))
        showSaveReport(report, QStringLiteral("工作量"), kWorkloadColumn);
}

void WorkloadWindow::exportSheet() {
    exportGrid(QStringLiteral("工作量表"));
}

#include "moc_WorkloadWindow.cpp"
