// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What makes one master-data window: its table, grid columns, texts and reference checks.
// The chart of accounts, projects, cash-flow items and opening balances share everything
// else.
struct MasterDataDefinition {
    // Number: a text cell holding an amount or quantity, shown right-aligned.
    enum class CellKind { Text, Check, Choice, Number };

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
    int keyColumns = 1;      // columns 1 … n identify a stored row: read-only once loaded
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
    // An imported sheet whose first row holds every column title is taken over by title,
    // whatever the order of its columns; otherwise column a → 1, b → 2 ….
    bool importMapsByHeader = false;
    QList<Reference> references;

    QString codeField() const { return columns.first().header; }

    static MasterDataDefinition accounts();
    static MasterDataDefinition projects();
    static MasterDataDefinition cashFlowItems();
    // 期初: the grid over the opening-balance rows of 结账 (OpeningBalanceStore).
    static MasterDataDefinition openingBalances();
};
