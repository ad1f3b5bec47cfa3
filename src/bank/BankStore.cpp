// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/BankStore.h"

#include "app/Clock.h"
#include "app/Session.h"
#include "bank/AutoMatch.h"
#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/OperationLog.h"
#include "data/RowReader.h"
#include "data/RowWriter.h"
#include "data/SqlDates.h"
#include "data/Transaction.h"

#include <QRegularExpression>
#include <algorithm>

namespace bank {

namespace {

// Indexed by int(ItemKind), so the order must follow the enum's values: itemKindName reads by
// index and itemKindNamed returns ItemKind(k). The texts are also what 银行未达期初.类别 holds, and
// lines() passes over a stored item whose text is none of these.
const char *const kItemKindNames[] = {"银收企未收", "银付企未付", "企收银未收", "企付银未付"};

// The tables, as the operation log's digests name them.
const QString kAccounts = QStringLiteral("银行账户");
const QString kStatementLines = QStringLiteral("银行流水");
const QString kOpeningItems = QStringLiteral("银行未达期初");
const QString kMatches = QStringLiteral("银行对账");

// Stored in 银行对账.来源 for each member of a match. lines() tells a member's source by these texts and
// treats any text other than the first two as a voucher line; undoMatch describes rows by them.
const QString kFromStatement = QStringLiteral("银行");
const QString kFromOpening = QStringLiteral("期初");
const QString kFromVoucher = QStringLiteral("凭证");

// How many matches an operation-log entry lists one by one; the rest are counted.
constexpr int kLoggedMatches = 200;

// Bank-side kinds are items the bank has and the books lack. lines() puts them among the statement
// lines; the other two kinds go with the voucher lines.
bool isBankSide(ItemKind kind) {
    return kind == ItemKind::BankReceived || kind == ItemKind::BankPaid;
}

// Gives the sign of an opening item. Received kinds stay positive and paid kinds are negated, so
// they carry the same sign as a statement's in − out and a voucher's debit − credit.
bool isInflow(ItemKind kind) {
    return kind == ItemKind::BankReceived || kind == ItemKind::BookReceived;
}

// "科目编码>=? and 科目编码<?" over the codes that start with `code` ("1002" to "1003"): a
// range the code index serves, which LIKE (case-blind) does not.
const QString kCodeRange = QStringLiteral("科目编码>=? and 科目编码<?");

// Raises the last character by one code unit, so "1002" gives ["1002", "1003") and takes in 1002,
// 100201 and 100299. An empty code gives an empty range, so nothing is selected.
QVariantList codeRange(const QString &code) {
    QString after = code;
    if (!after.isEmpty())
        after[after.size() - 1] = QChar(after.at(after.size() - 1).unicode() + 1);
    return {code, after};
}

// A voucher line in a match: its voucher, date, code, signed amount and place among the
// voucher's equal lines on the code.
struct VoucherLineKey {
    // The key names a voucher line by its content, not by its rowid. A match then still finds the
    // line after the voucher is rewritten, as long as an equal line sits in the same place.
    int number = 0;
    qint64 day = 0;
    QString account;
    qint64 cents = 0;
    // Counts equal lines in reading order (date, voucher number, rowid). For example, two 1,000.00
    // debits to 100201 in one voucher on one day get 0 and 1.
    int ordinal = 0;
    bool operator==(const VoucherLineKey &) const = default;
};

// Hashes the same five fields the defaulted == compares, which QHash<VoucherLineKey, int> in
// lines() needs. It is found by argument-dependent lookup in this namespace.
size_t qHash(const VoucherLineKey &key, size_t seed = 0) {
    return qHashMulti(seed, key.number, key.day, key.account, key.cents, key.ordinal);
}

// Identity of a statement line for finding duplicates on import: date, in and out in cents, the
// trimmed reference, and the balance or "-" when there is none. The summary is left out, so two
// rows that differ only in their summary count as the same line.
QString statementKey(const QDate &date, Money in, Money out, const QString &reference,
                     const std::optional<Money> &balance) {
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(sqlDates::toText(date))
        .arg(in.cents())
        .arg(out.cents())
        .arg(reference.trimmed(),
             balance ? QString::number(balance->cents()) : QStringLiteral("-"));
}

} // namespace

// "B", "O" or "V" for statement, opening item or voucher line, then the id, e.g. "B12".
// matchManually looks lines up by this text.
QString Line::key() const {
    const QChar letter = source == Source::Statement ? QLatin1Char('B')
                         : source == Source::Opening ? QLatin1Char('O')
                                                     : QLatin1Char('V');
    return letter + QString::number(id);
}

// There is no range check; kind must be one of the four enum values.
QString itemKindName(ItemKind kind) {
    return QString::fromUtf8(kItemKindNames[int(kind)]);
}

// The name is trimmed before it is compared; an unknown name gives nullopt.
std::optional<ItemKind> itemKindNamed(const QString &name) {
    for (int k = 0; k < 4; ++k) {
        if (name.trimmed() == QString::fromUtf8(kItemKindNames[k]))
            return ItemKind(k);
    }
    return std::nullopt;
}

// Takes the code after the first of the listed words. An ASCII or full-width colon or a # may
// stand between them, and the code is letters, digits and hyphens: "支票号：ZP-1203 付货款" gives
// "ZP-1203". Without a match the result is empty.
QString BankStore::referenceInSummary(const QString &summary) {
    // Each of the words ends in 号: most summaries are passed over without the pattern.
    if (!summary.contains(QChar(u'号')))
        return {};
    static const QRegularExpression pattern(
        QStringLiteral("(?:票号|票据号|支票号|结算号|流水号)\\s*[:：#]?\\s*([A-Za-z0-9-]+)"));
    const QRegularExpressionMatch match = pattern.match(summary);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Gives "5603" only when the chart holds that exact code; otherwise it gives an empty text.
QString BankStore::chargesAccount() {
    const QString code = QStringLiteral("5603");
    return m_db.exists(QStringLiteral("select 1 from 科目 where 科目编码=?"), {code}) ? code
                                                                                      : QString();
}

// Every account whose code begins with 1002, sub-accounts included, in code order, with its name.
QList<std::pair<QString, QString>> BankStore::bankAccounts() {
    QList<std::pair<QString, QString>> accounts;
    QSqlQuery query = m_db.exec(QStringLiteral(
        "select 科目编码, 科目名称 from 科目 where 科目编码 like '1002%' order by 科目编码"));
    while (query.next())
        accounts.append({query.value(0).toString(), query.value(1).toString()});
    return accounts;
}

// Gives nullopt unless the code begins with 1002 and exists in the chart. The opening date is the
// first day of the account set's start period, taken as a month. With no 银行账户 row, the balance and
// the mapping keep their defaults.
std::optional<AccountSettings> BankStore::settings(const QString &code) {
    if (!code.startsWith(QStringLiteral("1002")))
        return std::nullopt;
    const QVariant name = m_db.scalar(
        QStringLiteral("select 科目名称 from 科目 where 科目编码=? order by rowid limit 1"),
        {code});
    if (!name.isValid())
        return std::nullopt;
    AccountSettings settings;
    settings.code = code;
    settings.name = name.toString();
    settings.openingDate =
        QDate(m_session.accountSet.startYear, m_session.accountSet.startPeriod, 1);
    QSqlQuery stored = m_db.exec(
        QStringLiteral(
            "select 期初余额, 列映射 from 银行账户 where 科目编码=? order by rowid limit 1"),
        {code});
    if (stored.next()) {
        settings.openingBalance = Money::fromStored(stored.value(0));
        settings.mapping = stored.value(1).toString();
    }
    return settings;
}

// Everything runs in one transaction. The opening balance is updated or inserted. When
// replaceItems is set, the old items and every match that includes one of them are removed first.
// The given items are then inserted, so without replaceItems they are added to the stored ones.
// One log entry lists them all.
void BankStore::setOpening(const QString &code, Money bankBalance,
                           const std::vector<OpeningItem> &items, bool replaceItems) {
    Transaction transaction(m_db);
    if (m_db.exists(QStringLiteral("select 1 from 银行账户 where 科目编码=?"), {code}))
        m_db.exec(QStringLiteral("update 银行账户 set 期初余额=? where 科目编码=?"),
                  {bankBalance.cents(), code});
    else
        m_db.exec(QStringLiteral("insert into 银行账户 (科目编码, 期初余额) values (?, ?)"),
                  {code, bankBalance.cents()});
    QStringList texts;
    if (replaceItems) {
        // Items already matched keep their matches' other lines: those matches go first.
        m_db.exec(
            QStringLiteral("delete from 银行对账 where 对账号 in (select 对账号 from 银行对账 "
                           "where 科目编码=? and 来源=?)"),
            {code, kFromOpening});
        // This runs after the delete above, because that delete finds the matches through rows
        // that name opening items.
        m_db.exec(QStringLiteral("delete from 银行未达期初 where 科目编码=?"), {code});
    }
    // Each item is inserted and also described in the log text as kind, date, amount and summary.
    for (const OpeningItem &item : items) {
        m_db.exec(
            QStringLiteral("insert into 银行未达期初 (科目编码, 类别, 日期, 摘要, 结算号, 金额) "
                           "values (?, ?, ?, ?, ?, ?)"),
            {code, itemKindName(item.kind), sqlDates::toText(item.date), item.summary,
             item.reference, item.amount.cents()});
        texts << QStringLiteral("%1 %2 %3 %4")
                     .arg(itemKindName(item.kind), formatting::formatDate(item.date),
                          formatting::groupedAmount(item.amount), item.summary);
    }
    OperationLog::append(m_db, m_session.user, QStringLiteral("银行对账期初"), code,
                         QStringLiteral("银行期初余额 %1%2%3")
                             .arg(formatting::groupedAmount(bankBalance),
                                  replaceItems ? QStringLiteral(", 未达项重新录入") : QString(),
                                  texts.isEmpty()
                                      ? QString()
                                      : QStringLiteral("; ") + texts.join(QStringLiteral("; "))),
                         ChangedParts{kAccounts, kOpeningItems, kMatches});
    transaction.commit();
}

// Checks run before anything is written: the account is a bank account, there is at least one
// line, and every date lies in the year. Any error returns at once. After that, lines already
// stored are skipped, new ones are inserted, the mapping text is remembered for the account and
// the import is logged.
ImportOutcome BankStore::importStatement(const QString &code, std::vector<StatementLine> lines,
                                         const QString &mappingText) {
    ImportOutcome outcome;
    outcome.mapping = mappingText;
    const auto account = settings(code);
    if (!account) {
        outcome.errors << QStringLiteral("科目 %1 不是银行存款科目 (1002 开头) 或不存在").arg(code);
        return outcome;
    }
    if (lines.empty()) {
        outcome.errors << QStringLiteral("对账单中没有交易行");
        return outcome;
    }
    // Banks list newest first as often as oldest first; the books keep the statement in time.
    if (lines.front().date > lines.back().date)
        std::reverse(lines.begin(), lines.end());
    // The accepted dates run from the account's opening date to 31 December of the start year.
    // Each line outside them adds an error that names its sheet row, so the operator sees all of
    // them at once.
    const QDate first = account->openingDate;
    const QDate last(m_session.accountSet.startYear, 12, 31);
    for (const StatementLine &line : lines) {
        if (line.date < first || line.date > last)
            outcome.errors << QStringLiteral("第 %1 行: 日期 %2 不在本账套 %3 至 %4 之内")
                                  .arg(line.sheetRow)
                                  .arg(formatting::formatDate(line.date),
                                       formatting::formatDate(first), formatting::formatDate(last));
    }
    // The return comes before the transaction opens, so a file with any bad date writes nothing.
    if (!outcome.ok())
        return outcome;

    Transaction transaction(m_db);
    // Counts how many times each key is already stored for the account. These are counts rather
    // than a set, so two identical real transactions are both kept.
    QHash<QString, int> stored;
    QSqlQuery existing = m_db.exec(
        QStringLiteral("select 交易日期, 收入, 支出, 结算号, 余额 from 银行流水 where 科目编码=?"),
        {code});
    while (existing.next())
        ++stored[statementKey(sqlDates::fromText(existing.value(0).toString()),
                              Money::fromStored(existing.value(1)),
                              Money::fromStored(existing.value(2)), existing.value(3).toString(),
                              existing.value(4).isNull()
                                  ? std::nullopt
                                  : std::optional<Money>(Money::fromStored(existing.value(4))))];
    // Tells whether the account had no statement lines before this import; an opening balance is
    // derived only in that case.
    const bool firstImport = stored.isEmpty();

    // The balance before the file's first line: the stored line before it, or the opening.
    std::optional<Money> before;
    // An opening balance counts only when one was entered; a 银行账户 row written by an earlier import
    // may have it NULL.
    const bool hasSettings = m_db.exists(
        QStringLiteral("select 1 from 银行账户 where 科目编码=? and 期初余额 is not null"), {code});
    QSqlQuery previous = m_db.exec(
        QStringLiteral(
            "select 余额, (select count(*) from 银行流水 where 科目编码=? and 交易日期<?) "
            "from 银行流水 where 科目编码=? and 交易日期<? order by 交易日期 desc, "
            "rowid desc limit 1"),
        {code, sqlDates::toText(lines.front().date), code, sqlDates::toText(lines.front().date)});
    // An earlier stored line wins, even when it has no balance; before then stays empty. Next
    // comes the entered opening. Last, the file's first line gives one: a balance of 10,000.00
    // after 500.00 in means 9,500.00 before.
    if (previous.next()) {
        if (!previous.value(0).isNull())
            before = Money::fromStored(previous.value(0));
    } else if (hasSettings) {
        before = account->openingBalance;
    } else if (lines.front().balance) {
        // Nothing entered yet: the statement's first balance tells the opening one.
        before = *lines.front().balance - lines.front().amount();
    }
    // Checks only the file's lines, duplicates included. Breaks are reported and logged but do not
    // stop the import.
    outcome.breaks = balanceBreaks(lines, before);

    // The n-th time a key appears in the file it is skipped while n is within the stored count.
    // With a key stored twice and present three times in the file, the first two are skipped and
    // the third is added.
    QHash<QString, int> seen;
    // One import time is shared by every row added in this import.
    const QString now = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QSqlQuery insert = m_db.prepare(
        QStringLiteral("insert into 银行流水 (科目编码, 交易日期, 摘要, 结算号, 收入, 支出, 余额, "
                       "导入时间) values (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const StatementLine &line : lines) {
        const QString key =
            statementKey(line.date, line.in, line.out, line.reference, line.balance);
        if (++seen[key] <= stored.value(key)) {
            ++outcome.skipped;
            continue;
        }
        // The reference is stored trimmed, as the key has it, so a later import of the same line
        // is recognised. A missing balance is stored as NULL.
        Database::run(insert, {code, sqlDates::toText(line.date), line.summary,
                               line.reference.trimmed(), line.in.cents(), line.out.cents(),
                               line.balance ? QVariant(line.balance->cents()) : QVariant(), now});
        ++outcome.added;
    }
    // The mapping is remembered per account, so the next file from this bank can reuse it.
    if (m_db.exists(QStringLiteral("select 1 from 银行账户 where 科目编码=?"), {code})) {
        m_db.exec(QStringLiteral("update 银行账户 set 列映射=? where 科目编码=?"),
                  {mappingText, code});
    } else {
        // The first statement before any opening was entered: its first balance less its first
        // movement is the bank's balance at the start, when it starts there.
        const bool fromStart = firstImport && lines.front().balance;
        m_db.exec(
            QStringLiteral("insert into 银行账户 (科目编码, 期初余额, 列映射) values (?, ?, ?)"),
            {code, fromStart ? QVariant(before.value_or(Money()).cents()) : QVariant(),
             mappingText});
    }
    // Logs the date range, the counts added and skipped, the mapping and how many balance breaks
    // were found.
    OperationLog::append(
        m_db, m_session.user, QStringLiteral("导入银行对账单"), code,
        QStringLiteral("%1 至 %2, 新增 %3 行, 已有 %4 行; 列: %5%6")
            .arg(formatting::formatDate(lines.front().date),
                 formatting::formatDate(lines.back().date))
            .arg(outcome.added)
            .arg(outcome.skipped)
            .arg(mappingText,
                 outcome.breaks.isEmpty()
                     ? QString()
                     : QStringLiteral("; 余额不连续 %1 处").arg(outcome.breaks.size())),
        ChangedParts{kStatementLines, kAccounts});
    transaction.commit();
    return outcome;
}

// Builds both sides of the reconciliation. The bank side is the bank-side opening items, then the
// statement lines by date. The book side is the book-side opening items, then the voucher lines of
// the account and its sub-accounts. Stored matches then mark their lines, but only when every
// member of a match is still found.
BankStore::Lines BankStore::lines(const QString &code) {
    Lines result;
    // Maps statement rowid, opening-item rowid and voucher content to positions in result, so that
    // match rows can be resolved to lines.
    QHash<qint64, int> statementIndex;
    QHash<qint64, std::pair<bool, int>> openingIndex; // bank side?, index
    QHash<VoucherLineKey, int> voucherIndex;

    {
        RowReader statement(
            m_db,
            QStringLiteral("select rowid, 交易日期, 摘要, 结算号, 收入, 支出, "
                           "coalesce(余额, 0), case when 余额 is null then 1 else 0 end "
                           "from 银行流水 "
                           "where 科目编码=? order by 交易日期, rowid"),
            {code});
        while (statement.next()) {
            Line line;
            line.source = Source::Statement;
            line.id = statement.money(0).cents();
            line.date = sqlDates::fromText(statement.text(1));
            line.summary = statement.text(2);
            line.reference = statement.text(3);
            // The amount is positive for money in and negative for money out.
            line.amount = statement.money(4) - statement.money(5);
            if (statement.integer(7) == 0)
                line.balance = statement.money(6);
            statementIndex.insert(line.id, int(result.bank.size()));
            result.bank.push_back(line);
        }
    }
    QSqlQuery opening =
        m_db.exec(QStringLiteral("select rowid, 类别, 日期, 摘要, 结算号, 金额 from 银行未达期初 "
                                 "where 科目编码=? order by 日期, rowid"),
                  {code});
    std::vector<Line> bankOpening;
    std::vector<Line> bookOpening;
    while (opening.next()) {
        const auto kind = itemKindNamed(opening.value(1).toString());
        // An item whose kind text is unknown is left out, so any match that includes it becomes
        // stale.
        if (!kind)
            continue;
        Line line;
        line.source = Source::Opening;
        line.id = opening.value(0).toLongLong();
        line.date = sqlDates::fromText(opening.value(2).toString());
        line.summary = opening.value(3).toString();
        line.reference = opening.value(4).toString();
        const Money amount = Money::fromStored(opening.value(5));
        line.amount = isInflow(*kind) ? amount : -amount;
        (isBankSide(*kind) ? bankOpening : bookOpening).push_back(line);
    }
    // Carried-in items stand before the year's lines.
    result.bank.insert(result.bank.begin(), bankOpening.begin(), bankOpening.end());
    // The statement lines moved back by the number of opening items put in front of them, so their
    // stored positions move too.
    for (int &index : statementIndex)
        index += int(bankOpening.size());
    // Both kinds of opening item come from one table and share one rowid space, so a single map
    // holds both, with the side kept beside the position.
    for (int i = 0; i < int(bankOpening.size()); ++i)
        openingIndex.insert(bankOpening[i].id, {true, i});
    result.book = bookOpening;
    for (int i = 0; i < int(bookOpening.size()); ++i)
        openingIndex.insert(bookOpening[i].id, {false, i});

    {
        // Counts lines per key with ordinal 0, so each line gets its place among its equals.
        QHash<VoucherLineKey, int> ordinals;
        RowReader vouchers(m_db,
                           QStringLiteral("select rowid, 入账日期, 凭证编号, 凭证摘要, 科目编码, "
                                          "借方金额, 贷方金额 from 凭证 where ") +
                               kCodeRange + QStringLiteral(" order by 入账日期, 凭证编号, rowid"),
                           codeRange(code));
        while (vouchers.next()) {
            Line line;
            line.source = Source::Voucher;
            line.id = vouchers.money(0).cents();
            line.date = sqlDates::fromText(vouchers.text(1));
            line.voucher = vouchers.integer(2);
            line.summary = vouchers.text(3);
            line.account = vouchers.text(4);
            line.amount = vouchers.money(5) - vouchers.money(6);
            // The reference comes from the summary, which lets automatic matching compare it with
            // statement references.
            line.reference = referenceInSummary(line.summary);
            VoucherLineKey key{line.voucher, line.date.toJulianDay(), line.account,
                               line.amount.cents(), 0};
            line.ordinal = ordinals[key]++;
            key.ordinal = line.ordinal;
            voucherIndex.insert(key, int(result.book.size()));
            result.book.push_back(line);
        }
    }

    // The matches: each applies only when every one of its lines is still there.
    RowReader matches(
        m_db,
        QStringLiteral("select 对账号, 来源, 行号, 凭证编号, 入账日期, 凭证科目, 金额, "
                       "序号 from 银行对账 where 科目编码=? order by 对账号, rowid"),
        {code});
    // Match rows come ordered by number, so each group's rows are consecutive. 0 means no group
    // yet; numbers start at 1 because nextMatchNumber gives at least 1.
    int current = 0;
    std::vector<std::pair<bool, int>> members; // bank side?, index
    bool whole = true;
    QString missing;
    // Closes the current group. If every member was found, its lines carry the number. If any was
    // missing, no line is marked, the group is reported with the last kind found missing, and its
    // number is kept for dropStale. The state is then reset for the next group.
    const auto settle = [&] {
        if (current == 0)
            return;
        if (whole) {
            for (const auto &[bankSide, index] : members)
                (bankSide ? result.bank : result.book)[index].match = current;
        } else {
            result.staleMatches << QStringLiteral("对账号 %1: %2 已改动或删除, 此对账不计")
                                       .arg(current)
                                       .arg(missing);
            result.staleNumbers.push_back(current);
        }
        members.clear();
        whole = true;
        missing.clear();
    };
    while (matches.next()) {
        const int number = matches.integer(0);
        // A new number closes the group before it.
        if (number != current) {
            settle();
            current = number;
        }
        const QString from = matches.text(1);
        const qint64 id = matches.money(2).cents();
        if (from == kFromStatement) {
            const auto found = statementIndex.constFind(id);
            if (found == statementIndex.cend()) {
                whole = false;
                missing = QStringLiteral("对账单行");
            } else {
                members.push_back({true, *found});
            }
        } else if (from == kFromOpening) {
            const auto found = openingIndex.constFind(id);
            if (found == openingIndex.cend()) {
                whole = false;
                missing = QStringLiteral("期初未达项");
            } else {
                members.push_back(*found);
            }
        } else {
            // A voucher member is found by its stored content and ordinal, not by its row id.
            const QDate date = sqlDates::fromText(matches.text(4));
            const VoucherLineKey key{matches.integer(3), date.toJulianDay(), matches.text(5),
                                     matches.money(6).cents(), matches.integer(7)};
            const auto found = voucherIndex.constFind(key);
            if (found == voucherIndex.cend()) {
                whole = false;
                missing = QStringLiteral("凭证 ") +
                          OperationLog::voucherName(matches.integer(3), date.month());
            } else {
                members.push_back({false, *found});
            }
        }
    }
    // The last group has no later number to close it.
    settle();
    return result;
}

// Deletes each stale group and writes one log entry for all of them. It opens no transaction of
// its own, so callers call it inside theirs.
void BankStore::dropStale(const QString &code, const Lines &lines) {
    if (lines.staleNumbers.empty())
        return;
    for (int number : lines.staleNumbers)
        m_db.exec(QStringLiteral("delete from 银行对账 where 科目编码=? and 对账号=?"),
                  {code, number});
    OperationLog::append(m_db, m_session.user, QStringLiteral("取消银行对账"), code,
                         QStringLiteral("失效的对账 %1 组: %2")
                             .arg(lines.staleNumbers.size())
                             .arg(lines.staleMatches.join(QStringLiteral("; "))),
                         ChangedParts{kMatches});
}

// The maximum is taken over every account, so match numbers never repeat between accounts. An
// empty table gives 1.
int BankStore::nextMatchNumber() {
    return m_db.scalar(QStringLiteral("select coalesce(max(对账号), 0) + 1 from 银行对账")).toInt();
}

// A one-line description of a line for log entries: source, date or voucher name, amount and
// summary.
QString BankStore::lineText(const Line &line) {
    const QString amount = formatting::groupedAmount(line.amount);
    switch (line.source) {
    case Source::Statement:
        return QStringLiteral("对账单 %1 %2 %3")
            .arg(formatting::formatDate(line.date), amount, line.summary);
    case Source::Opening:
        return QStringLiteral("期初未达 %1 %2 %3")
            .arg(formatting::formatDate(line.date), amount, line.summary);
    case Source::Voucher:
        break;
    }
    return QStringLiteral("凭证 %1 %2 %3")
        .arg(OperationLog::voucherName(line.voucher, line.date.month()), amount, line.summary);
}

// The column order must agree with the values storeMatch adds. Both callers call finish() after
// their last storeMatch.
std::unique_ptr<RowWriter> BankStore::matchWriter() {
    return std::make_unique<RowWriter>(
        m_db, QStringLiteral("银行对账"),
        QStringList{QStringLiteral("对账号"), QStringLiteral("科目编码"), QStringLiteral("来源"),
                    QStringLiteral("行号"), QStringLiteral("凭证编号"), QStringLiteral("入账日期"),
                    QStringLiteral("凭证科目"), QStringLiteral("金额"), QStringLiteral("序号"),
                    QStringLiteral("方式"), QStringLiteral("对账时间"),
                    QStringLiteral("操作员编号")});
}

// Writes one row per member under the same number, method, time and operator. Voucher rows also
// keep the voucher number, date, account and ordinal, which lines() uses to find them again. Every
// row stores the line's id and signed amount.
void BankStore::storeMatch(RowWriter &rows, const QString &code, int number,
                           const std::vector<const Line *> &members, const QString &how,
                           const QString &now) {
    // Only a voucher line's row names its voucher; the others leave those columns 0 and empty.
    const QByteArray codeText = code.toUtf8();
    const QByteArray howText = how.toUtf8();
    const QByteArray nowText = now.toUtf8();
    const QByteArray operatorNumber = m_session.user.number.toUtf8();
    for (const Line *line : members) {
        const QString from = line->source == Source::Statement ? kFromStatement
                             : line->source == Source::Opening ? kFromOpening
                                                               : kFromVoucher;
        const bool voucher = line->source == Source::Voucher;
        rows.add({qint64(number), codeText, from.toUtf8(), line->id,
                  qint64(voucher ? line->voucher : 0),
                  voucher ? sqlDates::toText(line->date).toUtf8() : QByteArray(),
                  voucher ? line->account.toUtf8() : QByteArray(), line->amount.cents(),
                  qint64(voucher ? line->ordinal : 0), howText, nowText, operatorNumber});
    }
}

// Runs in one transaction. It reloads both sides, drops stale matches, and hands the unmatched
// lines to bank::autoMatch as day, cents and reference number. Each pair it returns gets its own
// consecutive match number. It returns how many pairs were stored.
int BankStore::autoMatch(const QString &code, int toleranceDays) {
    Transaction transaction(m_db);
    const Lines all = lines(code);
    dropStale(code, all);
    QHash<QString, int> references;
    // Turns reference texts into small numbers shared by both sides, so equal texts compare equal:
    // "ZP01" gets 1 wherever it appears, "ZP02" gets 2, and no reference gives 0.
    const auto referenceNumber = [&](const QString &text) {
        if (text.isEmpty())
            return 0;
        const auto found = references.constFind(text);
        if (found != references.cend())
            return *found;
        const int number = int(references.size()) + 1;
        references.insert(text, number);
        return number;
    };
    std::vector<int> bankLines;
    std::vector<int> bookLines;
    std::vector<MatchItem> bankItems;
    std::vector<MatchItem> bookItems;
    for (int i = 0; i < int(all.bank.size()); ++i) {
        const Line &line = all.bank[i];
        if (line.match != 0)
            continue;
        bankLines.push_back(i);
        bankItems.push_back(
            {line.date.toJulianDay(), line.amount.cents(), referenceNumber(line.reference)});
    }
    for (int i = 0; i < int(all.book.size()); ++i) {
        const Line &line = all.book[i];
        if (line.match != 0)
            continue;
        bookLines.push_back(i);
        bookItems.push_back(
            {line.date.toJulianDay(), line.amount.cents(), referenceNumber(line.reference)});
    }
    // Each pair holds positions in bankItems and bookItems; bankLines and bookLines turn them back
    // into positions in all.
    const auto pairs = bank::autoMatch(bankItems, bookItems, toleranceDays);
    if (pairs.empty()) {
        transaction.commit(); // the stale matches are gone all the same
        return 0;
    }
    int number = nextMatchNumber();
    const int firstNumber = number;
    const auto rows = matchWriter();
    const QString now = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QStringList texts;
    for (const auto &[b, k] : pairs) {
        const Line &bankLine = all.bank[bankLines[b]];
        const Line &bookLine = all.book[bookLines[k]];
        storeMatch(*rows, code, number, {&bankLine, &bookLine}, QStringLiteral("自动"), now);
        // Only the first kLoggedMatches pairs are described; a total follows when there are more.
        if (texts.size() < kLoggedMatches)
            texts << QStringLiteral("%1: %2 ↔ %3")
                         .arg(number)
                         .arg(lineText(bankLine), lineText(bookLine));
        ++number;
    }
    rows->finish();
    if (int(pairs.size()) > kLoggedMatches)
        texts << QStringLiteral("… 共 %1 组").arg(pairs.size());
    OperationLog::append(m_db, m_session.user, QStringLiteral("银行自动对账"), code,
                         QStringLiteral("对账号 %1 至 %2, 日期相差不超过 %3 天; %4")
                             .arg(firstNumber)
                             .arg(number - 1)
                             .arg(toleranceDays)
                             .arg(texts.join(QStringLiteral("; "))),
                         ChangedParts{kMatches});
    transaction.commit();
    return int(pairs.size());
}

// Checks that both sides have keys, and that each key names an unmatched line on its side, once
// only. It then requires the two sums to be equal before storing one group marked 手工. It returns
// an error text, or an empty text on success.
QString BankStore::matchManually(const QString &code, const QStringList &bankKeys,
                                 const QStringList &bookKeys) {
    Transaction transaction(m_db);
    const Lines all = lines(code);
    if (bankKeys.isEmpty() || bookKeys.isEmpty())
        return QStringLiteral("两边各须至少选一行");
    std::vector<const Line *> members;
    Money bankSum;
    Money bookSum;
    const auto take = [&](const QStringList &keys, const std::vector<Line> &side, Money &sum,
                          const QString &sideName) -> QString {
        for (const QString &key : keys) {
            const auto found = std::find_if(side.begin(), side.end(), [&](const Line &line) {
                // Keys are compared trimmed and in upper case, so " b12" finds B12.
                return line.key() == key.trimmed().toUpper();
            });
            if (found == side.end())
                return QStringLiteral("%1中没有 %2").arg(sideName, key);
            if (found->match != 0)
                return QStringLiteral("%1 已在对账号 %2 中").arg(key).arg(found->match);
            // A repeated key finds the same Line, so pointers are compared.
            if (std::find(members.begin(), members.end(), &*found) != members.end())
                return QStringLiteral("%1 重复").arg(key);
            members.push_back(&*found);
            sum += found->amount;
        }
        return {};
    };
    QString problem = take(bankKeys, all.bank, bankSum, QStringLiteral("银行一方"));
    if (problem.isEmpty())
        problem = take(bookKeys, all.book, bookSum, QStringLiteral("企业一方"));
    if (!problem.isEmpty())
        return problem;
    dropStale(code, all);
    // Both sides carry money in as positive, so a statement receipt of 500.00 balances voucher
    // debits of 300.00 and 200.00.
    if (bankSum != bookSum)
        return QStringLiteral("两边合计不等: 银行 %1, 企业 %2, 相差 %3")
            .arg(formatting::groupedAmount(bankSum), formatting::groupedAmount(bookSum),
                 formatting::groupedAmount(bankSum - bookSum));
    const int number = nextMatchNumber();
    const auto rows = matchWriter();
    storeMatch(*rows, code, number, members, QStringLiteral("手工"),
               Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    rows->finish();
    QStringList texts;
    for (const Line *line : members)
        texts << lineText(*line);
    OperationLog::append(
        m_db, m_session.user, QStringLiteral("银行手工对账"), code,
        QStringLiteral("对账号 %1, 合计 %2: %3")
            .arg(number)
            .arg(formatting::groupedAmount(bankSum), texts.join(QStringLiteral("; "))),
        ChangedParts{kMatches});
    transaction.commit();
    return {};
}

// Reads the group's rows to describe them before deleting. It gives false and changes nothing when
// the account has no match with that number.
bool BankStore::undoMatch(const QString &code, int match) {
    Transaction transaction(m_db);
    QSqlQuery rows =
        m_db.exec(QStringLiteral("select 来源, 行号, 凭证编号, 入账日期, 金额 from 银行对账 "
                                 "where 科目编码=? and 对账号=? order by rowid"),
                  {code, match});
    QStringList texts;
    while (rows.next()) {
        const QString from = rows.value(0).toString();
        const QString amount = formatting::groupedAmount(Money::fromStored(rows.value(4)));
        if (from == kFromVoucher)
            texts << QStringLiteral("凭证 %1 %2")
                         .arg(OperationLog::voucherName(
                                  rows.value(2).toInt(),
                                  sqlDates::fromText(rows.value(3).toString()).month()),
                              amount);
        else
            texts << QStringLiteral("%1 %2 %3").arg(from, rows.value(1).toString(), amount);
    }
    if (texts.isEmpty())
        return false;
    m_db.exec(QStringLiteral("delete from 银行对账 where 科目编码=? and 对账号=?"), {code, match});
    OperationLog::append(
        m_db, m_session.user, QStringLiteral("取消银行对账"), code,
        QStringLiteral("对账号 %1: %2").arg(match).arg(texts.join(QStringLiteral("; "))),
        ChangedParts{kMatches});
    transaction.commit();
    return true;
}

// Counts groups, optionally only those autoMatch stored as 自动, then deletes them all at once. It
// gives 0 and writes nothing when there are none.
int BankStore::undoAll(const QString &code, bool automaticOnly) {
    Transaction transaction(m_db);
    const QString condition = automaticOnly ? QStringLiteral(" and 方式='自动'") : QString();
    const int count =
        m_db.scalar(QStringLiteral("select count(distinct 对账号) from 银行对账 where 科目编码=?") +
                        condition,
                    {code})
            .toInt();
    if (count == 0)
        return 0;
    m_db.exec(QStringLiteral("delete from 银行对账 where 科目编码=?") + condition, {code});
    OperationLog::append(m_db, m_session.user, QStringLiteral("取消银行对账"), code,
                         QStringLiteral("%1对账 %2 组")
                             .arg(automaticOnly ? QStringLiteral("自动") : QStringLiteral("全部"))
                             .arg(count),
                         ChangedParts{kMatches});
    transaction.commit();
    return count;
}

// The book balance is debit minus credit over the account and its sub-accounts. It is the period-0
// totals in 结账 plus the voucher movements dated on or before date, and carries the same sign as
// the lines' amounts.
Money BankStore::bookBalance(const QString &code, const QDate &date) {
    const Money opening = Money::fromStored(
        m_db.scalar(QStringLiteral("select coalesce(sum(借方合计), 0) - coalesce(sum(贷方合计), 0) "
                                   "from 结账 where 结账期间=0 and ") +
                        kCodeRange,
                    codeRange(code)));
    const Money movements = Money::fromStored(
        m_db.scalar(QStringLiteral("select coalesce(sum(借方金额), 0) - coalesce(sum(贷方金额), 0) "
                                   "from 凭证 where ") +
                        kCodeRange + QStringLiteral(" and 入账日期<=?"),
                    codeRange(code) + QVariantList{sqlDates::toText(date)}));
    return opening + movements;
}

} // namespace bank
