#include "data/Database.h"
#include "data/Schema.h"
#include "exchange/XlsxReader.h"
#include "mainwindow/MainWindow.h"
#include "masterdata/MasterDataWidget.h"
#include "masterdata/OpeningBalancesWindow.h"
#include "periodend/PeriodClosing.h"
#include "periodend/YearEndExportWindow.h"
#include "periodend/YearEndTotals.h"
#include "support/RecordingFileDialogs.h"
#include "support/TestBooks.h"
#include "data/Formatting.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

namespace {

class YearEndExportTest : public TestBooks {
protected:
    static QVariant code(const char *v) {
        return v ? QVariant(QString::fromUtf8(v)) : Database::textOrNull(QString());
    }
    void total(int period, const char *account, const char *asset, const char *main,
               const char *secondary, double debit, double credit, double in = 0, double out = 0) {
        m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 资产编码, 主项目编码, "
                                  "次项目编码, 借方合计, 贷方合计, 入库合计, 出库合计) "
                                  "values (?,?,?,?,?,?,?,?,?)"),
                   {period, code(account), code(asset), code(main), code(secondary),
                    centsOf(debit), centsOf(credit), in, out});
    }
    void line(const char *date, const char *account, double debit, double credit,
              const char *asset = nullptr, const char *main = nullptr,
              const char *secondary = nullptr, double in = 0) {
        m_db->exec(
            QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 科目编码, 借方金额, 贷方金额, "
                           "入库, 出库, 资产编码, 主项目编码, 次项目编码) "
                           "values (1,?,?,?,?,?,0,?,?,?)"),
            {QString::fromUtf8(date), QString::fromUtf8(account), centsOf(debit), centsOf(credit), in,
             code(asset),
             code(main), code(secondary)});
    }
    QStringList totals() {
        QStringList out;
        for (const YearEndTotals::Row &row : YearEndTotals(*m_db, 2012).rows())
            out << YearEndTotals::cells(row).join(QLatin1Char('|'));
        return out;
    }
    // A year of books: opening balances, two closed months, a month left open and
    // December's vouchers.
    void yearOfBooks() {
        total(0, "1001", nullptr, nullptr, nullptr, 1000, 0);
        total(0, "1122", nullptr, "P1", nullptr, 300, 0);
        total(0, "1601", "A1", nullptr, nullptr, 5000, 0);
        total(0, "4001", nullptr, nullptr, nullptr, 0, 6300);
        total(1, "1001", nullptr, nullptr, nullptr, 0.1, 50);
        total(1, "1122", nullptr, "P1", nullptr, 0.2, 0);
        total(11, "1405", nullptr, nullptr, nullptr, 70, 0, 7, 0);
        total(11, "1601", "", nullptr, nullptr, 1, 0); // an empty text counts as no asset
        line("2012-10-10", "1001", 999, 0);            // October is not closed: not in the totals
        line("2012-12-03", "1001", 20, 0);
        line("2012-12-04", "1001", 5, 0);
        line("2012-12-05", "1122", 0, 8, nullptr, "P1", "S1");
        line("2012-12-06", "1405", 0, 30, nullptr, nullptr, nullptr, 0);
        line("2012-12-07", "1601", 100, 0, "A1");
        line("2012-12-08", "1002", 9, 0, ""); // empty-text code: in no closing pattern
    }
    static QAction *tool(QWidget &window, const char *caption) {
        for (QAction *action : window.findChild<QToolBar *>(QStringLiteral("工具条1"))->actions())
            if (action->text() == QString::fromUtf8(caption))
                return action;
        return nullptr;
    }

    RecordingFileDialogs m_dialogs;
};

TEST_F(YearEndExportTest, PeriodsZeroToElevenPlusTheVouchersOfDecember) {
    yearOfBooks();
    EXPECT_FALSE(YearEndTotals(*m_db, 2012).periodTwelveClosed());
    // One net balance per group on its side, with its net stock.
    EXPECT_EQ(totals(), (QStringList{
                            "1001||||975.10|0.00|0|0",
                            "1122|P1|||300.20|0.00|0|0",
                            "1122|P1|S1||0.00|8.00|0|0",
                            "1405||||40.00|0.00|7|0",
                            "1601||||1.00|0.00|0|0",
                            "1601|||A1|5,100.00|0.00|0|0",
                            "4001||||0.00|6,300.00|0|0",
                        }));
    EXPECT_TRUE(YearEndTotals(*m_db, 2012).coverage().contains(QStringLiteral("12 月尚未结账")));
}

