// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/VoucherStore.h"

#include <QCryptographicHash>

#include "app/Session.h"
#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/OperationLog.h"
#include "data/SqlDates.h"
#include "data/Transaction.h"
#include "voucher/CodeLookup.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace {

const QString kMonth = QStringLiteral("入账日期 between ? and ?");

// A stored amount as the grid holds it: a zero amount is an empty cell.
std::optional<Money> optionalAmount(const QVariant &stored) {
    // A stored zero becomes an empty cell. Because insertLines writes an empty cell as 0 cents,
    // empty and zero survive a save and load in the same way.
    const Money amount = Money::fromStored(stored);
    return amount.isZero() ? std::nullopt : std::optional<Money>(amount);
}

QString optionalQuantityText(double value) {
    // A zero quantity shows as an empty cell, the same as amounts.
    return formatting::isZero(value) ? QString() : formatting::plainNumber(value);
}

double number(const QString &text) {
    // Text that does not parse, including empty text, is stored as 0.
    return formatting::parseNumber(text).value_or(0.0);
}

QString displayedAccount(const VoucherLine &line, const QString &display) {
    // The account's display setting picks which detail name follows the account name. For example,
    // "资产名称" gives accountName-assetName. An empty setting shows only the account name.
    const QString detail = display == QStringLiteral("资产名称")     ? line.assetName
                           : display == QStringLiteral("流量名称")   ? line.cashFlowName
                           : display == QStringLiteral("主项目名称") ? line.mainProjectName
                           : display == QStringLiteral("次项目名称") ? line.secondaryProjectName
                                                                     : QString();
    return display.isEmpty() ? line.accountName : line.accountName + QLatin1Char('-') + detail;
}

} // namespace

QVariantList VoucherStore::keyValues(const VoucherKey &key) const {
    // These values match the "凭证编号=? and 入账日期 between ? and ?" suffix used below, in that order.
    return QVariantList{key.number} +
           sqlDates::monthBounds(m_session.accountSet.startYear, key.month);
}

