#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What makes one master-data window: its table, grid columns, texts and reference checks.
// The chart of accounts, projects and cash-flow items share everything else.
struct MasterDataDefinition {
    enum class CellKind { Text, Check, Choice };

    struct Column {
        QString header; // also the table column
        CellKind kind = CellKind::Text;
        int width = 0; // 0: the grid's default
        QStringList choices;
    };

    // Rows of another table that keep a code in use: any of the fields equal to the code.
    struct Reference {
        QString table;
        QStringList fields;
    };

    QString table;           // also the window's name and title
    QList<Column> columns;   // grid columns 1 …; column 1 is the code
    int requiredColumns = 2; // columns 1 … n must be filled; all empty makes a blank row
    QString searchPrompt;    // empty: the window has no search box
    QString searchEditName;
    QString searchButtonName;
    bool fillProgress = false;
    QString sheetTitle;
    int exportLastColumn = 2;
    QString duplicateMessage;
    QString inUseMessage;
    QString doneMessage;
    bool refillAfterChange = false;
    QList<Reference> references;

    QString codeField() const { return columns.first().header; }

    static MasterDataDefinition accounts();
    static MasterDataDefinition projects();
    static MasterDataDefinition cashFlowItems();
};