TEST_F(YearEndExportTest, SettledGroupsAndCarriedForwardIncomeDropOut) {
    total(0, "1001", nullptr, nullptr, nullptr, 500, 0);
    total(1, "5001", nullptr, nullptr, nullptr, 550, 550); // income carried forward
    total(1, "1001", nullptr, nullptr, nullptr, 0, 500);   // cash spent to nothing
    total(1, "1405", nullptr, nullptr, nullptr, 0, 0, 5, 2); // stock left, no value
    total(1, "2202", nullptr, nullptr, nullptr, 80, 30);     // a debit balance on a liability
    EXPECT_EQ(totals(), (QStringList{"1405||||0.00|0.00|3|0", "2202||||50.00|0.00|0|0"}));
}

TEST_F(YearEndExportTest, AClosedPeriodTwelveIsTakenFromThePeriodTotals) {
    yearOfBooks();
    total(12, "1001", nullptr, nullptr, nullptr, 1, 0);
    EXPECT_TRUE(YearEndTotals(*m_db, 2012).periodTwelveClosed());
    EXPECT_EQ(totals(), (QStringList{
                            "1001||||951.10|0.00|0|0",
                            "1122|P1|||300.20|0.00|0|0",
                            "1405||||70.00|0.00|7|0",
                            "1601||||1.00|0.00|0|0",
                            "1601|||A1|5,000.00|0.00|0|0",
                            "4001||||0.00|6,300.00|0|0",
                        }));
    EXPECT_TRUE(YearEndTotals(*m_db, 2012).coverage().contains(QStringLiteral("全年已结账")));
    m_db->exec(QStringLiteral("delete from 结账"));
    m_db->exec(QStringLiteral("delete from 凭证"));
    EXPECT_TRUE(totals().isEmpty());
}

// December's vouchers are grouped exactly as closing would write them.
TEST_F(YearEndExportTest, DecemberMatchesWhatClosingWouldWrite) {
    yearOfBooks();
    const QStringList before = totals();
    // Closing refuses period 12; write its rows as closing groups them, through the same select.
    m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 资产编码, 主项目编码, "
                              "次项目编码, 借方合计, 贷方合计, 入库合计, 出库合计) select 12, 合计.* "
                              "from (") +
                   PeriodClosing::groupedVoucherTotalsSql() + QStringLiteral(") 合计"),
               {QStringLiteral("2012-12-01"), QStringLiteral("2012-12-31")});
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 结账 where 结账期间=12")).toInt(),
              4);
    EXPECT_EQ(totals(), before);
}

// Amounts carry separators and two decimals; a large one widens its column to show whole.
TEST_F(YearEndExportTest, LargeAmountsShowWhole) {
    total(0, "1002", nullptr, nullptr, nullptr, 123456789012.34, 0);
    total(0, "3001", nullptr, nullptr, nullptr, 0, 123456789012.34);
    YearEndExportWindow window(*m_db, m_session, m_messages, m_dialogs);
    ASSERT_EQ(window.gridRowCount(), 1 + 2);
    EXPECT_EQ(window.cellText(1, 5), QStringLiteral("123,456,789,012.34"));
    EXPECT_EQ(window.cellText(2, 6), QStringLiteral("123,456,789,012.34"));
    const auto *table = window.findChild<QTableWidget *>(QStringLiteral("高级表格1"));
    const QFontMetrics metrics(table->font());
    for (int column : {5, 6})
        EXPECT_GT(table->columnWidth(column),
                  metrics.horizontalAdvance(QStringLiteral("123,456,789,012.34")))
            << column;
}