std::optional<int> VoucherStore::numberQuery(NumberSeek seek, int month, int number) {
    // Each seek is one fixed statement; only values are bound.
    QString sql;
    switch (seek) {
    case NumberSeek::First:
        sql = QStringLiteral("select min(凭证编号) from 凭证 where ") + kMonth;
        break;
    case NumberSeek::Last:
        sql = QStringLiteral("select max(凭证编号) from 凭证 where ") + kMonth;
        break;
    case NumberSeek::Before:
        sql = QStringLiteral("select max(凭证编号) from 凭证 where ") + kMonth +
              QStringLiteral(" and 凭证编号 < ?");
        break;
    case NumberSeek::After:
        sql = QStringLiteral("select min(凭证编号) from 凭证 where ") + kMonth +
              QStringLiteral(" and 凭证编号 > ?");
        break;
    }
    // The month bounds come first, and the number only for Before and After, matching the
    // placeholder order of each statement.
    QVariantList values = sqlDates::monthBounds(m_session.accountSet.startYear, month);
    if (seek == NumberSeek::Before || seek == NumberSeek::After)
        values << number;
    const QVariant value = m_db.scalar(sql, values);
    // min and max of no rows give NULL, so an empty month, or no number before or after the given
    // one, gives nullopt.
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

int VoucherStore::nextNumber(int month) {
    // An empty month starts at 1. Otherwise this is one past the highest number, so if 12 is the
    // last, 13 is next and gaps are not reused.
    return lastNumber(month).value_or(0) + 1;
}

std::optional<int> VoucherStore::firstNumber(int month) {
    return numberQuery(NumberSeek::First, month);
}

std::optional<int> VoucherStore::lastNumber(int month) {
    return numberQuery(NumberSeek::Last, month);
}

std::optional<int> VoucherStore::previousNumber(int number, int month) {
    return numberQuery(NumberSeek::Before, month, number);
}

std::optional<int> VoucherStore::followingNumber(int number, int month) {
    return numberQuery(NumberSeek::After, month, number);
}

bool VoucherStore::exists(const VoucherKey &key) {
    return m_db.exists(QStringLiteral("select 1 from 凭证 where 凭证编号=? and ") + kMonth,
                       keyValues(key));
}

namespace {
// The columns of a voucher's lines as load reads them, rowid last; the stored state is a hash
// of exactly these, so the loaded lines and their state come from one read.
const QString kLineColumns =
    QStringLiteral("凭证摘要, 科目编码, 借方金额, 贷方金额, 入库, 出库, 发票, 资产编码, 流量编码, "
                   "主项目编码, 次项目编码, 入账日期, 附件, 制单编号, 记账编号, 审核编号, rowid");
// Must equal the number of names in kLineColumns. addToState hashes exactly this many values, and
// load reads rowid as the last of them.
constexpr int kLineColumnCount = 17;

void addToState(QCryptographicHash &hash, const QSqlQuery &query) {
    for (int c = 0; c < kLineColumnCount; ++c) {
        // Each value is hashed as UTF-8 text, followed by one separator byte. Another separator
        // closes the row, so ("ab","c") and ("a","bc") give different hashes.
        hash.addData(query.value(c).toString().toUtf8());
        hash.addData(QByteArrayView("\x1f", 1));
    }
    hash.addData(QByteArrayView("\x1e", 1));
}
} // namespace

QByteArray VoucherStore::storedState(const VoucherKey &key) {
    // This uses the same columns, filter and rowid order as load, so an unchanged voucher hashes
    // to the value that load stored.
    QSqlQuery query =
        m_db.exec(QStringLiteral("select %1 from 凭证 where 凭证编号=? and ").arg(kLineColumns) +
                      kMonth + QStringLiteral(" order by rowid"),
                  keyValues(key));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool any = false;
    while (query.next()) {
        any = true;
        addToState(hash, query);
    }
    // With no rows the state is empty. It then differs from any loaded voucher's state, so save
    // reports a deleted voucher as ChangedMeanwhile.
    return any ? hash.result() : QByteArray();
}

std::optional<Voucher> VoucherStore::load(const VoucherKey &key) {
    // A single read both fills the lines and feeds the hash, so the stored state describes exactly
    // the rows that were loaded.
    QSqlQuery query =
        m_db.exec(QStringLiteral("select %1 from 凭证 where 凭证编号=? and ").arg(kLineColumns) +
                      kMonth + QStringLiteral(" order by rowid"),
                  keyValues(key));
    QCryptographicHash state(QCryptographicHash::Sha256);
    CodeLookup lookup(m_db);
    QHash<QString, QString> userNames;
    // Looks each user number up once per load and caches the name. An empty number gives an empty
    // name without a query.
    auto userName = [&](const QString &number) {
        if (number.isEmpty())
            return QString();
        if (!userNames.contains(number))
            userNames.insert(number, m_db.scalar(QStringLiteral("select 用户 from 用户 where "
                                                                "编号=? order by rowid limit 1"),
                                                 {number})
                                         .toString());
        return userNames.value(number);
    };

    // Stays empty when no row matches, which is how load reports that no voucher exists.
    std::optional<Voucher> voucher;
    while (query.next()) {
        addToState(state, query);
        // Date, attachments and the three operators are taken from the first row by rowid. Later
        // rows are read only for their line columns.
        if (!voucher) {
            voucher.emplace();
            voucher->number = key.number;
            voucher->date = sqlDates::fromText(query.value(11).toString());
            voucher->attachments = query.value(12).toInt();
            voucher->makerName = userName(query.value(13).toString());
            voucher->posterName = userName(query.value(14).toString());
            voucher->auditorName = userName(query.value(15).toString());
        }
        VoucherLine line;
        line.summary = query.value(0).toString();
        line.accountCode = query.value(1).toString();
        line.debit = optionalAmount(query.value(2));
        line.credit = optionalAmount(query.value(3));
        line.quantityIn = optionalQuantityText(query.value(4).toDouble());
        line.quantityOut = optionalQuantityText(query.value(5).toDouble());
        line.invoice = query.value(6).toString();
        line.assetCode = query.value(7).toString();
        line.assetName = lookup.nameOf(LookupTarget::Asset, line.assetCode);
        line.cashFlowCode = query.value(8).toString();
        line.cashFlowName = lookup.nameOf(LookupTarget::CashFlow, line.cashFlowCode);
        line.mainProjectCode = query.value(9).toString();
        line.mainProjectName = lookup.nameOf(LookupTarget::MainProject, line.mainProjectCode);
        line.secondaryProjectCode = query.value(10).toString();
        line.secondaryProjectName =
            lookup.nameOf(LookupTarget::SecondaryProject, line.secondaryProjectCode);
        // An account code missing from the books gives an empty name, and the display then falls
        // back to showing that empty name.
        const auto account = lookup.account(line.accountCode);
        line.accountName = account ? account->name : QString();
        line.accountDisplay = displayedAccount(line, account ? account->voucherDisplay : QString());
        voucher->lines.push_back(line);
    }
    // The hash is read only when rows were found, so storedState stays empty for nothing loaded.
    if (voucher)
        voucher->storedState = state.result();
    return voucher;
}

std::vector<VoucherStore::Match> VoucherStore::matching(const QString &filterSql,
                                                        const QVariantList &values) {
    // An empty filter selects every row. The filter text is put into the statement, and only its
    // values are bound.
    const QString where = filterSql.isEmpty() ? QStringLiteral("1=1") : filterSql;
    QSqlQuery query =
        m_db.exec(QStringLiteral("select distinct 入账日期, 凭证编号 from 凭证 where ") + where +
                      QStringLiteral(" order by 入账日期, 凭证编号"),
                  values);
    std::vector<Match> matches;
    while (query.next())
        matches.push_back({sqlDates::fromText(query.value(0).toString()), query.value(1).toInt()});
    return matches;
}

VoucherStore::SaveOutcome VoucherStore::validate(const std::vector<VoucherLine> &lines) {
    // Totals are kept in Money, not floating point, so the balance test below is exact.
    Money debitTotal;
    Money creditTotal;
    for (int i = 0; i < int(lines.size()); ++i) {
        const VoucherLine &line = lines[i];
        // Empty lines are skipped entirely, so a grid padded to seven rows validates on its used
        // lines alone.
        if (!line.isUsed())
            continue;
        // The checks stop at the first failing used line and return its index, so the window can
        // point at that row.
        if (!line.debit && !line.credit)
            return {SaveResult::MissingAmount, i};
        if (line.debit && line.credit)
            return {SaveResult::BothAmounts, i};
        if (line.accountCode.trimmed().isEmpty())
            return {SaveResult::MissingAccount, i};
        const Money amount = line.debit ? *line.debit : *line.credit;
        // Both signs are bounded, so a negative amount is limited in the same way as a positive
        // one.
        if (amount.cents() > Money::kMaxAmountCents || -amount.cents() > Money::kMaxAmountCents)
            return {SaveResult::BadAmount, i};
        (line.debit ? debitTotal : creditTotal) += amount;
        if (!formatting::parseNumber(line.quantityIn) || !formatting::parseNumber(line.quantityOut))
            return {SaveResult::BadAmount, i};
    }
    // Checked only after every line passes. Unbalanced has no single row and returns -1.
    if (debitTotal != creditTotal)
        return {SaveResult::Unbalanced, -1};
    return {};
}

VoucherStore::SaveResult VoucherStore::checkAccountUse(const VoucherLine &line,
                                                       const std::optional<AccountFlags> &account) {
    // A cash-flow code needs an account that is found and flagged for cash flow. An unknown
    // account refuses it too.
    if (!line.cashFlowCode.trimmed().isEmpty() && !(account && account->cashFlow))
        return SaveResult::CashFlowNotAllowed;
    return SaveResult::Saved;
}

VoucherStore::SaveOutcome VoucherStore::checkAgainstBooks(const std::vector<VoucherLine> &lines) {
    // Reads the books, so save calls it inside its transaction, after the checks that need no
    // database.
    CodeLookup lookup(m_db);
    for (int i = 0; i < int(lines.size()); ++i) {
        const VoucherLine &line = lines[i];
        // Only a line that names something its account may refuse needs the account's flags.
        if (!line.isUsed() || line.cashFlowCode.trimmed().isEmpty())
            continue;
        const SaveResult result = checkAccountUse(line, lookup.account(line.accountCode.trimmed()));
        if (result != SaveResult::Saved)
            return {result, i};
    }
    return {};
}

VoucherStore::SaveOutcome VoucherStore::save(const Voucher &voucher,
                                             std::optional<VoucherKey> replacing) {
    // Checks that need no database run before the transaction opens, so a bad form never takes the
    // write lock.
    if (voucher.number < 1)
        return {SaveResult::BadNumber, -1};
    if (voucher.date.year() != m_session.accountSet.startYear)
        return {SaveResult::DateOutsideYear, -1};
    const SaveOutcome checked = validate(voucher.lines);
    if (checked.result != SaveResult::Saved)
        return checked;

    Transaction transaction(m_db);
    // Read under the write lock: a closing that ran meanwhile is seen here.
    if (isMonthClosed(m_db, voucher.key().month) ||
        (replacing && isMonthClosed(m_db, replacing->month)))
        return {SaveResult::MonthClosed, -1};
    // A new voucher has no stored state and skips this test. A replaced voucher whose rows differ,
    // or are gone, from what was loaded is refused.
    if (replacing && !voucher.storedState.isEmpty() &&
        storedState(*replacing) != voucher.storedState)
        return {SaveResult::ChangedMeanwhile, -1};
    const SaveOutcome booked = checkAgainstBooks(voucher.lines);
    if (booked.result != SaveResult::Saved)
        return booked;
    QString before;
    // Only new vouchers are checked against SaveNewVoucher here. Replacing is checked by
    // refusalToChange against the stored voucher's marks and maker.
    if (!replacing && !rights::decide(m_session.user, rights::Action::SaveNewVoucher).allowed())
        return {SaveResult::NotPermitted, -1};
    const int year = m_session.accountSet.startYear;
    // The parts are recorded for both the new key and the replaced key before any line is deleted,
    // so the log sees them as they stood.
    ChangedParts parts;
    parts.voucherBefore(m_db, year, voucher.key().month, voucher.number);
    if (replacing)
        parts.voucherBefore(m_db, year, replacing->month, replacing->number);
    if (replacing) {
        // Runs after the stale-state test, so a voucher changed meanwhile is reported as
        // ChangedMeanwhile before any rights refusal.
        const SaveResult refused = refusalToChange(*replacing);
        if (refused != SaveResult::Saved)
            return {refused, -1};
        before = linesText(*replacing);
        deleteLines(*replacing);
    }
    // Runs after the old lines are deleted, so saving under the key being replaced passes. Moving
    // onto another existing voucher's number and month is refused.
    if (exists(voucher.key()))
        return {SaveResult::DuplicateNumber, -1}; // the transaction puts the old lines back
    insertLines(voucher);
    // The log gets the lines as read back from the table, not as held in memory.
    const QString after = linesText(voucher.key());
    OperationLog::append(
        m_db, m_session.user, replacing ? QStringLiteral("修改凭证") : QStringLiteral("保存凭证"),
        OperationLog::voucherName(voucher.number, voucher.key().month),
        replacing ? QStringLiteral("原: %1 | 新: %2").arg(before, after) : after, parts);
    transaction.commit();
    return {};
}

QSqlQuery &VoucherStore::insertOf(int lines) {
    // One prepared statement is kept for each row count. For example, 40 lines use the statements
    // for 32 and for 8 rows.
    auto found = m_inserts.find(lines);
    if (found == m_inserts.end()) {
        QString sql = QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, "
                                     "借方金额, 贷方金额, 入库, 出库, 发票, 资产编码, 流量编码, "
                                     "主项目编码, 次项目编码, 附件, 制单编号, 记账编号, 审核编号) "
                                     "values ");
        for (int i = 0; i < lines; ++i)
            sql += (i ? QStringLiteral(", ") : QString()) +
                   QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,null,null)");
        found = m_inserts.emplace(lines, m_db.prepare(sql)).first;
    }
    return found->second;
}

