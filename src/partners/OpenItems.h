// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"
#include "ledgers/PeriodBalances.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <compare>
#include <map>
#include <optional>
#include <vector>

class Database;
class Session;

// Where a partner's line stands: its voucher (month and number) and its place among that
// voucher's lines of the same account and partner (1 for the first). Voucher lines are
// deleted and written anew when a voucher is changed, so their rowids are no identity; this is.
// Opening items have month and number 0: place 0 is the part of the opening balance dated at
// the start, places 1… the dated opening items (往来期初) in date order.
struct LineRef {
    int month = 0;
    int number = 0;
    int place = 1;
    bool isOpening() const { return number == 0; }
    // "3-12" (month 3, voucher 12, first line), "3-12-2", "期初", "期初-1".
    QString text() const;
    static std::optional<LineRef> parse(const QString &text);
    auto operator<=>(const LineRef &) const = default;
};

inline size_t qHash(const LineRef &ref, size_t seed = 0) {
    return qHashMulti(seed, ref.month, ref.number, ref.place);
}

// One line of a partner on an account as the matching sees it: what it raised (an invoice,
// a receivable's debit) or what it settled (a payment), never both.
struct PartnerLine {
    LineRef ref;
    QDate date;
    QString summary;
    Money debit;
    Money credit;
};

// An item still open as of a date, or an advance (a settlement with nothing to settle).
struct OpenItem {
    QString account;
    LineRef ref;
    QDate date;
    QString summary;
    Money amount; // what the line raised, or paid for an advance
    Money open;   // what is left of it as of the date
    int age = 0;  // days from its date to the date asked for
};

// The open items and advances of one partner on one account.
struct PartnerItems {
    QString account;
    QString partner;
    BalanceSide side = BalanceSide::Debit;
    std::vector<OpenItem> items;
    std::vector<OpenItem> advances;
    Money itemsTotal() const;
    Money advancesTotal() const;
    // The balance on the account's side: open items less advances, as the ledgers show it.
    Money balance() const { return itemsTotal() - advancesTotal(); }
};

// A settling line set against one chosen item by the operator (核销).
struct ManualAllocation {
    LineRef settling;
    LineRef item;
    Money amount;
};

// The accounts a report covers: codes of any level, each with its sub-accounts. "应收" is
// 1122 + 1221, "应付" 2202 + 2241; otherwise codes joined by "+".
struct PartnerScope {
    QStringList prefixes;
    static PartnerScope parse(const QString &text);
    bool covers(const QString &account) const;
    // "科目编码 between … and …" for each prefix, the codes of the range bound; an exact prefix
    // test follows in covers().
    QString sql(QVariantList &values) const;
    QString text() const { return prefixes.join(QLatin1Char('+')); }
};

// Open items per account and partner. A partner is the line's 主项目 code, or its 次项目 code
// on an account that carries only the secondary project. On each account the lines that raise
// the balance are items; lines on the other side settle them, first where the operator set
// them against chosen items, then the oldest first. What a settlement finds nothing to settle
// waits as an advance and settles the next items. A red-ink line (a negative amount) on the
// raising side takes back the newest item of its amount (or the newest items); a negative
// settlement raises an item. Opening balances per partner are items dated at the start.
class OpenItems {
public:
    OpenItems(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // Every partner (or the one given) under the scope, with lines dated up to `asOf`, sorted
    // by account and partner. Partners with nothing open are left out unless `keepSettled`.
    std::vector<PartnerItems> asOf(const PartnerScope &scope, const QDate &asOf,
                                   const QString &partner = {}, bool keepSettled = false);

    // The lines of one partner on one account (the exact code), openings first, dated up to
    // the end of the year.
    std::vector<PartnerLine> linesOf(const QString &account, const QString &partner);

    // The matching itself, on lines in date order; exposed for the settlement's checks.
    static PartnerItems match(const QString &account, const QString &partner, BalanceSide side,
                              const std::vector<PartnerLine> &lines,
                              const std::vector<ManualAllocation> &manual, const QDate &asOf);

    // What a line raises and what it settles on an account of that side, both positive: a
    // red-ink line counts on the other side.
    static Money raised(BalanceSide side, const PartnerLine &line);
    static Money settled(BalanceSide side, const PartnerLine &line);

    // The first day of the books: opening items are dated there.
    QDate startDate() const;
    // Which project column holds the partner on each account code (true: 次项目编码).
    static QHash<QString, bool> partnerColumns(Database &db, const PartnerScope &scope);

private:
    // Opening lines per account and partner: the dated opening items and the rest of each
    // opening balance at the start.
    void addOpenings(const PartnerScope &scope, const QString &partner,
                     const QHash<QString, bool> &columns,
                     std::map<QPair<QString, QString>, std::vector<PartnerLine>> &lines);

    Database &m_db;
    const Session &m_session;
};
