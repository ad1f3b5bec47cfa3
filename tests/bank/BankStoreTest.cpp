// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/BankStore.h"
#include "bank/AutoMatch.h"
#include "bank/BankBooks.h"
#include "bank/BankReconciliation.h"
#include "bank/BankStatement.h"
#include "data/OperationLog.h"
#include "exchange/CsvReader.h"
#include "exchange/XlsxWriter.h"
#include "support/TestFiles.h"

#include <QStringEncoder>

namespace {

using bank::BankStore;
using bank::ItemKind;
using bank::Line;

// The bank account that bankBooks posts its lines to.
const QString kAccount = QStringLiteral("1002");

// Proposes a column mapping from the sheet's own titles and reads the statement with it. The
// mapping is handed back when used is given, so tests can inspect or store it.
bank::ParsedStatement parse(const Sheet &sheet, bank::ColumnMapping *used = nullptr) {
    const bank::ColumnMapping mapping = bank::StatementReader::propose(sheet);
    if (used)
        *used = mapping;
    return bank::StatementReader::read(sheet, mapping);
}

class BankStoreTest : public TestBooks {
protected:
    void SetUp() override {
        TestBooks::SetUp();
        bankBooks::books(*m_db);
    }

    // Imports the bankBooks statement for kAccount. The mapping is passed as text together with
    // the titles it refers to, and the import stores it with the account's settings.
    bank::ImportOutcome importStatement() {
        const Sheet sheet = CsvReader::parse(bankBooks::statementCsv());
        bank::ColumnMapping mapping;
        const bank::ParsedStatement parsed = parse(sheet, &mapping);
        EXPECT_TRUE(parsed.errors.isEmpty()) << parsed.errors.join(QStringLiteral("; "));
        return BankStore(*m_db, m_session)
            .importStatement(kAccount, parsed.lines,
                             bank::StatementReader::mappingText(
                                 mapping, bank::StatementReader::titles(sheet, mapping)));
    }

    BankStore::Lines lines() { return BankStore(*m_db, m_session).lines(kAccount); }

    // Returns the first bank line on that date. If there is none, it records a failure and returns
    // the first bank line, so the test continues with a wrong line.
    const Line &bankLine(const BankStore::Lines &all, const QDate &date) {
        for (const Line &line : all.bank) {
            if (line.date == date)
                return line;
        }
        ADD_FAILURE() << "no bank line on " << date.toString(Qt::ISODate);
        return all.bank.front();
    }
    // Same as bankLine, but looks up a book line by its exact summary.
    const Line &bookLine(const BankStore::Lines &all, const QString &summary) {
        for (const Line &line : all.book) {
            if (line.summary == summary)
                return line;
        }
        ADD_FAILURE() << "no book line " << summary;
        return all.book.front();
    }

