// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledgers/Highlight.h"
#include "ledgers/PeriodBalances.h"
#include "voucher/QueryConditions.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class CodeNames;
class Database;
class Session;

// 明细账: the voucher rows that match a code condition over a range of periods, in date
// order, after the balance brought forward, with running balance and stock.
class DetailLedger {
public:
    enum class LineKind { BroughtForward, Voucher, MonthTotal, YearTotal };

    struct Line {
        LineKind kind = LineKind::Voucher;
        int rowNumber = 0; // "序号" of a voucher line: its grid row, the first one is 2
        QDate date;
        int voucherNumber = 0;
        QString summary;
        Money debit;
        Money credit;
        std::optional<Money> balance; // empty for an account of another category
        QString account, accountName;
        QString asset, assetName;
        QString mainProject, mainProjectName;
        QString secondaryProject, secondaryProjectName;
        QString invoice;
        double quantityIn = 0;
        double quantityOut = 0;
        std::optional<double> stock;
    };

    // Called now and then while lines are read; total is 0 when not known.
    using Progress = std::function<void(int done, int total)>;

    DetailLedger(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // The brought-forward line and the voucher lines of periods from..to under the condition
    // (which names only columns that 凭证 and 结账 share). Empty when the condition is empty.
    std::vector<Line> fill(const QueryConditions::Sql &condition, int fromPeriod, int toPeriod,
                           const Progress &progress = {});
    // Inserts "本月合计" and "本年累计" after each month's lines; false when they are there
    // already.
    bool addSubtotals(std::vector<Line> &lines, const QueryConditions::Sql &condition,
                      int fromPeriod);

    static QStringList titles();
    static QString cellText(const Line &line, int column);
    // The widest text of the amount, number and text columns over all lines, for the grid.
    static QHash<int, QString> widestTexts(const std::vector<Line> &lines);
    static Highlight highlight(const Line &line, int column);

private:
    // The balance and stock brought forward into the range.
    Line broughtForward(const QueryConditions::Sql &condition, int fromPeriod,
                        const CodeNames &names);
    // The voucher lines of the range in date order, each with its running balance.
    void appendPeriodLines(std::vector<Line> &lines, const QueryConditions::Sql &condition,
                           int fromPeriod, int toPeriod, const CodeNames &names,
                           const Progress &progress);
    Totals periodTotals(const QueryConditions::Sql &condition, const QString &periods,
                        const QVariantList &periodValues);

    Database &m_db;
    const Session &m_session;
};
