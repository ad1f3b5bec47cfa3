// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/OpeningAssetsWindow.h"
#include "ui/WindowSizes.h"

#include "assets/AssetGridWidget.h"

#include <QVBoxLayout>

// Same as the fixed-assets window, but the grid uses the Opening layout, so it shows the opening
// values of assets.
OpeningAssetsWindow::OpeningAssetsWindow(Database &db, const Session &session, Messages &messages,
                                         FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent) {
    const QSize desk = windowSizes::deskSize(parent);
    m_grid = new AssetGridWidget(AssetStore::Layout::Opening, db, session, messages, dialogs,
                                 desk.height(), this);
    setObjectName(QStringLiteral("期初固定资产"));
    setWindowTitle(QStringLiteral("期初固定资产"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    resize(windowSizes::gridWindowSize(desk));
}

// Closing goes ahead only when confirmClose returns true; otherwise the dialog stays open.
void OpeningAssetsWindow::reject() {
    if (m_grid->confirmClose())
        QDialog::reject();
}

#include "moc_OpeningAssetsWindow.cpp"
