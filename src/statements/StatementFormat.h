// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

enum class StatementKind { BalanceSheet, IncomeStatement, CashFlowStatement };

// What sets one statement apart: its layout table, the grid headers and widths, which
// layout columns hold formulas, and the working grid's headers.
struct StatementFormat {
    StatementKind kind;
    QString table;              // also the window's name, title and sheet title
    QStringList columns;        // the layout table's columns, in order
    QStringList headers;        // report grid headers of those columns
    QList<int> widths;          // 0: the grid's default
    QList<int> formulaColumns;  // indexes into columns, in evaluation order
    QStringList workingHeaders; // working grid columns 0 …

    static const StatementFormat &of(StatementKind kind);
};
