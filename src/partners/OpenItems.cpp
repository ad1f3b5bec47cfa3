// SPDX-License-Identifier: GPL-3.0-or-later
#include "partners/OpenItems.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/RowReader.h"
#include "data/SqlDates.h"
#include "partners/ManualAllocations.h"

#include <QRegularExpression>
#include <algorithm>
#include <deque>

// Opening lines with place 0 show as 期初, other places as 期初-2 and so on. Voucher lines omit place
// 1: month 3, voucher 15 gives 3-15, and its second line gives 3-15-2.
QString LineRef::text() const {
    if (isOpening())
        return place == 0 ? QStringLiteral("期初") : QStringLiteral("期初-%1").arg(place);
    return place == 1 ? QStringLiteral("%1-%2").arg(month).arg(number)
                      : QStringLiteral("%1-%2-%3").arg(month).arg(number).arg(place);
}

// The inverse of text: 期初 gives place 0, 期初-2 gives place 2, and 3-15 gives place 1. Month must be
// 1–12 and number and place at least 1; the digit limits in the patterns keep toInt within int
// range.
std::optional<LineRef> LineRef::parse(const QString &text) {
    const QString trimmed = text.trimmed();
    static const QRegularExpression opening(QStringLiteral("^期初(?:-(\\d+))?$"));
    static const QRegularExpression voucher(
        QStringLiteral("^(\\d{1,2})-(\\d{1,9})(?:-(\\d{1,4}))?$"));
    if (const auto found = opening.match(trimmed); found.hasMatch())
        return LineRef{0, 0, found.captured(1).isEmpty() ? 0 : found.captured(1).toInt()};
    const auto found = voucher.match(trimmed);
    if (!found.hasMatch())
        return std::nullopt;
    const LineRef ref{found.captured(1).toInt(), found.captured(2).toInt(),
                      found.captured(3).isEmpty() ? 1 : found.captured(3).toInt()};
    if (ref.month < 1 || ref.month > 12 || ref.number < 1 || ref.place < 1)
        return std::nullopt;
    return ref;
}

Money PartnerItems::itemsTotal() const {
    Money total;
    for (const OpenItem &item : items)
        total += item.open;
    return total;
}

Money PartnerItems::advancesTotal() const {
    Money total;
    for (const OpenItem &advance : advances)
        total += advance.open;
    return total;
}

// 应收 and 应付 map to fixed pairs of accounts. Any other text is a list of code prefixes joined by +,
// with blanks dropped: " 1122 + 2241 " gives 1122 and 2241.
PartnerScope PartnerScope::parse(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed == QStringLiteral("应收"))
        return {{QStringLiteral("1122"), QStringLiteral("1221")}};
    if (trimmed == QStringLiteral("应付"))
        return {{QStringLiteral("2202"), QStringLiteral("2241")}};
    PartnerScope scope;
    for (const QString &code : trimmed.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        if (!code.trimmed().isEmpty())
            scope.prefixes << code.trimmed();
    }
    return scope;
}

// A prefix match, so 1122 covers 112201. A scope with no prefixes covers nothing.
bool PartnerScope::covers(const QString &account) const {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const QString &prefix) { return account.startsWith(prefix); });
}

