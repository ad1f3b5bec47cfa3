// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class AssetGridWidget;
class Database;
class FileDialogs;
class Messages;
class Session;

// 固定资产: the asset cards, their life, residual rate and depreciation method.
class FixedAssetsWindow : public QDialog {
    Q_OBJECT
public:
    FixedAssetsWindow(Database &db, const Session &session, Messages &messages,
                      FileDialogs &dialogs, QWidget *parent = nullptr);

    AssetGridWidget *grid() const { return m_grid; }
    void reject() override;

private:
    AssetGridWidget *m_grid;
};
