// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Database.h"
#include "voucher/VoucherFixture.h"

namespace {

using SaveResult = VoucherStore::SaveResult;

// Voucher books with no additions.
class VoucherStoreTest : public VoucherFixture {};

TEST_F(VoucherStoreTest, ValidationStopsAtTheFirstFaultyLine) {
    const VoucherLine empty;
    VoucherLine both = debitLine(QStringLiteral("1002"), QStringLiteral("5"));
    both.credit = Money::fromCents(500);
    VoucherLine badQuantity = debitLine(QStringLiteral("1002"), QStringLiteral("5"));
    badQuantity.quantityIn = QStringLiteral("五");
    VoucherLine beyondLimit = debitLine(QStringLiteral("1002"), QString());
    beyondLimit.debit = Money::fromCents(Money::kMaxAmountCents + 1);
    VoucherLine summaryOnly;
    summaryOnly.summary = QStringLiteral("只有摘要");
    const VoucherLine noAccount = debitLine(QString(), QStringLiteral("5"));
    // validate checks the lines without storing anything. line is the index of the first faulty
    // line, or -1 when the voucher passes. Amounts are cents, so 10 + 20 cents balance 30 exactly.
    // 1,234.5 and 1234.50 are the same 123450 cents. Three debits of 123456789012 cents make
    // 370370367036. Negative amounts balance like positive ones. Blank lines are skipped as gaps.
    struct Case {
        const char *label;
        std::vector<VoucherLine> lines;
        SaveResult expected;
        int line;
    } cases[] = {
        {"balanced with a gap",
         {debitLine("1002", "1,234.5"), empty, creditLine("5001", "1234.50")},
         SaveResult::Saved,
         -1},
        {"binary rounding still balances",
         {debitLine("1002", "0.1"), debitLine("1002", "0.2"), creditLine("5001", "0.3")},
         SaveResult::Saved,
         -1},
        {"summary without amount",
         {debitLine("1002", "5"), summaryOnly},
         SaveResult::MissingAmount,
         1},
        {"both amounts", {both, creditLine("5001", "5")}, SaveResult::BothAmounts, 0},
        {"missing account", {noAccount, creditLine("5001", "5")}, SaveResult::MissingAccount, 0},
        {"quantity not a number", {badQuantity, creditLine("5001", "5")}, SaveResult::BadAmount, 0},
        {"amount beyond the limit",
         {beyondLimit, creditLine("5001", "5")},
         SaveResult::BadAmount,
         0},
        {"billions balance to the cent",
         {debitLine("1002", "1,234,567,890.12"), debitLine("1002", "1,234,567,890.12"),
          debitLine("1002", "1,234,567,890.12"), creditLine("2001", "3,703,703,670.36")},
         SaveResult::Saved,
         -1},
        {"the largest amounts balance",
         {debitLine("1002", "9,999,999,999,999.99"), creditLine("2001", "9999999999999.99")},
         SaveResult::Saved,
         -1},
        {"red-ink reversal",
         {debitLine("1002", "-5"), creditLine("5001", "-5")},
         SaveResult::Saved,
         -1},
        {"unbalanced by a cent",
         {debitLine("1002", "10.01"), creditLine("5001", "10")},
         SaveResult::Unbalanced,
         -1},
        {"first fault wins", {noAccount, both}, SaveResult::MissingAccount, 0},
        {"nothing filled", {empty, empty}, SaveResult::Saved, -1},
    };
    // Each case is checked for both the result and the faulty line's index.
    for (const Case &c : cases) {
        const auto outcome = VoucherStore::validate(c.lines);
        EXPECT_EQ(outcome.result, c.expected) << c.label;
        EXPECT_EQ(outcome.line, c.line) << c.label;
    }
}

TEST_F(VoucherStoreTest, RefusedSaveStoresNothing) {
    Voucher voucher;
    voucher.number = 1;
    voucher.date = QDate(2012, 1, 5);
    voucher.lines = {debitLine("1002", "10"), creditLine("5001", "9")};
    // A debit of 10 against a credit of 9 is refused as unbalanced.
    EXPECT_EQ(store().save(voucher).result, SaveResult::Unbalanced);
    // With the credit at 1000 cents the voucher balances, so only the 2013 date is at fault.
    voucher.lines[1].credit = Money::fromCents(1000);
    voucher.date = QDate(2013, 1, 5);
    EXPECT_EQ(store().save(voucher).result, SaveResult::DateOutsideYear);
    voucher.date = QDate(2012, 1, 5);
    // Back in 2012, the number 0 is the only fault.
    voucher.number = 0;
    EXPECT_EQ(store().save(voucher).result, SaveResult::BadNumber);
    // None of the three refused saves stored a line.
    EXPECT_EQ(lineCount(), 0);
}

TEST_F(VoucherStoreTest, StoresLinesInOrderWithNullForAbsentCodes) {
    Voucher voucher;
    voucher.number = 1;
    // 2012 is a leap year. The stored date is zero-padded, unlike the shown form.
    voucher.date = QDate(2012, 2, 29);
    voucher.attachments = 3;
    VoucherLine project = debitLine(QStringLiteral("1122"), QStringLiteral("1,000.25"),
                                    QStringLiteral("  张三's 货款 "));
    project.mainProjectCode = QStringLiteral(" P01 ");
    project.invoice = QStringLiteral("有");
    // The spaces around the summary and the project code are trimmed on storing. The empty middle
    // line stores no row, so only two rows follow.
    voucher.lines = {project, VoucherLine{},
                     creditLine(QStringLiteral("5001"), QStringLiteral("1000.25"))};
    ASSERT_EQ(store().save(voucher).result, SaveResult::Saved);

    QSqlQuery rows = m_db->exec(QStringLiteral(
        "select 凭证编号, 入账日期, 凭证摘要, 科目编码, 借方金额, 贷方金额, 发票, 主项目编码, "
        "资产编码, 流量编码, 次项目编码, 附件, 制单编号, 记账编号, 审核编号 from 凭证 order by "
        "rowid"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(1).toString(), QStringLiteral("2012-02-29"));
    EXPECT_EQ(rows.value(2).toString(), QStringLiteral("张三's 货款"));
    // 1,000.25 is stored as 100025 cents. The missing credit is stored as 0, not null.
    EXPECT_EQ(rows.value(4).toLongLong(), 100025); // cents
    EXPECT_EQ(rows.value(5).toLongLong(), 0);
    EXPECT_EQ(rows.value(6).toString(), QStringLiteral("有"));
    EXPECT_EQ(rows.value(7).toString(), QStringLiteral("P01"));
    // Asset, flow and second project codes are null, and so are the posting and audit marks.
    for (int column : {8, 9, 10, 13, 14})
        EXPECT_TRUE(rows.value(column).isNull()) << column;
    EXPECT_EQ(rows.value(11).toInt(), 3);
    // The maker mark is the session user's number.
    EXPECT_EQ(rows.value(12).toString(), QStringLiteral("001"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(3).toString(), QStringLiteral("5001"));
    // The second line has no invoice and no project, so both are null.
    EXPECT_TRUE(rows.value(6).isNull());
    EXPECT_TRUE(rows.value(7).isNull());
    EXPECT_FALSE(rows.next());
}

TEST_F(VoucherStoreTest, NumbersRestartEveryMonthAndFollowTheLargest) {
    // An empty month starts at 1.
    EXPECT_EQ(store().nextNumber(1), 1);
    saveSimple(1, QDate(2012, 1, 3));
    saveSimple(2, QDate(2012, 1, 31));
    saveSimple(1, QDate(2012, 2, 1)); // same number, other month
    // January holds 1 and 2, so the next is 3. February holds 1, so the next is 2. March is empty,
    // so the next is 1.
    EXPECT_EQ(store().nextNumber(1), 3);
    EXPECT_EQ(store().nextNumber(2), 2);
    EXPECT_EQ(store().nextNumber(3), 1);

    Voucher duplicate;
    duplicate.number = 2;
    duplicate.date = QDate(2012, 1, 10);
    duplicate.lines = {debitLine("1002", "1"), creditLine("5001", "1")};
    // A number already used in the same month is refused.
    EXPECT_EQ(store().save(duplicate).result, SaveResult::DuplicateNumber);

    store().remove({2, 1});
    // Voucher 2 has been removed, so 1 is the largest and the next is 2.
    EXPECT_EQ(store().nextNumber(1), 2); // the largest was deleted
    saveSimple(5, QDate(2012, 1, 4));
    store().remove({1, 1});
    // With 5 the largest left, the next is 6, although 1 is free again.
    EXPECT_EQ(store().nextNumber(1), 6); // a gap below is not reused
    // February's voucher kept both of its lines.
    EXPECT_EQ(lineCount(QStringLiteral("入账日期 like '2012-02%'")), 2);
}

TEST_F(VoucherStoreTest, BrowsingSkipsGapsWithinTheMonth) {
    // Vouchers 1 to 7 are saved in March and 9 in April, then March's 5 is removed.
    for (int n = 1; n <= 7; ++n)
        saveSimple(n, QDate(2012, 3, n));
    saveSimple(9, QDate(2012, 4, 1));
    store().remove({5, 3});
    VoucherStore s = store();
    // Browsing steps over the removed 5 in both directions.
    EXPECT_EQ(s.previousNumber(6, 3), 4);
    EXPECT_EQ(s.followingNumber(4, 3), 6);
    // There is nothing after the last voucher or before the first.
    EXPECT_EQ(s.followingNumber(7, 3), std::nullopt);
    EXPECT_EQ(s.previousNumber(1, 3), std::nullopt);
    EXPECT_EQ(s.firstNumber(3), 1);
    EXPECT_EQ(s.lastNumber(3), 7);
    // April's only voucher is 9.
    EXPECT_EQ(s.lastNumber(4), 9);
    // A month without vouchers has neither a first nor a last number.
    EXPECT_EQ(s.firstNumber(5), std::nullopt);
}

TEST_F(VoucherStoreTest, PostedOrAuditedVouchersAreNeitherChangedNorDeleted) {
    saveSimple(1, QDate(2012, 1, 5));
    // User 2 acts as a preparer, so only the marks block the change.
    addUser(QStringLiteral("2"), QStringLiteral("会计"), {}, QStringLiteral("制单"));
    actAs(QStringLiteral("2"), QStringLiteral("会计"), Permission::Preparer);
    Voucher changed;
    changed.number = 1;
    changed.date = QDate(2012, 1, 20);
    changed.lines = {debitLine("1001", "30"), debitLine("1002", "20"), creditLine("5001", "50")};
    using Remove = VoucherStore::RemoveResult;
    // Any posting or audit mark blocks both saving and removing. When both marks are set, the
    // audit mark is the one reported.
    const struct {
        const char *marks;
        SaveResult save;
        Remove remove;
    } cases[] = {
        {"记账编号='001', 审核编号=null", SaveResult::Posted, Remove::Posted},
        {"记账编号='001', 审核编号='001'", SaveResult::Audited, Remove::Audited},
        {"记账编号=null, 审核编号='001'", SaveResult::Audited, Remove::Audited},
    };
    for (const auto &c : cases) {
        // The update has no where, so it marks every line.
        m_db->exec(QStringLiteral("update 凭证 set ") + QString::fromUtf8(c.marks));
        EXPECT_EQ(store().save(changed, VoucherKey{1, 1}).result, c.save) << c.marks;
        EXPECT_EQ(store().remove({1, 1}), c.remove) << c.marks;
        // The original two lines stay, with their maker and date.
        EXPECT_EQ(lineCount(QStringLiteral("制单编号='001' and 入账日期='2012-01-05'")), 2)
            << c.marks;
        // Every refusal has a message.
        EXPECT_FALSE(VoucherStore::message(c.save).isEmpty());
    }
    // Removing a voucher that does not exist reports NotFound.
    EXPECT_EQ(store().remove({7, 1}), Remove::NotFound);
}

TEST_F(VoucherStoreTest, ChangeReplacesAllLinesOnceTheMarksAreCancelled) {
    saveSimple(1, QDate(2012, 1, 5));
    // After the change, the new lines carry no marks.
    m_db->exec(QStringLiteral("update 凭证 set 记账编号='', 审核编号=null")); // cancelled
    addUser(QStringLiteral("2"), QStringLiteral("会计"), {}, QStringLiteral("审核"));
    actAs(QStringLiteral("2"), QStringLiteral("会计"), Permission::Auditor);

    Voucher changed;
    changed.number = 1;
    changed.date = QDate(2012, 1, 20);
    changed.lines = {debitLine("1001", "30"), debitLine("1002", "20"), creditLine("5001", "50")};
    ASSERT_EQ(store().save(changed, VoucherKey{1, 1}).result, SaveResult::Saved);
    EXPECT_EQ(lineCount(), 3);
    // The three new lines replace the old two. They are unmarked, their maker is the acting user
    // 2, and they carry the new date.
    EXPECT_EQ(lineCount(QStringLiteral("记账编号 is null and 审核编号 is null and 制单编号='2' "
                                       "and 入账日期='2012-01-20'")),
              3);
}

TEST_F(VoucherStoreTest, FailedChangeLeavesTheOldVoucher) {
    saveSimple(1, QDate(2012, 1, 5), QStringLiteral("77"));
    saveSimple(2, QDate(2012, 1, 6));
    Voucher changed;
    changed.number = 2; // renumbered onto an existing voucher
    changed.date = QDate(2012, 1, 5);
    changed.lines = {debitLine("1001", "1"), creditLine("5001", "1")};
    // Renumbering onto the existing voucher 2 is refused, and the old voucher 1 with its 7700
    // cents stays.
    EXPECT_EQ(store().save(changed, VoucherKey{1, 1}).result, SaveResult::DuplicateNumber);
    EXPECT_EQ(lineCount(QStringLiteral("凭证编号=1 and 借方金额=7700")), 1);

    // A failure while writing the new lines puts the old ones back.
    failInsertsWhere(QStringLiteral("凭证"), QStringLiteral("凭证摘要"), QStringLiteral("坏"));
    changed.number = 1;
    changed.lines = {debitLine("1001", "1"), creditLine("5001", "1", QStringLiteral("坏"))};
    // The failure reaches the caller as DatabaseError.
    EXPECT_THROW(store().save(changed, VoucherKey{1, 1}), DatabaseError);
    EXPECT_EQ(lineCount(QStringLiteral("凭证编号=1")), 2);
    // The old two lines are back, the 7700-cent debit with them.
    EXPECT_EQ(lineCount(QStringLiteral("凭证编号=1 and 借方金额=7700")), 1);
}

TEST_F(VoucherStoreTest, LoadShowsNamesAmountsAndPeople) {
    m_db->exec(QStringLiteral("insert into 资产 (资产编码, 资产名称) values ('A1', '车床')"));
    m_db->exec(QStringLiteral("insert into 项目 (项目编码, 项目名称) values ('P1', '客户''甲')"));
    addUser(QStringLiteral("9"), QStringLiteral("记账员"), {}, QStringLiteral("记账"));
    Voucher voucher;
    voucher.number = 4;
    voucher.date = QDate(2012, 5, 8);
    voucher.attachments = 2;
    VoucherLine asset = debitLine(QStringLiteral("1601"), QStringLiteral("1234567.5"));
    asset.assetCode = QStringLiteral("A1");
    asset.quantityIn = QStringLiteral("2");
    VoucherLine project = creditLine(QStringLiteral("1122"), QStringLiteral("1234567.5"));
    project.mainProjectCode = QStringLiteral("P1");
    voucher.lines = {asset, project};
    ASSERT_EQ(store().save(voucher).result, SaveResult::Saved);
    m_db->exec(QStringLiteral("update 凭证 set 记账编号='9'"));
    // Display for 1122 is set to the main project name.
    m_db->exec(QStringLiteral("update 科目 set 凭证显示='主项目名称' where 科目编码='1122'"));

    // Voucher 4 in May.
    const auto loaded = store().load({4, 5});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->date, QDate(2012, 5, 8));
    EXPECT_EQ(loaded->attachments, 2);
    // The maker is the default user, whose name is 超级管理员.
    EXPECT_EQ(loaded->makerName, QStringLiteral("超级管理员"));
    EXPECT_EQ(loaded->posterName, QStringLiteral("记账员"));
    EXPECT_TRUE(loaded->auditorName.isEmpty());
    ASSERT_EQ(loaded->lines.size(), 2u);
    // 1601 is displayed as the account name, a dash, then its asset's name.
    EXPECT_EQ(loaded->lines[0].accountDisplay, QStringLiteral("固定资产-车床"));
    // 1234567.5 loads as 123456750 cents.
    EXPECT_EQ(loaded->lines[0].debit, Money::fromCents(123456750));
    EXPECT_FALSE(loaded->lines[0].credit);
    EXPECT_EQ(loaded->lines[0].quantityIn, QStringLiteral("2"));
    EXPECT_TRUE(loaded->lines[0].quantityOut.isEmpty());
    EXPECT_EQ(loaded->lines[1].accountDisplay, QStringLiteral("应收账款-客户'甲"));
    EXPECT_EQ(loaded->lines[1].mainProjectName, QStringLiteral("客户'甲"));
    // Voucher 4 does not exist in June.
    EXPECT_FALSE(store().load({4, 6}));
}

TEST(VoucherRowHeight, GrowsTwelvePixelsPerTextLine) {
    // With both texts empty, the height is the base of 24.
    EXPECT_EQ(voucherRowHeight(QString(), QString()), 24);
    EXPECT_EQ(voucherRowHeight(QStringLiteral("一二三四五六七八"), QString()), 24); // 16 bytes
    EXPECT_EQ(voucherRowHeight(QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五"),
                               QString()),
              48); // 50 bytes
    EXPECT_EQ(voucherRowHeight(QString(), QStringLiteral("1234567890123456789")),
              24); // 19 bytes: 2 lines
    // An account text of 43 bytes raises the height one step of 12, to 36.
    EXPECT_EQ(
        voucherRowHeight(QString(), QStringLiteral("应收账款-某某有限责任公司上海分公司第一分部")),
        36);
}

// A cash-flow item belongs on the line that moves cash: on any other line the cash-flow
// statement would count it, and call the cash line's amount unassigned.
TEST_F(VoucherStoreTest, CashFlowItemOnlyOnAccountsThatHaveThem) {
    // Returns a copy of the line with the given cash-flow code.
    const auto withFlow = [](VoucherLine line, const char *item) {
        line.cashFlowCode = QString::fromUtf8(item);
        return line;
    };
    const struct {
        const char *label;
        std::vector<VoucherLine> lines;
        SaveResult expected;
        int line;
    } cases[] = {
        {"item on the sales line",
         {withFlow(debitLine("1002", "1130"), "101"), withFlow(creditLine("5001", "1000"), "101"),
          creditLine("2221", "130")},
         SaveResult::CashFlowNotAllowed,
         1},
        {"item on the tax line only",
         {debitLine("1002", "1130"), creditLine("5001", "1000"),
          withFlow(creditLine(" 2221 ", "130"), " 101 ")},
         SaveResult::CashFlowNotAllowed,
         2},
        {"item on the bank line", // the voucher the window writes
         {withFlow(debitLine("1002", "1130"), "101"), creditLine("5001", "1000"),
          creditLine("2221", "130")},
         SaveResult::Saved,
         -1},
        {"a blank item on the sales line",
         {debitLine("1002", "1130"), withFlow(creditLine("5001", "1130"), " ")},
         SaveResult::Saved,
         -1},
    };
    // Each case gets its own number, so saved vouchers never collide.
    int number = 0;
    for (const auto &c : cases) {
        Voucher voucher;
        voucher.number = ++number;
        voucher.date = QDate(2012, 1, 5);
        voucher.lines = c.lines;
        const int before = lineCount();
        const auto outcome = store().save(voucher);
        EXPECT_EQ(outcome.result, c.expected) << c.label;
        EXPECT_EQ(outcome.line, c.line) << c.label;
        // A refused save must add no lines. Its message names the account code trimmed of spaces,
        // as " 2221 " in the second case shows.
        if (c.expected == SaveResult::Saved)
            continue;
        EXPECT_EQ(lineCount(), before) << c.label;
        EXPECT_EQ(VoucherStore::message(outcome.result, c.lines[c.line]),
                  QStringLiteral("科目 %1 不设流量项目, 不能填流量编码")
                      .arg(c.lines[c.line].accountCode.trimmed()))
            << c.label;
    }

    // A changed voucher with a leftover item on its sales line keeps the lines it had.
    Voucher changed;
    // Voucher 3 was saved by the third case with its bank, sales and tax lines. A change that
    // leaves a cash-flow item on 5001 is refused.
    changed.number = 3;
    changed.date = QDate(2012, 1, 5);
    changed.lines = {withFlow(debitLine("1002", "1130"), "101"),
                     withFlow(creditLine("5001", "1130"), "101")};
    EXPECT_EQ(store().save(changed, VoucherKey{3, 1}).result, SaveResult::CashFlowNotAllowed);
    // Its three old lines stay.
    EXPECT_EQ(lineCount(QStringLiteral("凭证编号=3")), 3);
    // The only flow code stored is on the bank account 1002.
    EXPECT_EQ(lineCount(QStringLiteral("流量编码 is not null and 科目编码<>'1002'")), 0);
}

} // namespace
