// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/CarryForward.h"

#include "app/Session.h"
#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/SqlDates.h"
#include "data/Transaction.h"
#include "ledgers/CodeFormula.h"
#include "ledgers/PeriodBalances.h"
#include "periodend/CurrentPeriod.h"

#include <algorithm>

// Only a line with all four fields empty counts; a field holding spaces makes the line non-empty.
bool CarryForwardLine::isEmpty() const {
    return summary.isEmpty() && account.isEmpty() && debitFormula.isEmpty() &&
           creditFormula.isEmpty();
}

std::vector<CarryForwardLine> CarryForward::load() {
    std::vector<CarryForwardLine> lines;
    QSqlQuery query =
        m_db.exec(QStringLiteral("select 凭证摘要, 科目编码, 借方, 贷方 from 结转 order by rowid"));
    while (query.next()) {
        lines.push_back({query.value(0).toString(), query.value(1).toString(),
                         query.value(2).toString(), query.value(3).toString()});
    }
    return lines;
}

void CarryForward::save(const std::vector<CarryForwardLine> &lines) {
    // The delete, the inserts and the log entry become visible together only at commit() at the
    // end.
    Transaction transaction(m_db);
    m_db.exec(QStringLiteral("delete from 结转"));
    for (const CarryForwardLine &line : lines) {
        if (line.isEmpty())
            continue;
        m_db.exec(
            QStringLiteral("insert into 结转 (凭证摘要, 科目编码, 借方, 贷方) values (?,?,?,?)"),
            {line.summary, line.account, line.debitFormula, line.creditFormula});
    }
    // The logged count is lines.size(), which includes the empty lines skipped above.
    OperationLog::append(m_db, m_session.user, QStringLiteral("保存结转设置"),
                         QStringLiteral("结转"), QStringLiteral("%1 行").arg(lines.size()),
                         ChangedParts{QStringLiteral("结转")});
    transaction.commit();
}

QHash<QString, Money> CarryForward::movements() {
    QHash<QString, Money> net;
    // Sums the current month's voucher rows per account and category. The inner join with 科目 drops
    // rows whose code is not an account.
    QSqlQuery sums =
        m_db.exec(QStringLiteral(
                      "select v.科目编码, k.科目类别, sum(v.借方金额), sum(v.贷方金额) from 凭证 v "
                      "join 科目 k on k.科目编码=v.科目编码 where v.入账日期 between ? and ? "
                      "group by v.科目编码, k.科目类别"),
                  sqlDates::monthBounds(m_session.accountSet.startYear, m_session.currentPeriod));
    while (sums.next()) {
        const Totals totals{Money::fromStored(sums.value(2)), Money::fromStored(sums.value(3))};
        // balance() nets debit against credit by the category's side. An unset or zero balance is
        // skipped, so the map holds only codes that moved.
        const auto balance =
            PeriodBalances::balance(PeriodBalances::sideOf(sums.value(1).toString()), totals);
        if (balance && !balance->isZero())
            net[sums.value(0).toString()] += *balance;
    }
    return net;
}

// Example: code 5101 with moreSpecific holding 510101. Key 51010101 is skipped because it begins
// with the longer 510101, and key 510102 is kept. A moreSpecific entry equal to `code` fails the
// size test and takes nothing.
QStringList CarryForward::codesUnder(const QHash<QString, Money> &moved, const QString &code,
                                     const QStringList &moreSpecific) {
    QStringList codes;
    for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
        if (!it.key().startsWith(code))
            continue;
        const bool taken =
            std::any_of(moreSpecific.cbegin(), moreSpecific.cend(), [&](const QString &other) {
                return other.size() > code.size() && other.startsWith(code) &&
                       it.key().startsWith(other);
            });
        if (!taken)
            codes << it.key();
    }
    // Sorted so results follow code order rather than the hash's order.
    std::sort(codes.begin(), codes.end());
    return codes;
}

Money CarryForward::netMovement(const QString &code) {
    return evaluate(code);
}

Money CarryForward::evaluate(const QString &formula) {
    // Each call reads the movements from the database again; the two-argument overload reuses one
    // map.
    return evaluate(formula, movements());
}

Money CarryForward::evaluate(const QString &formula, const QHash<QString, Money> &moved) {
    // Each code takes its accounts and those below it; a sub-account the formula names itself
    // is left to that term. A code named twice counts twice.
    const CodeFormula parsed(formula);
    // All term codes are collected first, so each term can leave out the sub-accounts another term
    // names. Example: for "5101+510101", with 510101 moved 30 and 510102 moved 20, term 5101 takes
    // only 20 and term 510101 takes 30, giving 50.
    QStringList named;
    for (const CodeFormula::Term &term : parsed.terms())
        named << term.code;
    Money total;
    for (const CodeFormula::Term &term : parsed.terms()) {
        for (const QString &code : codesUnder(moved, term.code, named)) {
            const Money amount = moved.value(code);
            // A negative term subtracts each amount under its code.
            total += term.sign < 0 ? -amount : amount;
        }
    }
    return total;
}

