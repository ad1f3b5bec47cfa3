// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"
#include "exchange/Sheet.h"

#include "ledgers/CodeNames.h"
#include "voucher/QueryConditions.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <memory>
#include <vector>

class Database;

// 流水账: every voucher row matching the conditions, by date and voucher number, with the
// names of its codes. Read in batches so a million rows show their first screen at once.
class Journal {
public:
    struct Line {
        QDate date;
        int voucherNumber = 0;
        int attachments = 0;
        Money debit;
        Money credit;
        double quantityIn = 0;
        double quantityOut = 0;
        QString summary;
        QString account, asset, mainProject, secondaryProject, cashFlow, invoice;
        QString maker, poster, auditor;
    };

    // An open read over the matching rows; repeated codes and summaries share their text.
    class Cursor {
    public:
        Cursor(Database &db, const QueryConditions::Sql &condition);
        // Up to `count` further lines; fewer at the end.
        std::vector<Line> next(int count);
        bool atEnd() const { return m_atEnd; }
        const CodeNames &names() const { return m_names; }

    private:
        QString shared(const QVariant &value);

        CodeNames m_names;
        QSqlQuery m_query;
        QHash<QString, QString> m_texts;
        QString m_lastSummary;
        bool m_atEnd = false;
    };

    explicit Journal(Database &db) : m_db(db) {}

    // nullptr for an empty condition: the journal then lists nothing.
    std::unique_ptr<Cursor> open(const QueryConditions::Sql &condition);
    // Every matching line at once.
    std::vector<Line> lines(const QueryConditions::Sql &condition);
    // How many lines match, before any is read (0 for an empty condition).
    int count(const QueryConditions::Sql &condition);
    // The widest texts of the amount, number and summary columns over all matching lines,
    // from the database's extremes, so the grid fits lines it has not read yet.
    // Up to this many lines the widest amounts are read before the first screen; a bigger
    // result fits its columns to the lines shown, as reading every amount would hold it up.
    static constexpr int kWidestMeasuredLines = 200'000;
    QHash<int, QString> widestTexts(const QueryConditions::Sql &condition);

    static QStringList titles();
    // `number` is the line's "序号", 1 for the first.
    static QString cellText(const Line &line, int number, int column, const CodeNames &names);

    // The lines as the voucher import reads them: the 凭证 columns by their own names, amounts
    // and quantities as plain numbers, so exported vouchers go back into books unchanged
    // (as new vouchers: not posted, not audited).
    static QStringList importTitles();
    static QStringList importCells(const Line &line);
    // Every line matching the condition in that layout, with the title row.
    Sheet importSheet(const QueryConditions::Sql &condition);

private:
    Database &m_db;
};
