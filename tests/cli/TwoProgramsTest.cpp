// SPDX-License-Identifier: GPL-3.0-or-later
// Two programs on one account set: each has its own connection and its own idea of the current
// period, fixed when it logged in. The second writer runs while the first holds its
// transaction, or after the first committed on a period the second still believes current.
#include "cli/VoucherImport.h"
#include "data/AccountSetTemplate.h"
#include "data/Transaction.h"
#include "periodend/CurrentPeriod.h"
#include "periodend/PeriodClosing.h"
#include "support/TestBooks.h"
#include "voucher/VoucherStore.h"

#include <QDir>
#include <latch>
#include <mutex>
#include <thread>

namespace {

using Result = PeriodClosing::Result;

const QString kBusy = QStringLiteral("账套正被其他程序使用,请稍后再试");

class TwoProgramsTest : public TestBooks {
protected:
    void SetUp() override {
        TestBooks::SetUp();
        m_other = anotherConnection();
        // The second program gives up at once instead of waiting for the first.
        m_other->setBusyTimeout(0);
        auditedLine("2012-01-05", 100);
        auditedLine("2012-02-07", 40);
        m_otherSession = m_session;
    }
    void auditedLine(const char *date, double amount) {
        m_db->exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 科目编码, 借方金额, "
                                  "记账编号, 审核编号) values (1, ?, '1002', ?, '001', '001')"),
                   {QString::fromUtf8(date), centsOf(amount)});
    }
    // What a program shows after it looked at the books again.
    void refresh(Session &session, Database &db) {
        const PeriodState state = derivePeriodState(db, session.accountSet.startPeriod);
        session.currentPeriod = state.currentPeriod;
        session.maxClosedPeriod = state.maxClosedPeriod;
    }
    QString closedPeriods() {
        QStringList periods;
        QSqlQuery q =
            m_db->exec(QStringLiteral("select 结账期间, count(*) from 结账 group by 1 order by 1"));
        while (q.next())
            periods << QStringLiteral("%1×%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        return periods.join(QLatin1Char(' '));
    }
    // The busy message, or the empty text when the call did not meet a lock.
    template <typename F> QString busyText(F &&call) {
        try {
            call();
        } catch (const DatabaseError &e) {
            return e.message();
        }
        return {};
    }
    VoucherImport::Outcome importFebruaryVoucher(Database &db, const Session &session) {
        Sheet sheet;
        sheet.addRow({"入账日期", "凭证摘要", "科目编码", "借方金额", "贷方金额"});
        sheet.addRow({"2012-2-10", "收款", "1002", "50", ""});
        sheet.addRow({"2012-2-10", "收款", "1001", "", "50"});
        return VoucherImport(db, session).run(sheet);
    }
    int februaryLines() {
        return m_db
            ->scalar(QStringLiteral("select count(*) from 凭证 where 入账日期 like '2012-02-%'"))
            .toInt();
    }

    // A balanced voucher of two lines: 1002 debit against 1001 credit.
    static Voucher cashVoucher(int number, const QDate &date, double amount) {
        Voucher voucher;
        voucher.number = number;
        voucher.date = date;
        VoucherLine debit;
        debit.summary = QStringLiteral("收款");
        debit.accountCode = QStringLiteral("1002");
        debit.debit = money(amount);
        VoucherLine credit = debit;
        credit.accountCode = QStringLiteral("1001");
        credit.debit.reset();
        credit.credit = money(amount);
        voucher.lines = {debit, credit};
        return voucher;
    }
    QString numbersOfFebruary() {
        QSqlQuery numbers = m_db->exec(
            QStringLiteral("select 凭证编号, count(*) from 凭证 where 入账日期 between "
                           "'2012-02-01' and '2012-02-29' group by 凭证编号 order by 凭证编号"));
        QStringList seen;
        while (numbers.next())
            seen << QStringLiteral("%1×%2")
                        .arg(numbers.value(0).toInt())
                        .arg(numbers.value(1).toInt());
        return seen.join(QLatin1Char(' '));
    }

    std::unique_ptr<Database> m_other;
    Session m_otherSession;
};

TEST_F(TwoProgramsTest, TwoClosingsCloseTheMonthOnce) {
    {
        Transaction first(*m_db);
        ASSERT_EQ(PeriodClosing(*m_db, m_session).close(), Result::Closed);
        EXPECT_EQ(busyText([&] { PeriodClosing(*m_other, m_otherSession).close(); }), kBusy);
        first.commit();
    }
    EXPECT_EQ(PeriodClosing(*m_other, m_otherSession).close(), Result::PeriodChanged);
    EXPECT_EQ(closedPeriods(), QStringLiteral("1×1"));
    EXPECT_FALSE(PeriodClosing::message(Result::PeriodChanged).isEmpty());
}

// Closing February and reopening January at once must not leave January open under a closed
// February, whichever comes first.
TEST_F(TwoProgramsTest, ClosingAndReopeningLeaveNoGap) {
    ASSERT_EQ(PeriodClosing(*m_db, m_session).close(), Result::Closed);
    refresh(m_session, *m_db);
    refresh(m_otherSession, *m_other);
    ASSERT_EQ(m_session.currentPeriod, 2);

    ASSERT_EQ(PeriodClosing(*m_db, m_session).close(), Result::Closed);
    EXPECT_EQ(PeriodClosing(*m_other, m_otherSession).cancel(), Result::PeriodChanged);
    EXPECT_EQ(closedPeriods(), QStringLiteral("1×1 2×1"));

    refresh(m_session, *m_db);
    refresh(m_otherSession, *m_other);
    ASSERT_EQ(PeriodClosing(*m_other, m_otherSession).cancel(), Result::Cancelled);
    EXPECT_EQ(PeriodClosing(*m_db, m_session).close(), Result::PeriodChanged);
    EXPECT_EQ(closedPeriods(), QStringLiteral("1×1"));
}

