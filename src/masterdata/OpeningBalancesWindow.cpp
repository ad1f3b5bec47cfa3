// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/OpeningBalancesWindow.h"
#include "ui/WindowSizes.h"

#include "masterdata/MasterDataWidget.h"
#include "masterdata/OpeningBalanceStore.h"

#include <QLabel>
#include <QVBoxLayout>

// The grid gets an OpeningBalanceStore that logs its changes as made by `user`, and the grid owns
// that store. The dialog's object name and title both come from the table named in the grid
// definition.
OpeningBalancesWindow::OpeningBalancesWindow(Database &db, const Operator &user, Messages &messages,
                                             FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent) {
    const QSize desk = windowSizes::deskSize(parent);
    m_grid = new MasterDataWidget(MasterDataDefinition::openingBalances(),
                                  std::make_unique<OpeningBalanceStore>(db, user), messages,
                                  dialogs, desk.height(), this);
    setObjectName(m_grid->definition().table);
    setWindowTitle(m_grid->definition().table);
    // A start in the middle of the year needs both kinds of figures; the grid cannot say so.
    auto *hint = new QLabel(
        QStringLiteral("年中启用: 资产、负债、权益、成本类科目录入启用月初的余额; 收入、费用类科目"
                       "录入启用前各月的累计发生额 (借方和贷方都录入, 已结转的两方相等), "
                       "利润表的本年累计数由此取数."),
        this);
    hint->setObjectName(QStringLiteral("期初提示"));
    hint->setWordWrap(true);
    // The hint sits above the grid, and the grid takes the remaining height.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_grid);
    resize(windowSizes::gridWindowSize(desk));
}

// Escape or closing the window closes the dialog only when the grid's confirmClose() agrees;
// otherwise the dialog stays open.
void OpeningBalancesWindow::reject() {
    if (m_grid->confirmClose())
        QDialog::reject();
}

#include "moc_OpeningBalancesWindow.cpp"