TEST_F(YearEndExportTest, WindowShowsTheTotalsAndExportsTheStatedColumns) {
    yearOfBooks();
    YearEndExportWindow window(*m_db, m_session, m_messages, m_dialogs);
    EXPECT_EQ(window.objectName(), QStringLiteral("年末数据导出"));
    EXPECT_EQ(tool(window, "导出")->toolTip(), QStringLiteral("导出excel"));
    QStringList titles;
    for (int column = 0; column <= 8; ++column)
        titles << window.cellText(0, column);
    EXPECT_EQ(titles, (QStringList{"", "科目编码", "主项目编码", "次项目编码", "资产编码",
                                   "借方合计", "贷方合计", "入库合计", "出库合计"}));
    ASSERT_EQ(window.gridRowCount(), 1 + 7);
    QStringList third;
    for (int column = 0; column <= 8; ++column)
        third << window.cellText(3, column);
    EXPECT_EQ(third, (QStringList{"", "1122", "P1", "S1", "", "0.00", "8.00", "0", "0"}));

    const QString path = m_dir.filePath(QStringLiteral("年末.xlsx"));
    m_dialogs.answerNext(path);
    m_messages.answerNext(false);
    tool(window, "导出")->trigger();
    const SheetReadResult read = XlsxReader().readFile(path);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    ASSERT_EQ(read.sheet->rowCount(), 8);
    // The totals (columns 5–8) are number cells: they read back as plain numbers.
    const auto asRead = [&](int r, int column) {
        const QString shown = window.cellText(r, column);
        return r > 0 && column >= 5 ? formatting::plainNumber(*formatting::parseNumber(shown))
                                    : shown;
    };
    for (int r = 0; r < 8; ++r) {
        for (int column = 1; column <= 8; ++column)
            EXPECT_EQ(read.sheet->cell(r, column - 1), asRead(r, column)) << r;
        EXPECT_EQ(read.sheet->cell(r, 8), QString());
    }
    EXPECT_TRUE(m_db->exists(QStringLiteral("select 1 from 凭证 where 入账日期='2012-12-03'")))
        << "read-only";

    // Nothing to show: the title row alone.
    m_db->exec(QStringLiteral("delete from 结账"));
    m_db->exec(QStringLiteral("delete from 凭证"));
    YearEndExportWindow empty(*m_db, m_session, m_messages, m_dialogs);
    EXPECT_EQ(empty.gridRowCount(), 1);
    m_dialogs.answerNext(path);
    m_messages.answerNext(false);
    tool(empty, "导出")->trigger();
    const SheetReadResult titleOnly = XlsxReader().readFile(path);
    ASSERT_TRUE(titleOnly.sheet);
    EXPECT_EQ(titleOnly.sheet->rowCount(), 1);
    EXPECT_EQ(titleOnly.sheet->cell(0, 3), QStringLiteral("资产编码"));
}

// Exported here and imported into a new account set's 期初, the year's totals become its
// opening balances.
TEST_F(YearEndExportTest, RoundTripIntoANewAccountSetsOpeningBalances) {
    yearOfBooks();
    const QString path = m_dir.filePath(QStringLiteral("2012年末.xlsx"));
    {
        YearEndExportWindow window(*m_db, m_session, m_messages, m_dialogs);
        m_dialogs.answerNext(path);
        m_messages.answerNext(false);
        tool(window, "导出")->trigger();
    }
    const QStringList expected = totals();

    std::unique_ptr<Database> next = schema::openAccountSet(
        createAccountSet(QStringLiteral("2013账套"), QStringLiteral("y2013"), 2013));
    OpeningBalancesWindow opening(*next, m_messages, m_dialogs);
    m_dialogs.answerNext(path);
    tool(opening, "导入")->trigger();
    ASSERT_EQ(opening.grid()->gridRowCount(), 1 + expected.size());
    EXPECT_EQ(opening.grid()->cellText(3, 2), QString()); // no asset: 1122 P1 S1
    EXPECT_EQ(opening.grid()->cellText(3, 3), QStringLiteral("P1"));
    EXPECT_EQ(opening.grid()->cellText(3, 4), QStringLiteral("S1"));
    tool(opening, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕"));

    QStringList carried;
    for (const YearEndTotals::Row &row : YearEndTotals(*next, 2013).rows())
        carried << YearEndTotals::cells(row).join(QLatin1Char('|'));
    EXPECT_EQ(carried, expected);
    EXPECT_EQ(next->scalar(QStringLiteral("select count(*) from 结账 where 结账期间<>0")).toInt(),
              0);
    EXPECT_TRUE(next->exists(QStringLiteral(
        "select 1 from 结账 where 结账期间=0 and 科目编码='1601' and 资产编码='A1' and "
        "主项目编码 is null and 次项目编码 is null and 借方合计=510000")));
}

// The main window opens both windows.
TEST_F(YearEndExportTest, MainWindowOpensTheYearEndExportAndTheOpeningBalances) {
    yearOfBooks();
    MainWindow main(m_session, *m_db, *m_index, m_messages);
    QStringList opened;
    // Closes the window the next click opens (modal, a child of the main window) once shown.
    const auto closeNextModal = [&] {
        auto *timer = new QTimer(&main);
        QObject::connect(timer, &QTimer::timeout, &main, [&main, &opened, timer] {
            for (QDialog *dialog : main.findChildren<QDialog *>()) {
                if (dialog->isVisible()) {
                    opened << dialog->objectName();
                    dialog->close();
                    timer->stop();
                    timer->deleteLater();
                    return;
                }
            }
        });
        timer->start(10);
    };
    auto *button = main.findChild<QPushButton *>(QStringLiteral("年末数据导出按钮"));
    ASSERT_TRUE(button->isEnabled());
    closeNextModal();
    button->click();
    auto *item = main.findChild<QAction *>(QStringLiteral("期初"));
    ASSERT_TRUE(item->isEnabled());
    closeNextModal();
    item->trigger();
    EXPECT_EQ(opened, (QStringList{"年末数据导出", "期初"}));
}

} // namespace
