// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"
#include "ledgers/Highlight.h"

#include <QString>
#include <QStringList>
#include <vector>

class Database;
class Session;
struct ReportDocument;

// 试算平衡表: the balance table with every balance on its own side. A balance is debit − credit
// whatever the account's category: a positive one stands under 借方, a negative one, positive,
// under 贷方, so a contra account such as 1602 累计折旧 shows its credit balance as it is. The
// 合计 row adds the top accounts listed (sub-accounts are inside their parents); in sound books
// its debit and credit columns agree.
class TrialBalance {
public:
    struct Line {
        int number = 0; // 0 on the 合计 row
        QString code;
        QString name;
        Money openingDebit;
        Money openingCredit;
        Money debit;
        Money credit;
        Money closingDebit;
        Money closingCredit;
        bool moved = false; // the subtree has voucher rows in the range
        bool total = false;
    };
    struct Result {
        std::vector<Line> lines; // the accounts, then the 合计 row
        // The whole chart was listed: the totals say whether the books balance.
        bool wholeChart = false;
        QString verdict;
        // The operation log's head as the figures were read, for the foot of the paper form.
        QString logHead = {};
        bool balanced() const { return verdict == balancedText(); }
    };

    TrialBalance(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // The accounts as BalanceTable::fill lists them, with the 合计 row after them (none when no
    // account is listed). A typed code lists that account and its sub-accounts; the verdict
    // then says the list is no trial.
    Result fill(const QString &code, bool multiLevel, int fromPeriod, int toPeriod);

    static QString balancedText() { return QStringLiteral("试算平衡"); }
    // "试算平衡", or "试算不平衡: " naming each pair of total columns that differ and by how much.
    static QString verdict(const Line &total);

    // The paper form: title, 编制单位, the period range of the year, 单位: 元, the two header rows
    // (期初余额, 本期发生额, 期末余额 over 借方 | 贷方) and the lines with their 合计.
    static ReportDocument document(const Result &result, const QString &company, int year,
                                   int fromPeriod, int toPeriod);

    static QStringList titles();
    // Balance cells are empty for 0; movement cells are empty when the account has no voucher
    // row in the range, as in the balance table; the 合计 row shows every amount.
    static QString cellText(const Line &line, int column);
    static Highlight highlight(const Line &line, int column);

private:
    Database &m_db;
    const Session &m_session;
};
