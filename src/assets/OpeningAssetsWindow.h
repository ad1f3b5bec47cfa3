// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class AssetGridWidget;
class Database;
class FileDialogs;
class Messages;
class Session;

// 期初固定资产: the assets owned before the start period, with their opening values.
class OpeningAssetsWindow : public QDialog {
    Q_OBJECT
public:
    OpeningAssetsWindow(Database &db, const Session &session, Messages &messages,
                        FileDialogs &dialogs, QWidget *parent = nullptr);

    AssetGridWidget *grid() const { return m_grid; }
    void reject() override;

private:
    AssetGridWidget *m_grid;
};
