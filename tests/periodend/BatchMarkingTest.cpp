// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/BatchMarkingTest.h"

#include "data/PostingChain.h"
#include "data/Transaction.h"

#include <QCryptographicHash>

namespace {

// A refusal must leave every mark as it was, and the order of checks shows in the results. A
// preparer's unposting and auditing are answered with the state of the rows, not with
// NotPermitted. Posting by a preparer and cancelling an audit are refused on permission alone.
TEST_F(BatchMarkingTest, ChecksComeInTheirOrderAndChangeNothingWhenRefused) {
    struct Case {
        const char *label;
        Permission permission;
        Command command;
        Result expected;
    } cases[] = {
        {"preparer posts", Permission::Preparer, Command::Post, Result::NotPermitted},
        {"preparer unposts with audited rows", Permission::Preparer, Command::CancelPosting,
         Result::AuditedRowsExist},
        {"preparer audits with unposted rows", Permission::Preparer, Command::Audit,
         Result::UnpostedRowsExist},
        {"preparer cancels audit", Permission::Preparer, Command::CancelAudit,
         Result::NotPermitted},
        {"poster cancels audit", Permission::Poster, Command::CancelAudit, Result::NotPermitted},
        {"auditor audits with one unposted row", Permission::Auditor, Command::Audit,
         Result::UnpostedRowsExist},
        {"auditor unposts with audited rows", Permission::Auditor, Command::CancelPosting,
         Result::AuditedRowsExist},
    };
    const QString before = marks();
    for (const Case &c : cases) {
        // Each case acts as operator 9 with that case's permission, so the rows being checked stay
        // the same throughout.
        actAs(QStringLiteral("9"), QStringLiteral("操作员"), c.permission);
        EXPECT_EQ(run(c.command), c.expected) << c.label;
        EXPECT_EQ(marks(), before) << c.label;
    }
    // These messages tell the user which batch to run first.
    EXPECT_EQ(BatchMarking::message(Command::Audit, Result::UnpostedRowsExist),
              QStringLiteral("审核失败,有凭证未记账,请先批量记账"));
    EXPECT_EQ(BatchMarking::message(Command::CancelPosting, Result::AuditedRowsExist),
              QStringLiteral("取消记账失败,有凭证已审核,请先批量取消审核"));
}

TEST_F(BatchMarkingTest, StampsOnlyUnmarkedRowsOfTheCurrentPeriod) {
    actAs(QStringLiteral("9"), QStringLiteral("记账员"), Permission::Poster);
    // Posting stamps 9 only on the unposted March row. The rows already posted by 7 keep their
    // mark, and the February and April rows are not touched.
    EXPECT_EQ(run(Command::Post), Result::Done);
    EXPECT_EQ(marks(), QStringLiteral("9/- 7/- 7/8 -/- 7/-"));
    // Unposting is refused while the March row audited by 8 remains.
    EXPECT_EQ(run(Command::CancelPosting), Result::AuditedRowsExist);

    actAs(QStringLiteral("5"), QStringLiteral("主管"), Permission::Auditor);
    // Auditing stamps 5 on the two March rows that have no auditor and keeps 8 on the third.
    EXPECT_EQ(run(Command::Audit), Result::Done);
    EXPECT_EQ(marks(), QStringLiteral("9/5 7/5 7/8 -/- 7/-"));
    EXPECT_EQ(run(Command::CancelAudit), Result::Done);
    EXPECT_EQ(run(Command::CancelPosting), Result::Done);
    // Cancelling clears every March mark, whoever made it, and leaves the April row at 7/-.
    EXPECT_EQ(marks(), QStringLiteral("-/- -/- -/- -/- 7/-"));
    EXPECT_EQ(BatchMarking::message(Command::Post, Result::Done), QStringLiteral("批量记账成功"));
}

// A batch hashes its month's vouchers before it marks them: each whole, whatever the dates of
// its lines, and with the rows its own transaction wrote before.
TEST_F(BatchMarkingTest, PostingChainHoldsEachVoucherWholeWhereverItsLinesLie) {
    liftServerGuards();
    // The fixture's rows posted by SQL, without a record, stay named throughout.
    const QString march2 = QStringLiteral("凭证 3 月 2 号已记账, 但没有记账记录");
    const QString march3 = QStringLiteral("凭证 3 月 3 号已记账, 但没有记账记录");
    const QString april1 = QStringLiteral("凭证 4 月 1 号已记账, 但没有记账记录");
    const QString march4Changed = QStringLiteral("凭证 3 月 4 号记账后被改动");
    // In the first pass vouchers 4 and 5 are committed before voucher 6 is written and the batch
    // runs. In the second pass they are still uncommitted in the outer transaction, and the batch
    // runs inside it.
    for (const bool afterAWrite : {false, true}) {
        Transaction outer(*m_db);
        // Voucher 4's lines are written out of date order and voucher 5's in reverse, so the hash
        // has to gather each voucher's lines itself.
        row(4, "2012-03-10", nullptr, nullptr);
        row(4, "2012-03-20", nullptr, nullptr);
        row(5, "2012-03-16", nullptr, nullptr);
        row(5, "2012-03-15", nullptr, nullptr);
        if (!afterAWrite)
            outer.commit();
        row(6, "2012-03-25", nullptr, nullptr);
        EXPECT_EQ(run(Command::Post), Result::Done);
        outer.commit();
        // Vouchers 1, 4, 5 and 6, posted by the batch, verify; only the rows that were marked by
        // SQL are named.
        EXPECT_EQ(PostingChain::problems(*m_db, 2012), QStringList({march2, march3, april1}))
            << afterAWrite;
        // A change to voucher 4's line of the 20th is caught, so that line is in the hash along
        // with the line of the 10th.
        m_db->exec(QStringLiteral("update 凭证 set 借方金额=2 where 凭证编号=4 and "
                                  "入账日期='2012-03-20'"));
        EXPECT_EQ(PostingChain::problems(*m_db, 2012),
                  QStringList({march2, march3, march4Changed, april1}))
            << afterAWrite;
        // Puts the books back for the next pass. The added vouchers and every chain row go, and
        // the March row the batch posted is unmarked again.
        m_db->exec(QStringLiteral("delete from 凭证 where 凭证编号 in (4, 5, 6)"));
        m_db->exec(QStringLiteral("delete from 记账哈希"));
        m_db->exec(QStringLiteral("update 凭证 set 记账编号=null where 入账日期='2012-03-01'"));
    }
}

// Books posted by earlier versions keep verifying only while a voucher's lines hash to the
// same bytes: each line's columns in their order, closed by 0x1f, each line closed by 0x1e,
// the lines by date and then as written, wherever another voucher's lines come between.
TEST_F(BatchMarkingTest, VoucherLinesHashInTheLayoutStoredChainsHold) {
    auto line = [this](int number, const char *date, const char *summary, const char *account,
                       qint64 debit, qint64 credit, double quantityIn, const QVariant &invoice) {
        m_db->exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, "
                                  "借方金额, 贷方金额, 入库, 发票, 附件, 制单编号) "
                                  "values (?,?,?,?,?,?,?,?,2,'3')"),
                   {number, QString::fromUtf8(date), QString::fromUtf8(summary),
                    QString::fromUtf8(account), debit, credit, quantityIn, invoice});
    };
    // Voucher 7's lines are written in reverse date order, and voucher 8's line falls between them
    // by date.
    line(7, "2012-03-20", "乙", "5001", 0, 12345, 0, Database::textOrNull(QString()));
    line(8, "2012-03-15", "丙", "1001", 5, 0, 0, Database::textOrNull(QString()));
    line(7, "2012-03-10", "甲", "1002", 12345, 0, 1.5, QStringLiteral("F1"));
    EXPECT_EQ(run(Command::Post), Result::Done);

    // Each column's UTF-8 text is followed by 0x1f, then 0x1e closes the line; an empty column
    // adds only its separator.
    auto stored = [](const QStringList &columns) {
        QByteArray bytes;
        for (const QString &column : columns)
            bytes += column.toUtf8() + '\x1f';
        return bytes + '\x1e';
    };
    // The bytes cover voucher 7 only, its line of the 10th before that of the 20th. The quantity
    // 1.5 is the text 1.5, and the null invoice is empty.
    const QByteArray expected =
        stored({"2012-03-10", "甲", "1002", "12345", "0", "1.5", "0", "F1", "", "", "", "", "2",
                "3"}) +
        stored({"2012-03-20", "乙", "5001", "0", "12345", "0", "0", "", "", "", "", "", "2", "3"});
    // The stored value is the lowercase hex of the SHA-256 of those bytes, read back as Latin-1 so
    // the two compare as bytes.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select 分录哈希 from 记账哈希 where 凭证编号=7 and "
                                          "入账日期月份=3"))
                  .toString()
                  .toLatin1(),
              QCryptographicHash::hash(expected, QCryptographicHash::Sha256).toHex());
}

