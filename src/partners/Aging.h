// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"
#include "partners/OpenItems.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <vector>

class Database;
class Session;

// Age bands by the upper limits of their days: 30, 60 give 0–30, 31–60 and over 60.
struct AgingBands {
    std::vector<int> limits{30, 60, 90, 180, 365};
    // "30,60,90"; nullopt unless positive and rising.
    static std::optional<AgingBands> parse(const QString &text);
    int count() const { return int(limits.size()) + 1; }
    int bandOf(int age) const;
    // "0-30天", "31-60天", …, "365天以上".
    QStringList titles() const;
    QString text() const;
};

// 账龄分析: each partner's open items as of a date split into age bands by their dates, with
// totals and the share of each band; partners whose balance runs the other way (advances)
// apart.
struct AgingReport {
    struct Row {
        QString partner;
        QString partnerName;
        Money total;
        std::vector<Money> bands;
        int oldestAge = 0;
    };
    struct Advance {
        QString partner;
        QString partnerName;
        QString accounts;
        Money amount;
        QDate since; // the oldest advance's date
    };
    QDate asOf;
    PartnerScope scope;
    AgingBands bands;
    std::vector<Row> rows;
    Row total; // "合计"
    std::vector<Advance> advances;
    Money advancesTotal;
    // Open items less advances: the scope's balance in the ledgers.
    Money net() const { return total.total - advancesTotal; }

    // 往来单位编码, 往来单位名称, 余额, the bands, 最长账龄(天).
    QStringList titles() const;
    QStringList cells(const Row &row) const;
    // The share of each band in the total, "12.34%".
    QStringList shareCells() const;
    // Rows, the total and the shares, as the table shows them.
    QList<QStringList> tableRows() const;
    static QStringList advanceTitles();
    static QStringList advanceCells(const Advance &advance);
};

class Aging {
public:
    Aging(Database &db, const Session &session) : m_db(db), m_session(session) {}
    AgingReport compute(const PartnerScope &scope, const QDate &asOf, const AgingBands &bands = {});

    // The partners with the most open more than `days` old, largest first (经营概况).
    struct Overdue {
        QString partner;
        QString partnerName;
        Money amount;
        int oldestAge = 0;
    };
    std::vector<Overdue> largestOverdue(const PartnerScope &scope, const QDate &asOf, int days,
                                        int count);
    // The receivables (应收) more than 30 days old at the end of the current period, the five
    // largest, in one line for the overview: "客户甲 1,200.00 (最长 95 天); …", or "无".
    QString overdueReceivablesText();

private:
    Database &m_db;
    const Session &m_session;
};
