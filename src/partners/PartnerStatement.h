// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"
#include "partners/OpenItems.h"
#include "printing/ReportDocument.h"

#include <QDate>
#include <QStringList>
#include <vector>

class Database;
class Session;

// 往来对账单: a partner's lines under a scope of accounts over a date range, from the balance
// before it to the balance at its end, with the items still open at the end and their ages,
// to send to the partner for confirmation.
struct PartnerStatement {
    struct Line {
        QDate date;
        int voucherNumber = 0;
        QString account;
        QString summary;
        Money debit;
        Money credit;
        Money balance;
    };
    QString partner;
    QString partnerName;
    PartnerScope scope;
    QDate from;
    QDate to;
    BalanceSide side = BalanceSide::Debit;
    Money opening;
    std::vector<Line> lines;
    Money debitTotal;
    Money creditTotal;
    Money closing;
    std::vector<OpenItem> openItems; // as of `to`
    std::vector<OpenItem> advances;

    // 日期, 凭证号, 科目编码, 摘要, 借方, 贷方, 余额
    static QStringList titles();
    // 期初余额, the lines, 本期合计, 期末余额.
    QList<QStringList> tableRows() const;
    // 日期, 凭证号, 科目编码, 摘要, 原金额, 未清金额, 账龄(天)
    static QStringList itemTitles();
    QList<QStringList> itemRows() const;
    // The paper: the lines, then the open items, then the partner's confirmation block.
    ReportDocument document(const QString &company) const;
};

class PartnerStatements {
public:
    PartnerStatements(Database &db, const Session &session) : m_db(db), m_session(session) {}
    PartnerStatement compute(const PartnerScope &scope, const QString &partner, const QDate &from,
                             const QDate &to);
    // The partners with a balance under the scope at the date, by code.
    QStringList partnersWithBalance(const PartnerScope &scope, const QDate &date);

private:
    Database &m_db;
    const Session &m_session;
};