QString PartnerScope::sql(QVariantList &values) const {
    // A range on the code is what the account index serves; U+FFFF sorts after every code
    // character on both engines (bytes on SQLite, "C" collation on a server).
    QStringList parts;
    for (const QString &prefix : prefixes) {
        parts << QStringLiteral("科目编码 between ? and ?");
        values << prefix << prefix + QChar(0xFFFF);
    }
    // With no prefixes, the condition 0=1 selects no rows while keeping the SQL valid.
    return parts.isEmpty()
               ? QStringLiteral("0=1")
               : QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QDate OpenItems::startDate() const {
    return QDate(m_session.accountSet.startYear, m_session.accountSet.startPeriod, 1);
}

// True for accounts that carry no 主项目 but do carry a 次项目. For those, the readers take the partner
// code from 次项目编码 instead of 主项目编码.
QHash<QString, bool> OpenItems::partnerColumns(Database &db, const PartnerScope &scope) {
    QVariantList values;
    const QString where = scope.sql(values);
    QSqlQuery query =
        db.exec(QStringLiteral("select 科目编码, 主项目, 次项目 from 科目 where ") + where, values);
    QHash<QString, bool> columns;
    while (query.next())
        columns.insert(query.value(0).toString(),
                       query.value(1).toInt() == 0 && query.value(2).toInt() != 0);
    return columns;
}

namespace {

// Ordered by account and partner, the order of the reports; its lists stay where they are
// while others are added, so the read keeps pointers to them.
using LinesByPartner = std::map<QPair<QString, QString>, std::vector<PartnerLine>>;

// The balance side of each account under a scope, read before any long read: on a server no
// other statement may run while one streams its rows.
class AccountSides {
public:
    // The first row for a code wins. A category with no balance side counts as debit.
    AccountSides(Database &db, const PartnerScope &scope) {
        QVariantList values;
        const QString where = scope.sql(values);
        QSqlQuery query =
            db.exec(QStringLiteral("select 科目编码, 科目类别 from 科目 where ") + where, values);
        while (query.next()) {
            const BalanceSide side = PeriodBalances::sideOf(query.value(1).toString());
            if (!m_sides.contains(query.value(0).toString()))
                m_sides.insert(query.value(0).toString(),
                               side == BalanceSide::None ? BalanceSide::Debit : side);
        }
    }
    // A code missing from the chart takes its nearest parent's side.
    BalanceSide of(const QString &account) const {
        // Drops one character at a time: 112201 tries 112201, then 11220, then 1122. When nothing
        // matches, the side is debit.
        for (QString code = account; !code.isEmpty(); code.chop(1)) {
            const auto found = m_sides.constFind(code);
            if (found != m_sides.cend())
                return *found;
        }
        return BalanceSide::Debit;
    }

private:
    QHash<QString, BalanceSide> m_sides;
};

// Amounts of a line on the account's side: what it raises and what it settles, both
// positive; a red-ink line moves to the other side.
struct Movement {
    Money raise;
    Money settle;
    bool reversal = false; // a red-ink line of the raising side
};

// up is the column on the account's own side. A negative amount there is red ink and settles
// instead: on a debit-side account, debit −100 settles 100 and is marked as a reversal. A negative
// amount on the other side raises: credit −50 raises 50.
Movement movementOf(BalanceSide side, const PartnerLine &line) {
    const Money up = side == BalanceSide::Credit ? line.credit : line.debit;
    const Money down = side == BalanceSide::Credit ? line.debit : line.credit;
    Movement movement;
    if (up.isNegative())
        movement = {Money(), -up, true};
    else if (down.isNegative())
        movement = {-down, Money(), false};
    else
        movement = {up, down, false};
    return movement;
}

// The part of a line still waiting to be matched. line points into the caller's vector, which
// lives through the whole matching.
struct Slot {
    const PartnerLine *line;
    Money left;
};

} // namespace

Money OpenItems::raised(BalanceSide side, const PartnerLine &line) {
    return movementOf(side, line).raise;
}

Money OpenItems::settled(BalanceSide side, const PartnerLine &line) {
    return movementOf(side, line).settle;
}

// The cut at asOf stops at the first line dated after it, so lines must be in date order. Lines
// past the cut get no index, and settlements naming them are skipped.
PartnerItems OpenItems::match(const QString &account, const QString &partner, BalanceSide side,
                              const std::vector<PartnerLine> &lines,
                              const std::vector<ManualAllocation> &manual, const QDate &asOf) {
    PartnerItems result;
    result.account = account;
    result.partner = partner;
    result.side = side;

    // What each line raises or settles, as of the date.
    std::vector<Movement> movements;
    movements.reserve(lines.size());
    QHash<LineRef, size_t> indexOf;
    size_t counted = 0;
    for (const PartnerLine &line : lines) {
        if (line.date > asOf)
            break;
        movements.push_back(movementOf(side, line));
        // indexOf maps a reference to its position in lines and movements.
        indexOf.insert(line.ref, counted++);
    }
    std::vector<Money> raiseLeft(counted), settleLeft(counted);
    for (size_t i = 0; i < counted; ++i) {
        raiseLeft[i] = movements[i].raise;
        settleLeft[i] = movements[i].settle;
    }

    // The operator's settlements first: the items they name are not left for the oldest-first rule.
    for (const ManualAllocation &allocation : manual) {
        const auto settling = indexOf.constFind(allocation.settling);
        const auto item = indexOf.constFind(allocation.item);
        if (settling == indexOf.cend() || item == indexOf.cend())
            continue;
        // Capped by the allocation, by what the settling line has left and by what the item has
        // left: an allocation of 500 with 300 still to settle and 400 still open moves 300.
        const Money amount = std::min({allocation.amount, settleLeft[*settling], raiseLeft[*item]});
        // A capped amount of zero or less means nothing moves, for example when an earlier
        // allocation already used the line up.
        if (amount <= Money())
            continue;
        settleLeft[*settling] -= amount;
        raiseLeft[*item] -= amount;
    }

    // Then in date order: items meet waiting advances, settlements the oldest open items.
    std::deque<Slot> open;
    std::deque<Slot> advances;
    // Walks the lines in date order; a line can both raise an item and settle others.
    for (size_t i = 0; i < counted; ++i) {
        const PartnerLine &line = lines[i];
        if (raiseLeft[i] > Money()) {
            Slot item{&line, raiseLeft[i]};
            // A new item first uses up waiting advances, oldest first: an 80 advance and a 50 item
            // leave 30 of the advance and nothing open.
            while (item.left > Money() && !advances.empty()) {
                const Money taken = std::min(item.left, advances.front().left);
                item.left -= taken;
                advances.front().left -= taken;
                if (advances.front().left.isZero())
                    advances.pop_front();
            }
            if (item.left > Money())
                open.push_back(item);
        }
        Money left = settleLeft[i];
        if (left <= Money())
            continue;
        if (movements[i].reversal) {
            // A red-ink invoice takes back the newest item of its amount, else the newest.
            auto same = std::find_if(open.rbegin(), open.rend(),
                                     [&](const Slot &slot) { return slot.left == left; });
            // An exact match is tried first. With open slots of 100 and 40, a red-ink 40 removes
            // the 40 slot; a red-ink 60 finds no equal slot, so it takes 40 from the newest slot
            // and then 20 from the 100.
            if (same != open.rend()) {
                // base() of the next reverse iterator is the forward iterator to the found slot.
                open.erase(std::next(same).base());
                left = Money();
            }
            while (left > Money() && !open.empty()) {
                const Money taken = std::min(left, open.back().left);
                left -= taken;
                open.back().left -= taken;
                if (open.back().left.isZero())
                    open.pop_back();
            }
        } else {
            // Ordinary settlements clear the oldest items first: items of 100 and 50 and a payment
            // of 120 leave 30 open on the second item.
            while (left > Money() && !open.empty()) {
                const Money taken = std::min(left, open.front().left);
                left -= taken;
                open.front().left -= taken;
                if (open.front().left.isZero())
                    open.pop_front();
            }
        }
        // Whatever no open item absorbs waits as an advance against later items.
        if (left > Money())
            advances.push_back({&line, left});
    }

    // amount is the line's full raise or settle, open is what remains unmatched, and age is the
    // number of days from the line's date to asOf.
    const auto itemOf = [&](const Slot &slot, Money amount) {
        return OpenItem{account,
                        slot.line->ref,
                        slot.line->date,
                        slot.line->summary,
                        amount,
                        slot.left,
                        int(slot.line->date.daysTo(asOf))};
    };
    for (const Slot &slot : open)
        result.items.push_back(itemOf(slot, movementOf(side, *slot.line).raise));
    for (const Slot &slot : advances)
        result.advances.push_back(itemOf(slot, movementOf(side, *slot.line).settle));
    return result;
}

// Opening lines come from two reads: dated items carried in 往来期初, and the period-0 balances in 结账.
// Both reads are limited to the scope and, when given, to one partner.
void OpenItems::addOpenings(const PartnerScope &scope, const QString &partner,
                            const QHash<QString, bool> &columns, LinesByPartner &lines) {
    QVariantList values;
    const QString where = scope.sql(values);
    const AccountSides sides(m_db, scope);
    // The dated items carried from earlier years, per account and partner.
    QHash<QPair<QString, QString>, std::vector<PartnerLine>> dated;
    {
        // A copy, because values is reused for the balances query; that query takes no partner
        // parameter and filters the partner in code instead.
        QVariantList datedValues = values;
        QString sql = QStringLiteral("select 科目编码, 往来单位, 日期, 摘要, 金额 from 往来期初 "
                                     "where ") +
                      where;
        if (!partner.isEmpty()) {
            sql += QStringLiteral(" and 往来单位=?");
            datedValues << partner;
        }
        RowReader rows(m_db, sql + QStringLiteral(" order by 日期, rowid"), datedValues);
        while (rows.next()) {
            const QString account = rows.text(0);
            if (!scope.covers(account))
                continue;
            auto &list = dated[{account, rows.text(1)}];
            PartnerLine line;
            // Dated items number their places from 1 per account and partner, in date order; place
            // 0 is kept for the remainder line.
            line.ref = {0, 0, int(list.size()) + 1};
            line.date = sqlDates::fromText(rows.text(2));
            line.summary = rows.text(3);
            const Money amount = rows.money(4);
            (sides.of(account) == BalanceSide::Credit ? line.credit : line.debit) = amount;
            list.push_back(line);
        }
    }
    // The opening balances (period 0) per account and partner.
    QHash<QPair<QString, QString>, Money> balances;
    RowReader rows(m_db,
                   QStringLiteral("select 科目编码, 主项目编码, 次项目编码, 借方合计, 贷方合计 "
                                  "from 结账 where 结账期间=0 and ") +
                       where,
                   values);
    while (rows.next()) {
        const QString account = rows.text(0);
        if (!scope.covers(account))
            continue;
        // The partner code comes from whichever item column partnerColumns chose for the account.
        const QString code = columns.value(account) ? rows.text(2) : rows.text(1);
        if (!partner.isEmpty() && code != partner)
            continue;
        const Money net = rows.money(3) - rows.money(4);
        // Signed to the account's side: a debit-side account with debit 1,000 and credit 200 gives
        // 800.
        balances[{account, code}] += sides.of(account) == BalanceSide::Credit ? -net : net;
    }
    // A partner with dated items but no balance row gets a zero balance, so its items are still
    // listed and a remainder line offsets them.
    for (auto it = dated.cbegin(); it != dated.cend(); ++it) {
        if (!balances.contains(it.key()))
            balances.insert(it.key(), Money());
    }
    for (auto it = balances.cbegin(); it != balances.cend(); ++it) {
        const std::vector<PartnerLine> &carried = dated.value(it.key());
        Money rest = it.value();
        // Balance 1,000 with dated items of 600 and 300 leaves 100, which becomes a 期初余额 line at
        // the start date. If the items exceed the balance, rest is negative and the line is red
        // ink, which movementOf turns into a settlement.
        for (const PartnerLine &line : carried)
            rest -= line.debit + line.credit;
        auto &list = lines[it.key()];
        for (const PartnerLine &line : carried)
            list.push_back(line);
        // What the dated items do not explain of the balance is dated at the start.
        if (!rest.isZero()) {
            PartnerLine line;
            line.ref = {0, 0, 0};
            line.date = startDate();
            line.summary = QStringLiteral("期初余额");
            (sides.of(it.key().first) == BalanceSide::Credit ? line.credit : line.debit) = rest;
            list.push_back(line);
        }
        // A stable sort, so lines with equal dates keep their order: dated items first, then the
        // remainder line.
        std::stable_sort(list.begin(), list.end(), [](const PartnerLine &a, const PartnerLine &b) {
            return a.date < b.date;
        });
    }
}

// Builds each account and partner's lines, openings first and then vouchers from the start date to
// asOf, and matches each list. partner narrows the work to one code; keepSettled also keeps lists
// with nothing open.
std::vector<PartnerItems> OpenItems::asOf(const PartnerScope &scope, const QDate &asOf,
                                          const QString &partner, bool keepSettled) {
    const QHash<QString, bool> columns = partnerColumns(m_db, scope);
    LinesByPartner lines;
    addOpenings(scope, partner, columns, lines);

    QVariantList values;
    QString sql = QStringLiteral("select 科目编码, 主项目编码, 次项目编码, 入账日期, 凭证编号, "
                                 "凭证摘要, 借方金额, 贷方金额 from 凭证 where ") +
                  scope.sql(values) + QStringLiteral(" and 入账日期 between ? and ?");
    values << sqlDates::toText(startDate()) << sqlDates::toText(asOf);
    if (!partner.isEmpty()) {
        sql += QStringLiteral(" and (主项目编码=? or 次项目编码=?)");
        values << partner << partner;
    }
    // Rows arrive by account, then date, voucher and rowid, so voucher lines are appended in date
    // order and the lines of one voucher are adjacent.
    RowReader rows(m_db, sql + QStringLiteral(" order by 科目编码, 入账日期, 凭证编号, rowid"),
                   values);
    // The aging of every partner needs no summaries; one partner's items show them.
    const bool summaries = !partner.isEmpty();
    QByteArray account;
    QString accountText;
    bool secondary = false;
    bool covered = false;
    // The lists of the account being read, by partner code as stored (no text per row).
    QHash<QByteArray, std::vector<PartnerLine> *> listOf;
    while (rows.next()) {
        // Account codes are compared as bytes, and the per-account state is rebuilt only when the
        // code changes.
        if (rows.utf8(0) != account) {
            // Copied into its own storage before it is kept across rows.
            account = QByteArray(rows.utf8(0).constData(), rows.utf8(0).size());
            accountText = QString::fromUtf8(account);
            secondary = columns.value(accountText);
            covered = scope.covers(accountText);
            // listOf is keyed by partner code alone, so it must be emptied for each new account.
            listOf.clear();
        }
        if (!covered)
            continue;
        const QByteArray code = rows.utf8(secondary ? 2 : 1);
        auto found = listOf.constFind(code);
        if (found == listOf.cend()) {
            const QString codeText = QString::fromUtf8(code);
            // Only a partner code not yet seen is converted to text, both to check the filter and
            // to key the list.
            if (!partner.isEmpty() && codeText != partner)
                continue;
            found = listOf.insert(QByteArray(code.constData(), code.size()),
                                  &lines[{accountText, codeText}]);
        }
        std::vector<PartnerLine> &list = **found;
        const QDate date = sqlDates::fromText(rows.text(3));
        const int number = rows.integer(4);
        PartnerLine &line = list.emplace_back();
        line.ref = {date.month(), number, 1};
        // Consecutive lines of the same voucher for one account and partner take places 2, 3 and
        // so on: two lines of 3-15 become 3-15 and 3-15-2. Opening lines have month 0 and never
        // match.
        if (list.size() > 1) {
            const LineRef &before = list[list.size() - 2].ref;
            if (before.month == line.ref.month && before.number == number)
                line.ref.place = before.place + 1;
        }
        line.date = date;
        // Summaries are read only when one partner is asked for.
        if (summaries)
            line.summary = rows.text(5);
        line.debit = rows.money(6);
        line.credit = rows.money(7);
    }

    // Settlements and sides are read once for the whole scope, then handed out per list.
    const ManualAllocations manual(m_db, scope, partner);
    const AccountSides sides(m_db, scope);
    std::vector<PartnerItems> result;
    result.reserve(size_t(lines.size()));
    for (const auto &[key, partnerLines] : lines) {
        const auto &[code, partnerCode] = key;
        PartnerItems items = match(code, partnerCode, sides.of(code), partnerLines,
                                   manual.of(code, partnerCode), asOf);
        // Lists with neither open items nor advances are dropped unless keepSettled is set.
        if (keepSettled || !items.items.empty() || !items.advances.empty())
            result.push_back(std::move(items));
    }
    // Sorted by partner and then account; Aging::compute relies on partners arriving together.
    std::sort(result.begin(), result.end(), [](const PartnerItems &a, const PartnerItems &b) {
        return std::tie(a.partner, a.account) < std::tie(b.partner, b.account);
    });
    return result;
}

// Every line of one account and partner, with summaries and no date limit: its openings first,
// then its voucher lines by date.
std::vector<PartnerLine> OpenItems::linesOf(const QString &account, const QString &partner) {
    const PartnerScope scope{{account}};
    const QHash<QString, bool> columns = partnerColumns(m_db, scope);
    LinesByPartner lines;
    addOpenings(scope, partner, columns, lines);
    const auto openings = lines.find({account, partner});
    std::vector<PartnerLine> result =
        openings == lines.end() ? std::vector<PartnerLine>{} : openings->second;
    // The partner column is chosen the same way as in asOf.
    const QString column =
        columns.value(account) ? QStringLiteral("次项目编码") : QStringLiteral("主项目编码");
    RowReader rows(
        m_db,
        QStringLiteral("select 入账日期, 凭证编号, 凭证摘要, 借方金额, 贷方金额 from 凭证 "
                       "where 科目编码=? and %1=? order by 入账日期, 凭证编号, rowid")
            .arg(column),
        {account, partner});
    const size_t openingCount = result.size();
    while (rows.next()) {
        const QDate date = sqlDates::fromText(rows.text(0));
        PartnerLine line;
        line.ref = {date.month(), rows.integer(1), 1};
        // Place numbering counts only voucher lines and never continues from an opening line.
        if (result.size() > openingCount && result.back().ref.month == line.ref.month &&
            result.back().ref.number == line.ref.number)
            line.ref.place = result.back().ref.place + 1;
        line.date = date;
        line.summary = rows.text(2);
        line.debit = rows.money(3);
        line.credit = rows.money(4);
        result.push_back(std::move(line));
    }
    return result;
}