void VoucherStore::insertLines(const Voucher &voucher) {
    // A voucher's lines go in as few statements as its length allows, in their order.
    constexpr int kLinesPerStatement = 32;
    const QString date = sqlDates::toText(voucher.date);
    // Only used lines are stored, in grid order. Empty rows between them are dropped.
    std::vector<const VoucherLine *> used;
    for (const VoucherLine &line : voucher.lines) {
        if (line.isUsed())
            used.push_back(&line);
    }
    for (size_t from = 0; from < used.size(); from += kLinesPerStatement) {
        // The last batch may be shorter. For example, 70 used lines go in as 32, 32 and 6.
        const int count = int(std::min<size_t>(kLinesPerStatement, used.size() - from));
        QVariantList values;
        values.reserve(count * 15);
        for (size_t i = from; i < from + size_t(count); ++i) {
            const VoucherLine &line = *used[i];
            // Exactly 15 values per line, in the column order of insertOf. Empty cells store 0
            // cents, and blank codes go through textOrNull.
            values << voucher.number << date << line.summary.trimmed() << line.accountCode.trimmed()
                   << line.debit.value_or(Money()).cents() << line.credit.value_or(Money()).cents()
                   << number(line.quantityIn) << number(line.quantityOut)
                   << Database::textOrNull(line.invoice.trimmed())
                   << Database::textOrNull(line.assetCode.trimmed())
                   << Database::textOrNull(line.cashFlowCode.trimmed())
                   << Database::textOrNull(line.mainProjectCode.trimmed())
                   << Database::textOrNull(line.secondaryProjectCode.trimmed())
                   << voucher.attachments << m_session.user.number;
        }
        Database::run(insertOf(count), values);
    }
    // Kept statements would outlive a server connection that is made again.
    if (!m_keepInserts)
        m_inserts.clear();
}

