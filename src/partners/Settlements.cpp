// SPDX-License-Identifier: GPL-3.0-or-later
#include "partners/Settlements.h"

#include "app/Clock.h"
#include "app/Rights.h"
#include "app/Session.h"
#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/OperationLog.h"
#include "data/RowReader.h"
#include "data/Transaction.h"
#include "partners/ManualAllocations.h"

#include <algorithm>

namespace {

// Linear search by ref. The pointer points into `lines` and is only valid while that vector lives;
// nullptr means the partner has no such line on the account.
const PartnerLine *findLine(const std::vector<PartnerLine> &lines, const LineRef &ref) {
    const auto found = std::find_if(lines.begin(), lines.end(),
                                    [&](const PartnerLine &line) { return line.ref == ref; });
    return found == lines.end() ? nullptr : &*found;
}

// Opening lines show their own text. A voucher line shows the voucher name, with " 第 n 行" added
// only when its place is not 1, so a first line reads as the bare voucher.
QString refName(const LineRef &ref) {
    if (ref.isOpening())
        return ref.text();
    return OperationLog::voucherName(ref.number, ref.month) +
           (ref.place == 1 ? QString() : QStringLiteral(" 第 %1 行").arg(ref.place));
}

} // namespace

// Checks run in a fixed order: the posting right, an empty request, the settling line, then each
// allocation in turn. Any refusal returns before the insert, so nothing reaches 往来核销 or the log
// and the transaction is left uncommitted.
Settlements::Outcome Settlements::settle(const Request &request) {
    // Setting payments against invoices is the poster's work, as is posting itself.
    if (!rights::decide(m_session.user, rights::Action::Post).allowed())
        return {Result::NotPermitted, 0, {}};
    if (request.allocations.empty())
        return {Result::NoAllocations, 0, {}};
    Transaction transaction(m_db);
    const std::vector<PartnerLine> lines =
        OpenItems(m_db, m_session).linesOf(request.account, request.partner);
    // An account whose side cannot be found is treated as a debit account.
    const BalanceSide side = [&] {
        const BalanceSide found = PeriodBalances::sideOfAccount(m_db, request.account);
        return found == BalanceSide::None ? BalanceSide::Debit : found;
    }();
    const PartnerLine *settling = findLine(lines, request.settling);
    if (!settling)
        return {Result::NoSettlingLine, 0, request.settling.text()};
    // settled() is how much the line lowers the balance on this side; zero or less means the line
    // raises it and cannot settle anything.
    if (OpenItems::settled(side, *settling) <= Money())
        return {Result::NotSettling, 0, request.settling.text()};

    // What earlier settlements left of the line and of each item.
    const std::vector<ManualAllocation> earlier =
        ManualAllocations(m_db, PartnerScope{{request.account}}, request.partner)
            .of(request.account, request.partner);
    // lineLeft loses only the earlier allocations made from this settling line, while itemLeft
    // collects, as a negative sum per item, every earlier allocation against it from any settling
    // line.
    Money lineLeft = OpenItems::settled(side, *settling);
    QHash<LineRef, Money> itemLeft;
    for (const ManualAllocation &allocation : earlier) {
        if (allocation.settling == request.settling)
            lineLeft -= allocation.amount;
        itemLeft[allocation.item] -= allocation.amount;
    }

    struct Row {
        LineRef item;
        Money amount;
    };
    std::vector<Row> rows;
    for (const Allocation &allocation : request.allocations) {
        const PartnerLine *item = findLine(lines, allocation.item);
        if (!item)
            return {Result::NoItem, 0, allocation.item.text()};
        if (OpenItems::raised(side, *item) <= Money())
            return {Result::NotAnItem, 0, allocation.item.text()};
        // An invoice raised for 1000 with 300 settled earlier has itemLeft −300, so open = 700.
        const Money open = OpenItems::raised(side, *item) + itemLeft.value(allocation.item);
        // With no amount given, the allocation takes as much as both sides allow: with open 700
        // and lineLeft 500, amount = 500.
        const Money amount = allocation.amount.value_or(std::min(open, lineLeft));
        // A non-positive amount is BadAmount when the operator typed it, but TooMuch when it was
        // defaulted, since that only happens when nothing is left of the item or the line.
        if (amount <= Money())
            return {allocation.amount ? Result::BadAmount : Result::TooMuch, 0,
                    allocation.item.text()};
        if (amount > open || amount > lineLeft)
            return {Result::TooMuch, 0, allocation.item.text()};
        // Both balances are reduced at once, so later allocations in the same request, including a
        // repeat of the same item, see what the earlier ones took.
        lineLeft -= amount;
        itemLeft[allocation.item] -= amount;
        rows.push_back({allocation.item, amount});
    }

    // The next number is max + 1, or 1 on an empty table. It is read inside the transaction,
    // before the rows are written.
    const int number =
        m_db.scalar(QStringLiteral("select coalesce(max(核销号), 0) + 1 from 往来核销")).toInt();
    const QString time = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QStringList parts;
    // Each allocation becomes one row, and all rows share the number, the settling line, the
    // operator and the timestamp. Amounts are stored in cents.
    for (const Row &row : rows) {
        m_db.exec(QStringLiteral("insert into 往来核销 (核销号, 科目编码, 往来单位, 核销月份, "
                                 "核销凭证编号, 核销行序, 单据月份, 单据凭证编号, 单据行序, 金额, "
                                 "操作员, 时间) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
                  {number, request.account, request.partner, request.settling.month,
                   request.settling.number, request.settling.place, row.item.month, row.item.number,
                   row.item.place, row.amount.cents(), m_session.user.name, time});
        parts << QStringLiteral("%1 %2").arg(refName(row.item),
                                             formatting::groupedAmount(row.amount));
    }
    // The log entry is written in the same transaction, so the settlement and its log entry are
    // committed together.
    OperationLog::append(m_db, m_session.user, QStringLiteral("往来核销"),
                         QStringLiteral("核销 %1").arg(number),
                         QStringLiteral("%1 %2: %3 核销 %4")
                             .arg(request.account, request.partner, refName(request.settling),
                                  parts.join(QStringLiteral("; "))),
                         ChangedParts{QStringLiteral("往来核销")});
    transaction.commit();
    return {Result::Saved, number, {}};
}

Settlements::Result Settlements::undo(int number) {
    if (!rights::decide(m_session.user, rights::Action::Post).allowed())
        return Result::NotPermitted;
    Transaction transaction(m_db);
    // The rows are read in insert order, so the log lists the items in the order they were
    // settled.
    QSqlQuery query = m_db.exec(QStringLiteral("select 科目编码, 往来单位, 核销月份, 核销凭证编号, "
                                               "核销行序, 单据月份, 单据凭证编号, 单据行序, 金额 "
                                               "from 往来核销 where 核销号=? order by rowid"),
                                {number});
    QStringList parts;
    QString head;
    while (query.next()) {
        const LineRef settling{query.value(2).toInt(), query.value(3).toInt(),
                               query.value(4).toInt()};
        const LineRef item{query.value(5).toInt(), query.value(6).toInt(), query.value(7).toInt()};
        // settle writes the same account, partner and settling line on every row of a number, so
        // the head taken from the last row stands for all of them.
        head = QStringLiteral("%1 %2: %3")
                   .arg(query.value(0).toString(), query.value(1).toString(), refName(settling));
        parts << QStringLiteral("%1 %2").arg(
            refName(item), formatting::groupedAmount(Money::fromStored(query.value(8))));
    }
    // An unknown number deletes nothing and writes no log entry.
    if (parts.isEmpty())
        return Result::NotFound;
    m_db.exec(QStringLiteral("delete from 往来核销 where 核销号=?"), {number});
    OperationLog::append(m_db, m_session.user, QStringLiteral("取消往来核销"),
                         QStringLiteral("核销 %1").arg(number),
                         QStringLiteral("%1 核销 %2").arg(head, parts.join(QStringLiteral("; "))),
                         ChangedParts{QStringLiteral("往来核销")});
    transaction.commit();
    return Result::Undone;
}

// scope.sql builds the scope's condition and appends its parameters to `values`. The partner
// condition is added only for a non-empty partner, so an empty one lists every partner.
std::vector<Settlements::Record> Settlements::records(const PartnerScope &scope,
                                                      const QString &partner) {
    QVariantList values;
    QString sql = QStringLiteral("select 核销号, 科目编码, 往来单位, 核销月份, 核销凭证编号, "
                                 "核销行序, 单据月份, 单据凭证编号, 单据行序, 金额, 操作员, 时间 "
                                 "from 往来核销 where ") +
                  scope.sql(values);
    if (!partner.isEmpty()) {
        sql += QStringLiteral(" and 往来单位=?");
        values << partner;
    }
    std::vector<Record> records;
    // Sorting by number, then rowid, keeps each settlement's rows together and in the order they
    // were written.
    RowReader rows(m_db, sql + QStringLiteral(" order by 核销号, rowid"), values);
    while (rows.next()) {
        // Each row's account is also checked with scope.covers, so only accounts the scope covers
        // are returned.
        if (!scope.covers(rows.text(1)))
            continue;
        records.push_back({rows.integer(0),
                           rows.text(1),
                           rows.text(2),
                           {rows.integer(3), rows.integer(4), rows.integer(5)},
                           {rows.integer(6), rows.integer(7), rows.integer(8)},
                           rows.money(9),
                           rows.text(10),
                           rows.text(11)});
    }
    return records;
}

QString Settlements::message(Result result) {
    switch (result) {
    case Result::Saved:
        return QStringLiteral("核销已保存");
    case Result::Undone:
        return QStringLiteral("核销已取消");
    case Result::NotPermitted:
        return QStringLiteral("权限不够");
    case Result::NoAllocations:
        return QStringLiteral("请选择要核销的单据");
    case Result::NoSettlingLine:
        return QStringLiteral("该往来单位在此科目上没有这一行");
    case Result::NotSettling:
        return QStringLiteral("这一行不是收款或付款 (它增加余额)");
    case Result::NoItem:
        return QStringLiteral("该往来单位在此科目上没有这张单据");
    case Result::NotAnItem:
        return QStringLiteral("这一行不是单据 (它减少余额)");
    case Result::BadAmount:
        return QStringLiteral("核销金额须大于零");
    case Result::TooMuch:
        return QStringLiteral("核销金额超过单据或收付款尚未核销的金额");
    case Result::NotFound:
        return QStringLiteral("没有这个核销号");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString Settlements::Outcome::message() const {
    const QString text = Settlements::message(result);
    // A refused line or item prefixes the text as "line: message"; otherwise the message stands
    // alone.
    return line.isEmpty() ? text : QStringLiteral("%1: %2").arg(line, text);
}

QStringList Settlements::titles() {
    return {QStringLiteral("核销号"),   QStringLiteral("科目编码"), QStringLiteral("往来单位"),
            QStringLiteral("收付款行"), QStringLiteral("单据行"),   QStringLiteral("金额"),
            QStringLiteral("操作员"),   QStringLiteral("时间")};
}

// The cell order matches titles().
QStringList Settlements::cells(const Record &record) {
    return {QString::number(record.number),
            record.account,
            record.partner,
            record.settling.text(),
            record.item.text(),
            formatting::groupedAmount(record.amount),
            record.operatorName,
            record.time};
}