    // Computes the reconciliation of kAccount as at the date, from a new store over the current
    // database.
    bank::Reconciliation at(const QDate &date) {
        BankStore store(*m_db, m_session);
        return bank::BankReconciliation::compute(store, kAccount, date);
    }
};

TEST(BankStatementTest, FindsTheTitlesOnTheThirdRowAndReadsInAndOutColumns) {
    const Sheet sheet = CsvReader::parse(bankBooks::statementCsv());
    bank::ColumnMapping mapping;
    const bank::ParsedStatement parsed = parse(sheet, &mapping);
    // The header row index counts from 0, so 2 is the third row, after the two title lines.
    EXPECT_EQ(mapping.headerRow, 2);
    // The bank's credit column is money in (收入) and its debit column is money out (支出): the bank's
    // terms are the reverse of the books'.
    EXPECT_EQ(
        bank::StatementReader::mappingText(mapping, bank::StatementReader::titles(sheet, mapping)),
        QStringLiteral("日期=交易日期,摘要=摘要,结算号=票据号,收入=贷方发生额,"
                       "支出=借方发生额,余额=余额"));
    ASSERT_TRUE(parsed.errors.isEmpty()) << parsed.errors.join(QStringLiteral("; "));
    ASSERT_EQ(parsed.lines.size(), 9u); // the totals row is passed over
    EXPECT_EQ(parsed.lines[0].in, money(20000));
    EXPECT_EQ(parsed.lines[1].out, money(5000));
    EXPECT_EQ(parsed.lines[1].reference, QStringLiteral("1001"));
    EXPECT_EQ(parsed.lines[1].balance, money(115000));
    // Each balance follows from the one before: 100000 + 20000 = 120000, then 120000 − 5000 =
    // 115000, and so on down to 115380.
    EXPECT_TRUE(bank::balanceBreaks(parsed.lines, money(100000)).isEmpty());
}

// One signed amount column: a positive amount becomes money in and a negative one money out. Dates
// are read both as 2012/01/05 and as 20120112, and the quoted "20,000.00" drops its thousands
// separator.
TEST(BankStatementTest, ReadsOneSignedAmountColumn) {
    const Sheet sheet =
        CsvReader::parse(QStringLiteral("记账日期,交易金额,账户余额,对方户名,用途\n"
                                        "2012/01/05,\"20,000.00\",\"120,000.00\",甲公司,货款\n"
                                        "20120112,-5000,115000,乙公司,付款\n"));
    const bank::ParsedStatement parsed = parse(sheet);
    ASSERT_TRUE(parsed.errors.isEmpty()) << parsed.errors.join(QStringLiteral("; "));
    ASSERT_EQ(parsed.lines.size(), 2u);
    EXPECT_EQ(parsed.lines[0].date, QDate(2012, 1, 5));
    EXPECT_EQ(parsed.lines[0].in, money(20000));
    EXPECT_EQ(parsed.lines[1].out, money(5000));
    // The summary is taken from 用途.
    EXPECT_EQ(parsed.lines[1].summary, QStringLiteral("付款"));
}

// From 1100, the line paying out 30 should leave 1070, but it shows 1080. That line is sheet row 3
// (the titles are row 1), and the break names it with the expected 1,070.00. The next line follows
// from the 1080 it was given (1080 − 20 = 1060), so there is only one break.
TEST(BankStatementTest, NamesALineWhoseBalanceDoesNotFollow) {
    const Sheet sheet = CsvReader::parse(QStringLiteral("日期,收入,支出,余额\n"
                                                        "2012-01-05,100,,1100\n"
                                                        "2012-01-06,,30,1080\n"
                                                        "2012-01-07,,20,1060\n"));
    const QStringList breaks = bank::balanceBreaks(parse(sheet).lines, money(1000));
    ASSERT_EQ(breaks.size(), 1);
    EXPECT_TRUE(breaks[0].startsWith(QStringLiteral("第 3 行"))) << breaks[0];
    EXPECT_TRUE(breaks[0].contains(QStringLiteral("1,070.00"))) << breaks[0];
}

TEST(BankStatementTest, TheOperatorsColumnsWin) {
    const Sheet sheet = CsvReader::parse(QStringLiteral("日期,入账,出账,说明\n"
                                                        "2012-01-05,100,,到账\n"));
    bank::ColumnMapping mapping = bank::StatementReader::propose(sheet);
    // A negative header row means none was found. The test then sets row 0 by hand, as an operator
    // would.
    EXPECT_LT(mapping.headerRow, 0); // neither title names an amount
    mapping.headerRow = 0;
    const QStringList titles = bank::StatementReader::titles(sheet, mapping);
    // apply returns an empty string when every field=title pair was taken. It returns a message
    // for a title that is not on the sheet (没有) or a field it does not know (借贷).
    EXPECT_EQ(bank::StatementReader::apply(
                  QStringLiteral("日期=日期,收入=入账,支出=出账,摘要=说明"), titles, mapping),
              QString());
    const bank::ParsedStatement parsed = bank::StatementReader::read(sheet, mapping);
    ASSERT_EQ(parsed.lines.size(), 1u);
    EXPECT_EQ(parsed.lines[0].in, money(100));
    EXPECT_EQ(parsed.lines[0].summary, QStringLiteral("到账"));
    EXPECT_FALSE(
        bank::StatementReader::apply(QStringLiteral("收入=没有"), titles, mapping).isEmpty());
    EXPECT_FALSE(
        bank::StatementReader::apply(QStringLiteral("借贷=入账"), titles, mapping).isEmpty());
}

// Each item is {day, amount, reference}, bank lines first, then book lines, with a tolerance of 3
// days. Pairs are (bank index, book index): bank day 15 goes to book index 1 (day 15) and bank day
// 18 to book index 0 (day 17).
TEST(AutoMatchTest, TheClosestDateWinsAndTiesAreLeft) {
    using bank::MatchItem;
    // Two payments of 800 on nearby dates, each matched to its nearest.
    auto pairs = bank::autoMatch({{15, -800, 0}, {18, -800, 0}}, {{17, -800, 0}, {15, -800, 0}}, 3);
    // Sorted, so the comparison does not depend on the order in which pairs are returned.
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}));
    // A bank line halfway between two book lines: left for the operator.
    EXPECT_TRUE(bank::autoMatch({{16, -800, 0}}, {{15, -800, 0}, {17, -800, 0}}, 3).empty());
    // Beyond the tolerance, of the other direction, or of another reference: none.
    EXPECT_TRUE(bank::autoMatch({{20, -800, 0}}, {{15, -800, 0}}, 3).empty());
    EXPECT_TRUE(bank::autoMatch({{15, 800, 0}}, {{15, -800, 0}}, 3).empty());
    EXPECT_TRUE(bank::autoMatch({{15, -800, 1}}, {{15, -800, 2}}, 3).empty());
    // Reference 0 does not prevent a match with reference 1, while two different non-zero
    // references do.
    EXPECT_EQ(bank::autoMatch({{15, -800, 1}}, {{15, -800, 0}}, 3).size(), 1u);
}