// Chain rows are written a hundred to a statement; a month of more vouchers than that is
// recorded whole, in number order, and verifies.
TEST_F(BatchMarkingTest, MoreVouchersThanAStatementHoldsAreRecordedInOrder) {
    // Unmarking the fixture's rows lets the batch post them too.
    m_db->exec(QStringLiteral("update 凭证 set 记账编号=null, 审核编号=null"));
    // 250 vouchers, 10 to 259, with odd numbers on the 5th and even numbers on the 25th, so date
    // order and number order differ.
    for (int number = 10; number < 260; ++number)
        row(number, number % 2 ? "2012-03-05" : "2012-03-25", nullptr, nullptr);
    EXPECT_EQ(run(Command::Post), Result::Done);
    // One chain row per March voucher: the 250 new ones plus vouchers 1, 2 and 3. The February and
    // April rows are not part of this month.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 记账哈希")).toInt(), 253);
    QStringList firstNumbers;
    QSqlQuery first =
        m_db->exec(QStringLiteral("select 凭证编号 from 记账哈希 order by 序号 limit 5"));
    while (first.next())
        firstNumbers << first.value(0).toString();
    // Order by 序号 follows the voucher number: 10, dated the 25th, comes before 11, dated the 5th.
    EXPECT_EQ(firstNumbers.join(QLatin1Char(',')), QStringLiteral("1,2,3,10,11"));
    EXPECT_EQ(PostingChain::problems(*m_db, 2012), QStringList());
}

} // namespace