std::optional<rights::VoucherState> VoucherStore::rightsStateOf(const VoucherKey &key) {
    // The mark counts here are audited then posted, the reverse of VoucherMarks::stateOf. The
    // indexes below follow this order.
    QSqlQuery marks = m_db.exec(
        QStringLiteral("select count(*), count(nullif(审核编号, '')), count(nullif(记账编号, '')) "
                       "from 凭证 where 凭证编号=? and ") +
            kMonth,
        keyValues(key));
    marks.next();
    // No rows means no stored voucher. Callers treat that as NotFound, or as saving a new voucher.
    if (marks.value(0).toInt() == 0)
        return std::nullopt;
    rights::VoucherState state;
    state.audited = marks.value(1).toInt() > 0;
    state.posted = marks.value(2).toInt() > 0;
    // The maker as load shows it: the first line's 制单编号 and that user's name.
    state.makerNumber =
        m_db.scalar(QStringLiteral("select 制单编号 from 凭证 where 凭证编号=? and ") + kMonth +
                        QStringLiteral(" order by rowid limit 1"),
                    keyValues(key))
            .toString();
    if (!state.makerNumber.isEmpty())
        state.makerName =
            m_db.scalar(QStringLiteral("select 用户 from 用户 where 编号=? order by rowid limit 1"),
                        {state.makerNumber})
                .toString();
    return state;
}