TEST_F(BankStoreTest, ImportingTheSameStatementTwiceAddsNothing) {
    const bank::ImportOutcome first = importStatement();
    ASSERT_TRUE(first.ok()) << first.errors.join(QStringLiteral("; "));
    EXPECT_EQ(first.added, 9);
    EXPECT_TRUE(first.breaks.isEmpty()) << first.breaks.join(QStringLiteral("; "));
    const bank::ImportOutcome second = importStatement();
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.skipped, 9);
    EXPECT_EQ(lines().bank.size(), 9u);
    // The opening balance came from the first line's balance, the mapping was kept.
    const auto settings = BankStore(*m_db, m_session).settings(kAccount);
    // 100000 is the first line's balance of 120000 minus its 20000 in.
    EXPECT_EQ(settings->openingBalance, money(100000));
    EXPECT_TRUE(settings->mapping.contains(QStringLiteral("收入=贷方发生额")));
}

// The five pairs are 1-05, 1-12 with the 1-10 cheque (2 days), the two 800s, and 2-01 with the
// 1-31 deposit (1 day).
TEST_F(BankStoreTest, AutoMatchPairsSameAmountsWithinThreeDays) {
    importStatement();
    EXPECT_EQ(BankStore(*m_db, m_session).autoMatch(kAccount), 5);
    const BankStore::Lines all = lines();
    EXPECT_EQ(bankLine(all, QDate(2012, 1, 5)).match,
              bookLine(all, QStringLiteral("收货款")).match);
    EXPECT_EQ(bankLine(all, QDate(2012, 1, 12)).match,
              bookLine(all, QStringLiteral("付货款 支票号 1001")).match);
    // The two payments of 800: 1-15 with 1-15, 1-18 with 1-17.
    const int first = bankLine(all, QDate(2012, 1, 15)).match;
    const int second = bankLine(all, QDate(2012, 1, 18)).match;
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    for (const Line &line : all.book) {
        if (line.summary == QStringLiteral("付运费")) {
            EXPECT_EQ(line.match, line.date.day() == 15 ? first : second);
        }
    }
    EXPECT_NE(bankLine(all, QDate(2012, 2, 1)).match, 0);  // the deposit in transit
    EXPECT_EQ(bankLine(all, QDate(2012, 1, 20)).match, 0); // split in the books
    EXPECT_EQ(bankLine(all, QDate(2012, 2, 15)).match, 0); // presented 18 days later
    EXPECT_EQ(bankLine(all, QDate(2012, 1, 31)).match, 0); // booked 10 days later
    // A second run finds nothing more.
    EXPECT_EQ(BankStore(*m_db, m_session).autoMatch(kAccount), 0);
    // One automatic-matching log entry must name voucher 1 月 2 号. The log's chain must still check
    // out after the bank writes.
    bool logged = false;
    for (const OperationLogEntry &entry : OperationLog::entries(*m_db))
        logged = logged || (entry.action == QStringLiteral("银行自动对账") &&
                            entry.content.contains(QStringLiteral("凭证 1 月 2 号")));
    EXPECT_TRUE(logged);
    EXPECT_TRUE(OperationLog::chainProblems(*m_db).isEmpty());
}

