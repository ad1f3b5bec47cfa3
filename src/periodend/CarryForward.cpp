#include "periodend/CarryForward.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/SqlDates.h"
#include "data/Transaction.h"
#include "ledgers/PeriodBalances.h"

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
    Transaction transaction(m_db);
    m_db.exec(QStringLiteral("delete from 结转"));
    for (const CarryForwardLine &line : lines) {
        if (line.isEmpty())
            continue;
        m_db.exec(
            QStringLiteral("insert into 结转 (凭证摘要, 科目编码, 借方, 贷方) values (?,?,?,?)"),
            {line.summary, line.account, line.debitFormula, line.creditFormula});
    }
    transaction.commit();
}

Money CarryForward::netMovement(const QString &code) {
    const BalanceSide side = PeriodBalances::sideOfAccount(m_db, code);
    if (side == BalanceSide::None)
        return {};
    QSqlQuery sums = m_db.exec(
        QStringLiteral("select ifnull(sum(借方金额), 0), ifnull(sum(贷方金额), 0) from 凭证 "
                       "where 科目编码=? and 入账日期 between ? and ?"),
        QVariantList{code} +
            sqlDates::monthBounds(m_session.accountSet.startYear, m_session.currentPeriod));
    sums.next();
    const Totals totals{Money::fromStored(sums.value(0)), Money::fromStored(sums.value(1))};
    return PeriodBalances::balance(side, totals).value_or(Money());
}

Money CarryForward::evaluate(const QString &formula) {
    Money total;
    if (formula.isEmpty())
        return total;
    // A code named twice counts twice; codes are compared exactly as typed.
    for (const QString &code : formula.split(QLatin1Char('+')))
        total += netMovement(code);
    return total;
}

QDate CarryForward::voucherDate(int day) const {
    const QDate first(m_session.accountSet.startYear, m_session.currentPeriod, 1);
    return first.addDays(std::clamp(day, 1, first.daysInMonth()) - 1);
}

CarryForward::Outcome CarryForward::generate(int day) {
    struct Amounts {
        CarryForwardLine line;
        Money debit;
        Money credit;
    };
    std::vector<Amounts> kept;
    Money debitTotal;
    Money creditTotal;
    for (const CarryForwardLine &line : load()) {
        const Money debit = evaluate(line.debitFormula);
        const Money credit = evaluate(line.creditFormula);
        if (debit.isZero() && credit.isZero())
            continue;
        kept.push_back({line, debit, credit});
        debitTotal += debit;
        creditTotal += credit;
    }
    Outcome outcome;
    outcome.date = voucherDate(day);
    if (debitTotal != creditTotal) {
        outcome.result = Result::Unbalanced;
        return outcome;
    }
    if (kept.empty()) {
        outcome.result = Result::NothingToCarry;
        return outcome;
    }
    Transaction transaction(m_db);
    const QVariant last =
        m_db.scalar(QStringLiteral("select max(凭证编号) from 凭证 where 入账日期 between ? and ?"),
                    sqlDates::monthBounds(m_session.accountSet.startYear, m_session.currentPeriod));
    outcome.number = last.isNull() ? 1 : last.toInt() + 1;
    for (const Amounts &a : kept) {
        m_db.exec(
            QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, 借方金额, "
                           "贷方金额, 入库, 出库, 附件, 制单编号) values (?,?,?,?,?,?,0,0,0,?)"),
            {outcome.number, sqlDates::toText(outcome.date), a.line.summary.trimmed(),
             a.line.account.trimmed(), a.debit.cents(), a.credit.cents(), m_session.user.number});
    }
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
    }
    return {};
}