QString VoucherStore::linesText(const VoucherKey &key) {
    return OperationLog::voucherLinesText(m_db, m_session.accountSet.startYear, key.number,
                                          key.month);
}

void VoucherStore::deleteLines(const VoucherKey &key) {
    // Removes every row of the voucher in that month. Callers run it inside their transaction.
    m_db.exec(QStringLiteral("delete from 凭证 where 凭证编号=? and ") + kMonth, keyValues(key));
}

bool VoucherStore::isMonthClosed(Database &db, int month) {
    // A month counts as closed when any closing period at or after it is recorded. For example, a
    // closing at 5 closes month 3, but not month 6.
    return db.exists(QStringLiteral("select 1 from 结账 where 结账期间>=? and 结账期间>0 limit 1"),
                     {month});
}

VoucherStore::RemoveResult VoucherStore::refusalToRemove(const VoucherKey &key) {
    // The month is checked before the rights, so a closed month reports MonthClosed even to a user
    // without rights.
    if (isMonthClosed(m_db, key.month))
        return RemoveResult::MonthClosed;
    const auto stored = rightsStateOf(key);
    if (!stored)
        return RemoveResult::NotFound;
    // Each refusal from the rights decision maps onto its own result.
    switch (rights::decide(m_session.user, rights::Action::DeleteVoucher, *stored).refusal) {
    case rights::Decision::Refusal::Posted:
        return RemoveResult::Posted;
    case rights::Decision::Refusal::Audited:
        return RemoveResult::Audited;
    case rights::Decision::Refusal::Permission:
        return RemoveResult::NotPermitted;
    case rights::Decision::Refusal::None:
        break;
    }
    return RemoveResult::Removed;
}

VoucherStore::SaveResult VoucherStore::refusalToChange(const VoucherKey &key) {
    // Called by save inside its transaction, after the old voucher's stored state was compared.
    if (isMonthClosed(m_db, key.month))
        return SaveResult::MonthClosed;
    // A number that holds nothing any more is saved as new.
    const auto stored = rightsStateOf(key);
    if (!stored)
        return SaveResult::Saved;
    switch (rights::decide(m_session.user, rights::Action::ChangeVoucher, *stored).refusal) {
    case rights::Decision::Refusal::Posted:
        return SaveResult::Posted;
    case rights::Decision::Refusal::Audited:
        return SaveResult::Audited;
    case rights::Decision::Refusal::Permission:
        return SaveResult::NotPermitted;
    case rights::Decision::Refusal::None:
        break;
    }
    return SaveResult::Saved;
}