TEST_F(BankStoreTest, TheStatementAgreesWithHandFigures) {
    importStatement();
    BankStore store(*m_db, m_session);
    store.autoMatch(kAccount);
    // January before the manual matches: the split deposit is unreconciled on both sides.
    bank::Reconciliation january = at(QDate(2012, 1, 31));
    EXPECT_EQ(january.bookBalance, money(115400));
    EXPECT_EQ(january.bankBalance, money(118350));
    EXPECT_EQ(january.total(ItemKind::BankReceived), money(5000));
    EXPECT_EQ(january.total(ItemKind::BankPaid), money(50));
    EXPECT_EQ(january.total(ItemKind::BookReceived), money(9000));
    EXPECT_EQ(january.total(ItemKind::BookPaid), money(7000));
    EXPECT_TRUE(january.agrees()) << january.verdict();

    BankStore::Lines all = lines();
    const QString split = bankLine(all, QDate(2012, 1, 20)).key();
    const QString a = bookLine(all, QStringLiteral("收货款 甲")).key();
    const QString b = bookLine(all, QStringLiteral("收货款 乙")).key();
    // 3000 against 5000 is refused. The full split is accepted, and offering it again is refused
    // because its lines are already in a match.
    EXPECT_TRUE(store.matchManually(kAccount, {split}, {a}).contains(QStringLiteral("合计不等")));
    EXPECT_EQ(store.matchManually(kAccount, {split}, {a, b}), QString());
    EXPECT_TRUE(store.matchManually(kAccount, {split}, {a, b}).contains(QStringLiteral("已在")));
    // Matches across months: the 1002 cheque with the 2-15 bank line, and the 1-31 charge with the
    // books' 2-10 entry.
    EXPECT_EQ(store.matchManually(kAccount, {bankLine(all, QDate(2012, 2, 15)).key()},
                                  {bookLine(all, QStringLiteral("付材料款 支票号 1002")).key()}),
              QString());
    EXPECT_EQ(store.matchManually(kAccount, {bankLine(all, QDate(2012, 1, 31)).key()},
                                  {bookLine(all, QStringLiteral("付一月手续费")).key()}),
              QString());

    january = at(QDate(2012, 1, 31));
    EXPECT_EQ(january.total(ItemKind::BankReceived), Money());
    // The charge still counts at 1-31, because its book line is dated 2-10.
    EXPECT_EQ(january.total(ItemKind::BankPaid), money(50)); // booked in February
    EXPECT_EQ(january.total(ItemKind::BookReceived), money(4000));
    EXPECT_EQ(january.total(ItemKind::BookPaid), money(7000)); // presented in February
    // Book 115400 − 50 = 115350. Bank 118350 + 4000 − 7000 = 115350.
    EXPECT_EQ(january.adjustedBook(), money(115350));
    EXPECT_EQ(january.adjustedBank(), money(115350));
    EXPECT_TRUE(january.agrees());

    // February: the books are 115400 − 50 = 115350 and the bank is 115380. Only the 30 of interest
    // is left, and 115350 + 30 = 115380.
    const bank::Reconciliation february = at(QDate(2012, 2, 29));
    EXPECT_EQ(february.bookBalance, money(115350));
    EXPECT_EQ(february.bankBalance, money(115380));
    ASSERT_EQ(february.items[std::size_t(ItemKind::BankReceived)].size(), 1u);
    EXPECT_EQ(february.items[std::size_t(ItemKind::BankReceived)][0].summary,
              QStringLiteral("利息"));
    EXPECT_TRUE(february.items[std::size_t(ItemKind::BookPaid)].empty());
    EXPECT_TRUE(february.agrees()) << february.verdict();

    const ReportDocument document =
        bank::BankReconciliation::document(february, QStringLiteral("测试公司"));
    EXPECT_EQ(document.title, QStringLiteral("银行存款余额调节表"));
    // Row 3 of the report shows the adjusted balance for both sides.
    EXPECT_EQ(document.rows[3],
              (QStringList{QStringLiteral("调节后的存款余额"), QStringLiteral("115,380.00"),
                           QStringLiteral("调节后的存款余额"), QStringLiteral("115,380.00")}));
}

