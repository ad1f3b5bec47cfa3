// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/FixedAssetsWindow.h"
#include "ui/WindowSizes.h"

#include "assets/AssetGridWidget.h"

#include <QVBoxLayout>

// The grid is given the List layout and the desk height, and the window size is derived from the
// same desk size.
FixedAssetsWindow::FixedAssetsWindow(Database &db, const Session &session, Messages &messages,
                                     FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent) {
    const QSize desk = windowSizes::deskSize(parent);
    m_grid = new AssetGridWidget(AssetStore::Layout::List, db, session, messages, dialogs,
                                 desk.height(), this);
    setObjectName(QStringLiteral("固定资产"));
    setWindowTitle(QStringLiteral("固定资产"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    resize(windowSizes::gridWindowSize(desk));
}

// Escape or the close button closes the window only after the grid's confirmClose agrees.
void FixedAssetsWindow::reject() {
    if (m_grid->confirmClose())
        QDialog::reject();
}

#include "moc_FixedAssetsWindow.cpp"
