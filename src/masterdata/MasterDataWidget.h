// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/SheetExchange.h"
#include "masterdata/MasterDataDefinition.h"
#include "masterdata/MasterDataStore.h"

#include <QWidget>
#include <memory>

class Database;
class MarkedGrid;
class FileDialogs;
class Messages;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolBar;

// The grid shared by the master-data windows: row markers in column 0 ("n#" loaded, "#"
// edited, "*" new, empty blank), the toolbar 保存/删除/导入/导出, the pop-up menu 文件 with
// 插入/删除, filler rows and the grid keys. A window gives its definition and, unless it
// is one of the code tables, its own store.
class MasterDataWidget : public QWidget {
    Q_OBJECT
public:
    // A code table (科目, 项目, 流量): the store is a MasterDataStore over the definition.
    // deskHeight: the main window's height, which sets the number of filler rows.
    MasterDataWidget(MasterDataDefinition definition, Database &db, const Operator &user,
                     Messages &messages, FileDialogs &dialogs, int deskHeight,
                     QWidget *parent = nullptr);
    // Any other grid (期初): the window supplies the store behind it.
    MasterDataWidget(MasterDataDefinition definition, std::unique_ptr<GridStore> store,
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

    // Rows as the operator counts them: row 0 is the header, data rows from 1. Check boxes
    // read "1" or "0".
    int gridRowCount() const;
    QString cellText(int gridRow, int column) const;
    QTableWidget *table() const { return m_table; }
    const MasterDataDefinition &definition() const { return m_definition; }
    GridStore &store() const { return *m_store; }

private:
    void build();
    MasterDataRow rowAt(int row) const;

    MasterDataDefinition m_definition;
    std::unique_ptr<GridStore> m_store;
    Messages &m_messages;
    SheetExchange m_exchange;
    int m_deskHeight;
    QTableWidget *m_table;
    MarkedGrid *m_grid = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QPushButton *m_searchButton = nullptr;
    QProgressBar *m_progress = nullptr;
};
