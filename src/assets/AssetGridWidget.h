// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assets/AssetStore.h"
#include "exchange/SheetExchange.h"

#include <QColor>
#include <QWidget>

class Database;
class MarkedGrid;
class FileDialogs;
class Messages;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolBar;
class Session;

// The grid of the two asset windows (固定资产, 期初固定资产): row markers in column 0 ("n#"
// loaded, "#" edited, "*" new), the toolbar 保存/删除/导入/导出, the pop-up menu 文件 with
// 插入/删除, filler rows, the grid keys and the depreciation-code rule (only "1" or "2").
class AssetGridWidget : public QWidget {
    Q_OBJECT
public:
    AssetGridWidget(AssetStore::Layout layout, Database &db, const Session &session,
                    Messages &messages, FileDialogs &dialogs, int deskHeight,
                    QWidget *parent = nullptr);

    void search();
    void save();
    void deleteSelected();
    void insertRow();
    void importSheet();
    void exportSheet();

    // Asks before unsaved edits or imported rows are dropped; true when the window may close.
    bool confirmClose();

    // Rows as the operator counts them: row 0 is the header, data rows from 1.
    int gridRowCount() const;
    QString cellText(int gridRow, int column) const;
    QTableWidget *table() const { return m_table; }

    static const QColor kWorkloadColour;

private:
    AssetStore::Row rowAt(int row) const;
    void applyMethodRule(int row);
    void showSaveReport(const AssetStore::SaveReport &report);

    AssetStore::Layout m_layout;
    AssetStore m_store;
    Messages &m_messages;
    SheetExchange m_exchange;
    int m_deskHeight;
    int m_columns; // grid columns 1 … m_columns
    QTableWidget *m_table;
    MarkedGrid *m_grid;
    QLineEdit *m_searchEdit;
    QPushButton *m_searchButton;
    QProgressBar *m_progress;
};
