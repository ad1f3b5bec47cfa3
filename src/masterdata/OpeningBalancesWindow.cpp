#include "masterdata/OpeningBalancesWindow.h"
#include "ui/WindowSizes.h"

#include "masterdata/MasterDataWidget.h"
#include "masterdata/OpeningBalanceStore.h"

#include <QVBoxLayout>

OpeningBalancesWindow::OpeningBalancesWindow(Database &db, const Operator &user, Messages &messages,
                                             FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent) {
    const QSize desk = windowSizes::deskSize(parent);
    m_grid = new MasterDataWidget(MasterDataDefinition::openingBalances(),
                                  std::make_unique<OpeningBalanceStore>(db, user), messages,
                                  dialogs, desk.height(), this);
    setObjectName(m_grid->definition().table);
    setWindowTitle(m_grid->definition().table);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    resize(windowSizes::gridWindowSize(desk));
}

void OpeningBalancesWindow::reject() {
    if (m_grid->confirmClose())
        QDialog::reject();
}

#include "moc_OpeningBalancesWindow.cpp"