VoucherStore::RemoveResult VoucherStore::remove(const VoucherKey &key) {
    // The checks, the deletion and the log entry share one transaction, so a change made between
    // check and delete is not missed.
    Transaction transaction(m_db);
    const RemoveResult refused = refusalToRemove(key);
    if (refused != RemoveResult::Removed)
        return refused;
    // The old lines are read as text before deleting, because afterwards there is nothing left to
    // log.
    const QString before = linesText(key);
    ChangedParts parts;
    parts.voucherBefore(m_db, m_session.accountSet.startYear, key.month, key.number);
    deleteLines(key);
    OperationLog::append(m_db, m_session.user, QStringLiteral("删除凭证"),
                         OperationLog::voucherName(key.number, key.month), before, parts);
    transaction.commit();
    return RemoveResult::Removed;
}

namespace {
// The refusals of the rights are worded where they are decided.
QString changeRefusal(rights::Decision::Refusal refusal) {
    // Posted, audited and permission refusals use the wording that rights gives for each action,
    // so the save and delete texts differ.
    return rights::Decision{refusal}.reason(rights::Action::ChangeVoucher);
}
QString deleteRefusal(rights::Decision::Refusal refusal) {
    return rights::Decision{refusal}.reason(rights::Action::DeleteVoucher);
}
} // namespace

QString VoucherStore::message(SaveResult result) {
    switch (result) {
    case SaveResult::Saved:
        // An empty text means there is nothing to show.
        return {};
    case SaveResult::MissingAmount:
        return QStringLiteral("金额未添,保存失败");
    case SaveResult::BothAmounts:
        return QStringLiteral("金额不能全添,保存失败");
    case SaveResult::MissingAccount:
        return QStringLiteral("科目未添,保存失败");
    case SaveResult::BadAmount:
        return QStringLiteral("金额或数量不是数字,保存失败");
    case SaveResult::Unbalanced:
        return QStringLiteral("借贷不平");
    case SaveResult::BadNumber:
        return QStringLiteral("凭证号必须是正整数,保存失败");
    case SaveResult::DateOutsideYear:
        return QStringLiteral("凭证日期不在本账套的年度内,保存失败");
    case SaveResult::DuplicateNumber:
        return QStringLiteral("凭证号重复");
    case SaveResult::MonthClosed:
        return QStringLiteral("凭证所在的月份已结账, 不能保存; 请检查日期或先取消结账");
    case SaveResult::Posted:
        return changeRefusal(rights::Decision::Refusal::Posted);
    case SaveResult::Audited:
        return changeRefusal(rights::Decision::Refusal::Audited);
    case SaveResult::ChangedMeanwhile:
        return QStringLiteral("该凭证已被其他操作员修改或删除, 您的修改没有保存; "
                              "请重新打开该凭证后再改");
    case SaveResult::CashFlowNotAllowed:
        return QStringLiteral("该行科目不设流量项目, 不能填流量编码,保存失败");
    case SaveResult::NotPermitted:
        return changeRefusal(rights::Decision::Refusal::Permission);
    }
    return {};
}

QString VoucherStore::message(SaveResult result, const VoucherLine &line) {
    // This line-aware form names the refused account code. Every other result falls back to the
    // general text.
    if (result == SaveResult::CashFlowNotAllowed)
        return QStringLiteral("科目 %1 不设流量项目, 不能填流量编码")
            .arg(line.accountCode.trimmed());
    return message(result);
}

QString VoucherStore::message(RemoveResult result) {
    switch (result) {
    case RemoveResult::Removed:
        // Unlike Saved, a removal returns a success text, so the caller can show it directly.
        return QStringLiteral("删除凭证成功");
    case RemoveResult::NotFound:
        return QStringLiteral("本月没有这个凭证号的凭证");
    case RemoveResult::Posted:
        return deleteRefusal(rights::Decision::Refusal::Posted);
    case RemoveResult::Audited:
        return deleteRefusal(rights::Decision::Refusal::Audited);
    case RemoveResult::MonthClosed:
        return QStringLiteral("凭证所在的月份已结账, 不能删除; 请先取消结账");
    case RemoveResult::NotPermitted:
        return deleteRefusal(rights::Decision::Refusal::Permission);
    }
    return {};
}