TEST_F(BankStoreTest, AnUnknownItemLeavesADifferenceNamed) {
    importStatement();
    // The bank's opening balance typed wrong by 100.
    BankStore(*m_db, m_session).setOpening(kAccount, money(100100), {}, false);
    const bank::Reconciliation january = at(QDate(2012, 1, 31));
    EXPECT_FALSE(january.agrees());
    EXPECT_EQ(january.difference(), money(-100));
    EXPECT_TRUE(january.verdict().contains(QStringLiteral("差额 -100.00"))) << january.verdict();
    ASSERT_EQ(january.notes.size(), 1);
    EXPECT_TRUE(january.notes[0].contains(QStringLiteral("118,350.00"))) << january.notes[0];
}

TEST_F(BankStoreTest, UndoTakesAMatchApart) {
    importStatement();
    BankStore store(*m_db, m_session);
    store.autoMatch(kAccount);
    const int match = bankLine(lines(), QDate(2012, 1, 5)).match;
    ASSERT_NE(match, 0);
    // The first undo removes the match. Undoing the same match again returns false.
    EXPECT_TRUE(store.undoMatch(kAccount, match));
    EXPECT_FALSE(store.undoMatch(kAccount, match));
    const BankStore::Lines all = lines();
    EXPECT_EQ(bankLine(all, QDate(2012, 1, 5)).match, 0);
    EXPECT_EQ(bookLine(all, QStringLiteral("收货款")).match, 0);
    // After the one manual undo, four automatic matches remain to undo. A new automatic run then
    // finds all five again.
    EXPECT_EQ(store.undoAll(kAccount, true), 4);
    EXPECT_EQ(store.autoMatch(kAccount), 5);
    bool logged = false;
    for (const OperationLogEntry &entry : OperationLog::entries(*m_db))
        logged = logged || entry.action == QStringLiteral("取消银行对账");
    EXPECT_TRUE(logged);
}

TEST_F(BankStoreTest, AMatchOfAChangedVoucherLineNoLongerCounts) {
    importStatement();
    BankStore store(*m_db, m_session);
    store.autoMatch(kAccount);
    // Saving a voucher writes its lines anew: the match follows the line, not its rowid.
    m_db->exec(QStringLiteral("update 凭证 set rowid=rowid+1000 where 凭证摘要='收货款'"));
    EXPECT_NE(bankLine(lines(), QDate(2012, 1, 5)).match, 0);
    // Changing the amount of the 收货款 lines breaks their match. The match no longer counts and is
    // reported as stale, naming 凭证 1 月 1 号.
    m_db->exec(QStringLiteral("update 凭证 set 借方金额=2000100 where 凭证摘要='收货款'"));
    const BankStore::Lines all = lines();
    EXPECT_EQ(bankLine(all, QDate(2012, 1, 5)).match, 0);
    ASSERT_EQ(all.staleMatches.size(), 1);
    EXPECT_TRUE(all.staleMatches[0].contains(QStringLiteral("凭证 1 月 1 号")))
        << all.staleMatches[0];
    // The next matching removes the stale match, with its entry in the log.
    EXPECT_EQ(store.autoMatch(kAccount), 0);
    EXPECT_TRUE(lines().staleMatches.isEmpty());
    EXPECT_TRUE(
        OperationLog::entries(*m_db).back().content.contains(QStringLiteral("失效的对账 1 组")));
}