TEST_F(TwoProgramsTest, ImportNeverWritesIntoAMonthClosedMeanwhile) {
    ASSERT_EQ(PeriodClosing(*m_db, m_session).close(), Result::Closed);
    refresh(m_session, *m_db);
    refresh(m_otherSession, *m_other);
    const int before = februaryLines();

    // Waiting for the closing, the import stores nothing and says why.
    {
        Transaction closing(*m_db);
        ASSERT_EQ(PeriodClosing(*m_db, m_session).close(), Result::Closed);
        EXPECT_EQ(busyText([&] { importFebruaryVoucher(*m_other, m_otherSession); }), kBusy);
        closing.commit();
    }
    // After it, the import finds February closed.
    const VoucherImport::Outcome late = importFebruaryVoucher(*m_other, m_otherSession);
    EXPECT_EQ(late.errors, QStringList{periodChangedMessage()});
    EXPECT_EQ(late.vouchers, 0);
    EXPECT_EQ(februaryLines(), before);

    // Reopened, the same import goes in.
    refresh(m_session, *m_db);
    ASSERT_EQ(PeriodClosing(*m_db, m_session).cancel(), Result::Cancelled);
    refresh(m_otherSession, *m_other);
    EXPECT_TRUE(importFebruaryVoucher(*m_other, m_otherSession).ok());
    EXPECT_EQ(februaryLines(), before + 2);
}

// Two operators save a new voucher of February under the number each window proposed: the
// second, waiting for the first, finds the number taken and is told so. Two imports number
// their vouchers one after the other.
TEST_F(TwoProgramsTest, NewVouchersAtOnceNeverShareANumber) {
    ASSERT_EQ(PeriodClosing(*m_db, m_session).close(), Result::Closed);
    refresh(m_session, *m_db);
    refresh(m_otherSession, *m_other);
    VoucherStore mine(*m_db, m_session);
    VoucherStore theirs(*m_other, m_otherSession);
    const int proposed = mine.nextNumber(2);
    ASSERT_EQ(theirs.nextNumber(2), proposed);
    const Voucher voucher = cashVoucher(proposed, QDate(2012, 2, 11), 30);
    {
        Transaction first(*m_db);
        ASSERT_EQ(mine.save(voucher).result, VoucherStore::SaveResult::Saved);
        EXPECT_EQ(busyText([&] { theirs.save(voucher); }), kBusy);
        first.commit();
    }
    EXPECT_EQ(theirs.save(voucher).result, VoucherStore::SaveResult::DuplicateNumber);

    ASSERT_TRUE(importFebruaryVoucher(*m_db, m_session).ok());
    ASSERT_TRUE(importFebruaryVoucher(*m_other, m_otherSession).ok());
    // Number 1 is the fixture's line; each saved or imported voucher has two lines.
    EXPECT_EQ(numbersOfFebruary(), QStringLiteral("1×1 2×2 3×2 4×2"));
}

// One operator changes a voucher another has open: the other's save of his stale copy is
// refused with a message, and the first one's change stays.
TEST_F(TwoProgramsTest, SavingAStaleCopyIsRefused) {
    VoucherStore mine(*m_db, m_session);
    VoucherStore theirs(*m_other, m_otherSession);
    const QDate date(2012, 1, 20);
    ASSERT_EQ(mine.save(cashVoucher(2, date, 10)).result, VoucherStore::SaveResult::Saved);
    const VoucherKey key{2, 1};
    std::optional<Voucher> myCopy = mine.load(key);
    std::optional<Voucher> theirCopy = theirs.load(key);
    ASSERT_TRUE(myCopy && theirCopy);

    Voucher myChange = cashVoucher(2, date, 40);
    myChange.storedState = myCopy->storedState;
    ASSERT_EQ(mine.save(myChange, key).result, VoucherStore::SaveResult::Saved);

    Voucher theirChange = cashVoucher(2, date, 50);
    theirChange.storedState = theirCopy->storedState;
    const auto refused = theirs.save(theirChange, key).result;
    EXPECT_EQ(refused, VoucherStore::SaveResult::ChangedMeanwhile);
    EXPECT_FALSE(VoucherStore::message(refused).isEmpty());
    EXPECT_EQ(m_db->scalar(QStringLiteral("select sum(借方金额) from 凭证 where 凭证编号=2"))
                  .toLongLong(),
              centsOf(40));

    // Opened again, the current lines can be changed.
    std::optional<Voucher> fresh = theirs.load(key);
    ASSERT_TRUE(fresh);
    theirChange.storedState = fresh->storedState;
    EXPECT_EQ(theirs.save(theirChange, key).result, VoucherStore::SaveResult::Saved);
}

// Two first starts on an empty data folder build the template at the same moment: both
// temporary files are whole before either takes the template's place.
TEST(TemplateBuild, TwoBuildsAtOnceBothLeaveASoundTemplate) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/template.db");
    QString failures;
    std::mutex guard;
    std::latch bothBuilt(2);
    auto build = [&] {
        bool arrived = false;
        try {
            accountSetTemplate::build(path, [&] {
                arrived = true;
                bothBuilt.arrive_and_wait();
            });
        } catch (const DatabaseError &e) {
            if (!arrived) // the other build must not wait for this one
                bothBuilt.count_down();
            std::lock_guard lock(guard);
            failures += e.message();
        }
    };
    std::thread first(build);
    std::thread second(build);
    first.join();
    second.join();
    EXPECT_EQ(failures, QString());
    Database built(path, Database::OpenMode::Existing);
    EXPECT_GT(built.scalar(QStringLiteral("select count(*) from 科目")).toInt(), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("template.db")});
}

} // namespace
