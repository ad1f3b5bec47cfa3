// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/AccountsWindow.h"
#include "ui/WindowSizes.h"

#include "masterdata/MasterDataWidget.h"

#include <QVBoxLayout>

AccountsWindow::AccountsWindow(Database &db, const Operator &user, Messages &messages,
                               FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent) {
    // One desk size sets both the grid's height and the window's size, so the two stay in
    // proportion.
    const QSize desk = windowSizes::deskSize(parent);
    m_grid = new MasterDataWidget(MasterDataDefinition::accounts(), db, user, messages, dialogs,
                                  desk.height(), this);
    setObjectName(m_grid->definition().table);
    setWindowTitle(m_grid->definition().table);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    resize(windowSizes::gridWindowSize(desk));
}

// QDialog routes Escape and the title-bar close through reject(). The dialog stays open whenever
// the grid's confirmClose() returns false.
void AccountsWindow::reject() {
    if (m_grid->confirmClose())
        QDialog::reject();
}

#include "moc_AccountsWindow.cpp"