QDate CarryForward::voucherDate(int day) const {
    const QDate first(m_session.accountSet.startYear, m_session.currentPeriod, 1);
    // The month is the session's current period of the set's start year. Example: day 31 in a
    // 30-day month gives the 30th, and day 0 gives the 1st.
    return first.addDays(std::clamp(day, 1, first.daysInMonth()) - 1);
}

std::vector<CarryForward::GeneratedLine> CarryForward::voucherLines() {
    const QHash<QString, Money> moved = movements();
    const std::vector<CarryForwardLine> lines = load();
    // The trimmed accounts of all lines act as moreSpecific, so a sub-account that another line
    // names is left to that line.
    QStringList templateAccounts;
    for (const CarryForwardLine &line : lines)
        templateAccounts << line.account.trimmed();
    std::vector<GeneratedLine> result;
    for (const CarryForwardLine &line : lines) {
        const QString account = line.account.trimmed();
        const QString debitFormula = line.debitFormula.trimmed();
        const QString creditFormula = line.creditFormula.trimmed();
        // A line that empties its own account posts to each account below it that moved, so
        // the voucher reaches the accounts that hold the balances.
        const bool emptiesItself =
            !account.isEmpty() && (debitFormula.isEmpty() != creditFormula.isEmpty()) &&
            (debitFormula.isEmpty() ? creditFormula : debitFormula) == account;
        if (emptiesItself) {
            for (const QString &code : codesUnder(moved, account, templateAccounts)) {
                const Money amount = moved.value(code);
                result.push_back({line.summary.trimmed(), code,
                                  debitFormula.isEmpty() ? Money() : amount,
                                  debitFormula.isEmpty() ? amount : Money()});
            }
            continue;
        }
        // A line whose two sums are both zero is left out of the voucher.
        const Money debit = evaluate(debitFormula, moved);
        const Money credit = evaluate(creditFormula, moved);
        if (!debit.isZero() || !credit.isZero())
            result.push_back({line.summary.trimmed(), account, debit, credit});
    }
    return result;
}

CarryForward::Outcome CarryForward::generate(int day) {
    // The amounts are read under the write lock they are written with: a voucher another
    // program saves meanwhile is either in them or waits.
    Transaction transaction(m_db);
    Outcome outcome;
    outcome.date = voucherDate(day);
    // The check runs inside the transaction, so the period cannot change between this test and the
    // inserts.
    if (!periodStillCurrent(m_db, m_session)) {
        outcome.result = Result::PeriodChanged;
        return outcome;
    }
    const std::vector<GeneratedLine> lines = voucherLines();
    Money debitTotal;
    Money creditTotal;
    for (const GeneratedLine &line : lines) {
        debitTotal += line.debit;
        creditTotal += line.credit;
    }
    outcome.lines = lines;
    // Returns before anything is written, with the lines filled in so the caller can show them;
    // the transaction is never committed.
    if (debitTotal != creditTotal) {
        outcome.result = Result::Unbalanced;
        return outcome;
    }
    // No lines balance trivially at zero, so this test comes after the balance test.
    if (lines.empty()) {
        outcome.result = Result::NothingToCarry;
        return outcome;
    }
    // The next number is one past the current month's largest. Example: a largest of 17 gives 18,
    // and a month without vouchers gives 1.
    const QVariant last =
        m_db.scalar(QStringLiteral("select max(凭证编号) from 凭证 where 入账日期 between ? and ?"),
                    sqlDates::monthBounds(m_session.accountSet.startYear, m_session.currentPeriod));
    outcome.number = last.isNull() ? 1 : last.toInt() + 1;
    ChangedParts parts;
    // Recorded before the inserts, so the changed parts describe the books as they stood before
    // the new voucher.
    parts.voucherBefore(m_db, m_session.accountSet.startYear, outcome.date.month(), outcome.number);
    for (const GeneratedLine &line : lines) {
        // Amounts are stored in cents, and quantities and attachments as 0. The operator's number
        // goes into 制单编号, and no posting or audit column is written.
        m_db.exec(
            QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, 借方金额, "
                           "贷方金额, 入库, 出库, 附件, 制单编号) values (?,?,?,?,?,?,0,0,0,?)"),
            {outcome.number, sqlDates::toText(outcome.date), line.summary, line.account,
             line.debit.cents(), line.credit.cents(), m_session.user.number});
    }
    // Logged after the inserts, so voucherLinesText reads the lines just written.
    OperationLog::append(m_db, m_session.user, QStringLiteral("生成结转凭证"),
                         OperationLog::voucherName(outcome.number, outcome.date.month()),
                         OperationLog::voucherLinesText(m_db, m_session.accountSet.startYear,
                                                        outcome.number, outcome.date.month()),
                         parts);
    transaction.commit();
    return outcome;
}

QString CarryForward::message(Result result) {
    switch (result) {
    case Result::Generated:
        return QStringLiteral("凭证生成成功");
    case Result::Unbalanced:
        return QStringLiteral("借贷不平");
    case Result::NothingToCarry:
        return QStringLiteral("本期没有需要结转的金额,未生成凭证");
    case Result::PeriodChanged:
        return periodChangedMessage();
    }
    // Reached only for a value outside the enumerators.
    return {};
}