TEST_F(BankStoreTest, ItemsCarriedInReconcileFromTheFirstMonth) {
    BankStore store(*m_db, m_session);
    // A cheque of last December the bank pays on January 3rd; interest the bank booked on
    // December 31st that the books take in on January 5th.
    store.setOpening(
        kAccount, money(103010),
        {{ItemKind::BookPaid, QDate(2011, 12, 28), QStringLiteral("支票"), QStringLiteral("0999"),
          money(3000)},
         {ItemKind::BankReceived, QDate(2011, 12, 31), QStringLiteral("利息"), {}, money(10)}},
        true);
    const bank::Reconciliation start = at(QDate(2012, 1, 1));
    EXPECT_EQ(start.bookBalance, money(100000));
    EXPECT_EQ(start.adjustedBook(), money(100010));
    EXPECT_EQ(start.adjustedBank(), money(100010));
    EXPECT_TRUE(start.agrees()) << start.verdict();
    const Sheet sheet = CsvReader::parse(QStringLiteral("日期,摘要,结算号,收入,支出,余额\n"
                                                        "2012-01-03,支票,0999,,3000,100010\n"));
    // 103010 − 3000 = 100010, so the imported line's balance follows the opening and there are no
    // breaks.
    ASSERT_TRUE(store.importStatement(kAccount, parse(sheet).lines, QString()).breaks.isEmpty());
    const BankStore::Lines all = lines();
    QString chequeItem;
    // Opening items appear among the book lines with source Opening, and their keys start with O.
    for (const Line &line : all.book) {
        if (line.source == bank::Source::Opening)
            chequeItem = line.key();
    }
    ASSERT_TRUE(chequeItem.startsWith(QLatin1Char('O')));
    EXPECT_EQ(store.matchManually(kAccount, {bankLine(all, QDate(2012, 1, 3)).key()}, {chequeItem}),
              QString());
    const bank::Reconciliation third = at(QDate(2012, 1, 3));
    // Once the cheque item is matched to the 1-03 bank line it is no longer outstanding. Only the
    // 10 of interest remains.
    EXPECT_TRUE(third.items[std::size_t(ItemKind::BookPaid)].empty());
    EXPECT_EQ(third.total(ItemKind::BankReceived), money(10));
    EXPECT_TRUE(third.agrees()) << third.verdict();
}

TEST_F(BankStoreTest, ReadsTheShapesBanksExport) {
    // One signed column in a workbook.
    Sheet workbook;
    workbook.addRow({QStringLiteral("交易日期"), QStringLiteral("摘要"), QStringLiteral("金额"),
                     QStringLiteral("余额")});
    workbook.addRow({QStringLiteral("2012-01-05"), QStringLiteral("货款"), QStringLiteral("20000"),
                     QStringLiteral("120000")});
    workbook.addRow({QStringLiteral("2012-01-12"), QStringLiteral("支票"), QStringLiteral("-5000"),
                     QStringLiteral("115000")});
    // Number column kinds make the workbook store the amounts as numbers rather than text. The
    // signed -5000 must still read as money out.
    workbook.columnKinds = {ColumnKind::Text, ColumnKind::Text, ColumnKind::Number,
                            ColumnKind::Number};
    const QString xlsx = m_dir.filePath(QStringLiteral("对账单.xlsx"));
    ASSERT_EQ(XlsxWriter::write(workbook, xlsx), QString());
    const SheetReadResult readXlsx = CsvReader::readAny(xlsx);
    ASSERT_TRUE(readXlsx.sheet) << readXlsx.error;
    const bank::ParsedStatement fromXlsx = parse(*readXlsx.sheet);
    ASSERT_EQ(fromXlsx.lines.size(), 2u);
    EXPECT_EQ(fromXlsx.lines[1].out, money(5000));
    EXPECT_EQ(fromXlsx.lines[1].balance, money(115000));

    // GBK CSV, as Excel on Chinese Windows saves it.
    QStringEncoder gbk("GB18030");
    const QString csv = writeTestFile(m_dir.path(), QStringLiteral("gbk.csv"),
                                      gbk.encode(bankBooks::statementCsv()));
    const SheetReadResult readCsv = CsvReader::readAny(csv);
    ASSERT_TRUE(readCsv.sheet) << readCsv.error;
    const bank::ParsedStatement fromCsv = parse(*readCsv.sheet);
    ASSERT_EQ(fromCsv.lines.size(), 9u);
    EXPECT_EQ(fromCsv.lines[5].summary, QStringLiteral("手续费"));
}

} // namespace
