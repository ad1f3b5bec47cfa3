// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/OperationLog.h"
#include "data/Transaction.h"
#include "exchange/WorkbookReader.h"
#include "ledgers/AccountSummaryWindow.h"
#include "ledgers/BalanceTableWindow.h"
#include "ledgers/CashFlowDetailWindow.h"
#include "ledgers/DetailLedgerWindow.h"
#include "ledgers/JournalWindow.h"
#include "ledgers/LedgerBooks.h"
#include "ledgers/OperationLogWindow.h"
#include "ledgers/PeriodRangeWidget.h"
#include "ledgers/ReportTableModel.h"
#include "ledgers/SummaryTableWindow.h"
#include "mainwindow/MainWindow.h"
#include "support/QueryAnswers.h"
#include "support/WindowFixture.h"
#include "voucher/QueryDialog.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Windows tested over the sample-book helpers. m_messages and m_dialogs answer and record the
// prompts and file dialogs the windows raise.
class LedgerWindowsTest : public WindowFixture<LedgerBooks> {
protected:
    // Reads the text of the child QLabel that has the given object name.
    static QString labelText(QWidget *window, const char *name) {
        return window->findChild<QLabel *>(QString::fromUtf8(name))->text();
    }
};

TEST_F(LedgerWindowsTest, SummaryLineDrillsDownToTheLedgerAndThenToTheVoucher) {
    buildSampleBooks();
    SummaryTableWindow summary(m_session, *m_db, m_messages, m_dialogs);
    // Queues the conditions that the query dialog returns when 查询 opens it.
    answerQuery({{"科目编码", "起始于", "1002"}});
    summary.findChild<QAction *>(QStringLiteral("查询"))->trigger();
    // The label spells the condition out as SQL, with 起始于 turned into a like prefix.
    EXPECT_EQ(labelText(&summary, "条件透明标签"),
              QStringLiteral("查询条件：科目编码 like '1002%'"));
    EXPECT_EQ(labelText(&summary, "字段条件透明标签"), QStringLiteral("字段查询条件：科目编码"));
    ASSERT_EQ(summary.lines().size(), 2u); // 100201 and 100202 in March

    // These are filled in by the timer callbacks and checked after the modal windows have closed.
    QString shownNumber;
    QDate shownDate;
    bool ledgerSeen = false;
    // openLedgerOf shows a modal ledger and blocks in its event loop. This zero-delay timer fires
    // inside that loop, where the ledger is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *ledger = qobject_cast<DetailLedgerWindow *>(QApplication::activeModalWidget());
        ASSERT_NE(ledger, nullptr);
        ledgerSeen = true;
        // A ledger opened from the summary has its own 查询 disabled and opens on the summary's
        // period 3.
        EXPECT_FALSE(ledger->findChild<QAction *>(QStringLiteral("查询"))->isEnabled());
        EXPECT_EQ(ledger->findChild<QComboBox *>(QStringLiteral("组合框1"))->currentText(), "3");
        // 100201 in March: brought forward 1170, then the 20.5 paid on 2012-3-8 (number 2).
        ASSERT_EQ(ledger->lines().size(), 2u);
        // Brought forward 1,170.00, then 1,149.50 after the 20.50 payment.
        EXPECT_EQ(ledger->model()->text(0, 6), QStringLiteral("1,170.00"));
        EXPECT_EQ(ledger->model()->text(1, 6), QStringLiteral("1,149.50"));
        // Queued before openVoucherOf, so it runs inside the voucher's modal loop. It reads the
        // voucher, then rejects both dialogs so both blocking calls return.
        QTimer::singleShot(0, [&, ledger] {
            QWidget *voucher = QApplication::activeModalWidget();
            ASSERT_NE(voucher, ledger);
            shownNumber = voucher->findChild<QLineEdit *>(QStringLiteral("凭证号编辑框"))->text();
            shownDate = voucher->findChild<QDateEdit *>()->date();
            qobject_cast<QDialog *>(voucher)->reject();
            ledger->reject();
        });
        // Row 1 is the 20.50 payment of voucher 2, dated 2012-03-08.
        ledger->openVoucherOf(1);
    });
    summary.openLedgerOf(0);
    // An ASSERT inside the lambda only leaves the lambda, so ledgerSeen checks that the callback
    // really got this far.
    EXPECT_TRUE(ledgerSeen);
    EXPECT_EQ(shownNumber, QStringLiteral("2"));
    EXPECT_EQ(shownDate, QDate(2012, 3, 8));
}

TEST_F(LedgerWindowsTest, LedgerShowsConditionsAndExportsEveryColumnShiftedRight) {
    buildSampleBooks();
    DetailLedgerWindow ledger(m_session, *m_db, m_messages, m_dialogs);
    // Before any query, the label reads just 条件.
    EXPECT_EQ(labelText(&ledger, "条件透明标签"), QStringLiteral("条件"));
    answerQuery({{"科目编码", "=", "100201"}});
    ledger.query();
    EXPECT_EQ(labelText(&ledger, "条件透明标签"), QStringLiteral("查询条件：科目编码='100201'"));
    EXPECT_EQ(labelText(&ledger, "字段条件透明标签"), QStringLiteral("字段查询条件：科目编码"));
    ASSERT_EQ(ledger.lines().size(), 2u);
    // Triggered twice: the second press adds nothing, leaving brought forward, payment, 本月合计 and
    // 本年累计.
    ledger.findChild<QAction *>(QStringLiteral("小计"))->trigger();
    ledger.findChild<QAction *>(QStringLiteral("小计"))->trigger();
    EXPECT_EQ(ledger.lines().size(), 4u);
    // The tester checks the model's consistency while it lives and fails fatally on a breach.
    QAbstractItemModelTester tester(ledger.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Row 3, 本年累计, is expected to carry the green total background.
    EXPECT_EQ(ledger.model()->data(ledger.model()->index(3, 4), Qt::BackgroundRole).value<QColor>(),
              QColor(128, 224, 0));

    const QString path = m_dir.path() + QStringLiteral("/明细账.xlsx");
    // The file dialog returns the path, and answering false to the message declines opening the
    // file.
    m_dialogs.answerNext(path);
    m_messages.answerNext(false);
    ledger.exportSheet();
    const SheetReadResult read = WorkbookReader::read(path, {});
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    EXPECT_EQ(read.sheet->cell(0, 0), QStringLiteral("序号"));
    // 库存 sits in column 18, the same column as the ledger's stock.
    EXPECT_EQ(read.sheet->cell(0, 18), QStringLiteral("库存"));
    EXPECT_EQ(read.sheet->cell(1, 1), QStringLiteral("上期余额"));
    // One title row plus the four ledger lines.
    EXPECT_EQ(read.sheet->rowCount(), 5);
}

TEST_F(LedgerWindowsTest, JournalWithoutConditionTellsTheOperator) {
    buildSampleBooks();
    JournalWindow journal(m_session, *m_db, m_messages, m_dialogs);
    answerQuery({{"期间", "=", "3"}});
    journal.query();
    EXPECT_EQ(journal.model()->rowCount(), 8);
    // No conditions: the window is expected to show a single plain 温馨提示 message and to list no
    // rows.
    answerQuery({});
    journal.query();
    EXPECT_EQ(journal.model()->rowCount(), 0);
    EXPECT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().last().kind, QStringLiteral("plain"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("温馨提示"));
}

// "导出凭证" writes the lines of the last query under the titles the voucher import reads.
TEST_F(LedgerWindowsTest, JournalExportsItsVouchersForImport) {
    buildSampleBooks();
    JournalWindow journal(m_session, *m_db, m_messages, m_dialogs);
    // Without a query there is nothing to export: a message is shown and no file dialog is asked.
    journal.findChild<QAction *>(QStringLiteral("导出凭证"))->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("请先查询, 再导出查到的凭证"));
    EXPECT_TRUE(m_dialogs.asked().isEmpty());

    answerQuery({{"期间", "=", "3"}});
    journal.query();
    const QString path = m_dir.path() + QStringLiteral("/凭证.xlsx");
    m_dialogs.answerNext(path);
    m_messages.answerNext(false); // do not open it
    journal.findChild<QAction *>(QStringLiteral("导出凭证"))->trigger();
    ASSERT_EQ(m_dialogs.asked().size(), 1);
    // The save dialog is offered 凭证.xlsx as the default name.
    EXPECT_EQ(m_dialogs.asked().first().defaultName, QStringLiteral("凭证.xlsx"));
    const SheetReadResult read = WorkbookReader::read(path, {});
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    EXPECT_EQ(read.sheet->rows.value(0), Journal::importTitles());
    ASSERT_EQ(read.sheet->rowCount(), 1 + journal.model()->rowCount());
    // Each sheet row must match the model row above it, shifted by the title row.
    for (int row = 1; row < read.sheet->rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(read.sheet->cell(row, 0), journal.model()->text(row - 1, 1)); // 入账日期
        EXPECT_EQ(read.sheet->cell(row, 1), journal.model()->text(row - 1, 2)); // 凭证编号
        EXPECT_EQ(read.sheet->cell(row, 3), journal.model()->text(row - 1, 6)); // 科目编码
    }
}

// The model grows through a fetcher in steps of up to three rows until seven values have been
// read.
TEST_F(LedgerWindowsTest, ModelFetchesMoreRowsAsTheViewAsks) {
    std::vector<int> rows;
    int next = 0;
    ReportTableModel model({QStringLiteral("序号"), QStringLiteral("值")});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<int> staged;
    // Starts with zero rows. Column 0 shows the sequence number, column 1 the fetched value.
    model.setRows(0, [&](int row, int column) {
        return column == 0 ? QString::number(row + 1) : QString::number(rows.at(row));
    });
    // The first callable stages up to three new values and returns their count, the second appends
    // the staged values, and the third reports whether more remain.
    model.setFetcher({[&] {
                          staged.clear();
                          for (int i = 0; i < 3 && next < 7; ++i)
                              staged.push_back(next++);
                          return int(staged.size());
                      },
                      [&] { rows.insert(rows.end(), staged.begin(), staged.end()); },
                      [&] { return next < 7; }});
    // Three fetches: values 0 to 2, 3 to 5, then 6.
    while (model.canFetchMore({}))
        model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.text(6, 1), QStringLiteral("6"));
    // With 1, the sheet starts at the 值 column. Its 8 rows are the title plus the 7 values.
    const Sheet sheet = model.toSheet(QStringLiteral("测试"), 1);
    EXPECT_EQ(sheet.rowCount(), 8);
    EXPECT_EQ(sheet.cell(0, 0), QStringLiteral("值"));
}

TEST_F(LedgerWindowsTest, PeriodListsRunFromTheStartPeriodToTheCurrentOne) {
    // Periods 4 to 6. The start combo lists all three and preselects the last one.
    PeriodRangeWidget periods(4, 6);
    auto *from = periods.findChild<QComboBox *>(QStringLiteral("组合框1"));
    ASSERT_EQ(from->count(), 3);
    EXPECT_EQ(from->itemText(0), QStringLiteral("4"));
    EXPECT_EQ(from->currentText(), QStringLiteral("6"));
    EXPECT_EQ(periods.to(), 6);
}

TEST_F(LedgerWindowsTest, BalanceAndCashFlowWindowsFillFromTheirControls) {
    buildSampleBooks();
    BalanceTableWindow balances(m_session, *m_db, m_messages, m_dialogs);
    balances.findChild<QLineEdit *>(QStringLiteral("科目编辑框"))->setText("1002");
    balances.findChild<QPushButton *>(QStringLiteral("搜索科目余额表"))->click();
    // With 1002 typed in, the expected rows are the parent, its two banks and the 合计 row.
    ASSERT_EQ(balances.model()->rowCount(), 4); // 1002, 100201, 100202 and 合计
    // Closing debit 1,229.50 = 100201's 1,149.50 + 100202's 80.
    EXPECT_EQ(balances.model()->text(0, 7), QStringLiteral("1,229.50"));
    QAbstractItemModelTester tester(balances.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);

    CashFlowDetailWindow cashFlow(m_session, *m_db, m_messages, m_dialogs);
    // The window fills as it opens, with March's unassigned rows: a header and 100202's 80.
    ASSERT_EQ(cashFlow.model()->rowCount(), 2); // the unassigned March row of 100202
    EXPECT_EQ(
        cashFlow.model()->data(cashFlow.model()->index(1, 1), Qt::BackgroundRole).value<QColor>(),
        QColor(255, 128, 0));
    cashFlow.findChild<QPushButton *>(QStringLiteral("流量搜索"))->click();
    // Searching lists items 01 to 03 with their rows and totals, seven lines in all for the sample
    // books.
    EXPECT_EQ(cashFlow.model()->rowCount(), 7);
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(LedgerWindowsTest, BalanceTableWindowShowsTheTrialBalanceWithItsTotalAndVerdict) {
    buildSampleBooks(); // the opening balances are 1,000.00 more on the debit side
    BalanceTableWindow balances(m_session, *m_db, m_messages, m_dialogs);
    // Starting from period 1 makes the opening columns show the period-0 balances.
    balances.findChild<QComboBox *>(QStringLiteral("组合框1"))->setCurrentText("1");
    balances.findChild<QCheckBox *>(QStringLiteral("多级选择框"))->setChecked(true);
    balances.findChild<QPushButton *>(QStringLiteral("搜索科目余额表"))->click();
    ReportTableModel *model = balances.model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column)
        titles << model->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"序号", "科目编码", "科目名称", "期初借方", "期初贷方",
                                   "本期借方", "本期贷方", "期末借方", "期末贷方"}));
    const int total = model->rowCount() - 1;
    ASSERT_GT(total, 0);
    EXPECT_EQ(model->text(total, 1), QStringLiteral("合计"));
    QStringList totals;
    for (int column = 3; column <= 8; ++column)
        totals << model->text(total, column);
    // Opening debit 1,000 + 300 + 200 = 1,500; opening credit 500 from 2202. Both sides move
    // 610.50 in the period. Closing debit 1,149.50 + 80 + 510 + 230 + 20.50 + 20 = 2,010; closing
    // credit 520 + 490 = 1,010.
    EXPECT_EQ(totals,
              (QStringList{"1,500.00", "500.00", "610.50", "610.50", "2,010.00", "1,010.00"}));
    EXPECT_EQ(model->data(model->index(total, 3), Qt::BackgroundRole).value<QColor>(),
              QColor(128, 224, 0));
    EXPECT_FALSE(model->data(model->index(0, 3), Qt::BackgroundRole).isValid());
    // The verdict names the 1,000.00 gap on both the opening and the closing side.
    EXPECT_EQ(labelText(&balances, "试算结果标签"),
              QStringLiteral("试算不平衡: 期初余额借方比贷方多 1,000.00; "
                             "期末余额借方比贷方多 1,000.00"));
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(LedgerWindowsTest, BalanceTablePrintWritesItsPaperFormAndOpensItToPrint) {
    buildSampleBooks();
    BalanceTableWindow balances(m_session, *m_db, m_messages, m_dialogs);
    auto *print = balances.findChild<QAction *>(QStringLiteral("打印"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // The path is answered without an extension; the written file gets .pdf appended.
    const QString path = m_dir.filePath(QStringLiteral("试算平衡表"));
    m_dialogs.answerNext(path);
    // The table is still empty here, so the window is expected to list the accounts before it
    // prints.
    print->trigger(); // nothing listed yet: the window lists the accounts first
    const QString written = path + QStringLiteral(".pdf");
    EXPECT_GT(QFileInfo(written).size(), 0);
    // The dialogs double records which files were opened; only the written PDF is expected.
    EXPECT_EQ(m_dialogs.opened(), QStringList{written});
    EXPECT_EQ(balances.model()->text(balances.model()->rowCount() - 1, 1), QStringLiteral("合计"));
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText();
}

TEST_F(LedgerWindowsTest, MainWindowOpensTheLedgerWindows) {
    MainWindow window(m_session, *m_db, *m_index, m_messages);
    const struct {
        const char *control;
        const char *window;
        bool menu;
    } cases[] = {{"明细账按钮", "明细账", false},    {"汇总表按钮", "汇总表", false},
                 {"流水账", "流水账", true},         {"流量明细表", "流量明细表", true},
                 {"科目汇总表", "科目汇总表", true}, {"科目余额表", "科目余额表", true}};
    for (const auto &c : cases) {
        QString opened;
        // Each control opens a modal window. This timer, queued before the click, records the
        // window's objectName and rejects it so the click returns.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            opened = modal->objectName();
            qobject_cast<QDialog *>(modal)->reject();
        });
        // Menu entries are QActions and buttons are QPushButtons, each found by its object name.
        if (c.menu)
            window.findChild<QAction *>(QString::fromUtf8(c.control))->trigger();
        else
            window.findChild<QPushButton *>(QString::fromUtf8(c.control))->click();
        EXPECT_EQ(opened, QString::fromUtf8(c.window)) << c.control;
    }
}

TEST_F(LedgerWindowsTest, SubtotalsAfterAnEmptyQueryTotalTheLinesShown) {
    buildSampleBooks();
    DetailLedgerWindow ledger(m_session, *m_db, m_messages, m_dialogs);
    // Starting from period 1 brings January and February into the ledger.
    ledger.findChild<QComboBox *>(QStringLiteral("组合框1"))->setCurrentText(QStringLiteral("1"));
    answerQuery({{"科目编码", "=", "100201"}});
    ledger.query();
    ASSERT_EQ(ledger.lines().size(), 4u); // brought forward, then January, February, March
    answerQuery({});
    // A query with no condition leaves the shown lines in place. The message it raises is cleared
    // below.
    ledger.query(); // no condition: the operator is told, the lines stay
    ASSERT_EQ(ledger.lines().size(), 4u);
    m_messages.clear();

    ledger.findChild<QAction *>(QStringLiteral("小计"))->trigger();
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
    // Four lines plus a pair after each of the three months gives 10.
    ASSERT_EQ(ledger.lines().size(), 10u); // a pair after each month
    const auto *model = ledger.model();
    EXPECT_EQ(model->text(9, 1), QStringLiteral("本年累计"));
    EXPECT_EQ(model->text(9, 4), QStringLiteral("200.00"));
    EXPECT_EQ(model->text(9, 5), QStringLiteral("50.50"));
    // 1,000 + 200 - 30 - 20.50 = 1,149.50.
    EXPECT_EQ(model->text(9, 6), QStringLiteral("1,149.50"));
}

TEST_F(LedgerWindowsTest, AReversedPeriodRangeIsRefused) {
    buildSampleBooks();
    DetailLedgerWindow ledger(m_session, *m_db, m_messages, m_dialogs);
    SummaryTableWindow summary(m_session, *m_db, m_messages, m_dialogs);
    BalanceTableWindow balances(m_session, *m_db, m_messages, m_dialogs);
    const struct {
        QWidget *window;
        std::function<void()> run;
    } cases[] = {
        {&ledger, [&] { ledger.findChild<QAction *>(QStringLiteral("查询"))->trigger(); }},
        {&summary, [&] { summary.findChild<QAction *>(QStringLiteral("查询"))->trigger(); }},
        {&balances,
         [&] { balances.findChild<QPushButton *>(QStringLiteral("搜索科目余额表"))->click(); }},
    };
    for (const auto &c : cases) {
        // Sets the range from period 3 to period 1, a reversed range.
        c.window->findChild<QComboBox *>(QStringLiteral("组合框1"))->setCurrentText("3");
        c.window->findChild<QComboBox *>(QStringLiteral("组合框2"))->setCurrentText("1");
        m_messages.clear();
        QString opened; // a query window must not open; close it should one appear
        // If no modal window appears, this timer only runs in the processEvents call below, where
        // it finds nothing to close.
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                qobject_cast<QDialog *>(modal)->reject();
            }
        });
        c.run();
        // Runs the queued timer when no modal loop has already run it.
        QCoreApplication::processEvents();
        EXPECT_TRUE(opened.isEmpty()) << c.window->objectName().toStdString();
        ASSERT_EQ(m_messages.shown().size(), 1) << c.window->objectName().toStdString();
        EXPECT_EQ(m_messages.lastText(),
                  QStringLiteral("第3期到第1期: 起始期间不能晚于结束期间, 请重新选择期间"));
        EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("系统消息"));
    }
    // The refused search leaves the balance table without rows.
    EXPECT_EQ(balances.model()->rowCount(), 0);

    AccountSummaryWindow accountSummary(m_session, *m_db, m_messages, m_dialogs);
    // The start date lies after the end date.
    accountSummary.findChild<QDateEdit *>(QStringLiteral("日期框1"))->setDate(QDate(2012, 3, 20));
    accountSummary.findChild<QDateEdit *>(QStringLiteral("日期框2"))->setDate(QDate(2012, 3, 1));
    m_messages.clear();
    accountSummary.findChild<QPushButton *>(QStringLiteral("搜索科目汇总表"))->click();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("起始日期不能晚于结束日期, 请重新选择日期"));
}

TEST_F(LedgerWindowsTest, TheJournalKnowsItsLineCountBeforeReadingTheLines) {
    buildSampleBooks();
    {
        // One transaction wraps the 4,000 inserts.
        Transaction transaction(*m_db);
        // i / 2 pairs the rows into vouchers 10 to 2009, and i % 20 spreads the dates over
        // 2012-03-10 to 2012-03-29. Even rows are debits and odd rows credits, each 1,234,567.50.
        for (int i = 0; i < 4000; ++i)
            addLine(10 + i / 2, QStringLiteral("2012-03-%1").arg(10 + i % 20), "100202",
                    i % 2 ? 0 : 1234567.5, i % 2 ? 1234567.5 : 0);
        transaction.commit();
    }
    JournalWindow journal(m_session, *m_db, m_messages, m_dialogs);
    // The window is shown and exposed so the view asks only for the rows it can display.
    journal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&journal));
    answerQuery({{"期间", "=", "3"}});
    journal.query();
    ReportTableModel *model = journal.model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // 4,000 added rows plus the 8 sample March rows. The count is known before the rows are read.
    ASSERT_EQ(model->rowCount(), 4008);
    EXPECT_LT(model->rowsRead(), 4008); // the first screen only

    auto *grid = journal.findChild<QTableView *>(QStringLiteral("高级表格1"));
    grid->setFocus();
    grid->setCurrentIndex(model->index(0, 1));
    // Ctrl+End moves to the last row, which makes the view fetch every remaining row.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex().row(), 4007);
    EXPECT_EQ(model->text(4007, 0), QStringLiteral("4008"));
    EXPECT_EQ(model->rowsRead(), 4008);
    EXPECT_TRUE(m_messages.shown().isEmpty());

    // Amounts stand at the right; the columns hold a long date, the last line number and
    // the largest amount of the first screen whole.
    EXPECT_EQ(model->data(model->index(10, 4), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    // The 科目编码 column has no alignment role set.
    EXPECT_FALSE(model->data(model->index(10, 6), Qt::TextAlignmentRole).isValid());
    const QFontMetrics metrics(grid->font());
    EXPECT_GT(grid->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("4008")));
    EXPECT_GT(grid->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("2012-12-28")));
    EXPECT_GT(grid->columnWidth(4), metrics.horizontalAdvance(QStringLiteral("1,234,567.5")));
    EXPECT_GT(grid->columnWidth(6), metrics.horizontalAdvance(QStringLiteral("100202")));
}

// One huge amount after thousands of small lines: every ledger window fits it whole, though
// its first screen shows only small ones.
TEST_F(LedgerWindowsTest, ColumnsFitTheWidestAmountOfTheWholeResult) {
    buildSampleBooks();
    {
        Transaction transaction(*m_db);
        // Two thousand rows of 1 on 03-20, then the huge amount dated 03-28, so it falls beyond
        // the first screen.
        for (int i = 0; i < 2000; ++i)
            addLine(10 + i, QStringLiteral("2012-03-20"), "100202", 1, 0);
        addLine(2100, QStringLiteral("2012-03-28"), "100202", 1833519123.45, 0);
        transaction.commit();
    }
    const QString huge = QStringLiteral("1,833,519,123.45");
    const QString total = QStringLiteral("1,833,521,203.45"); // with the 80 and the 2000 ones
    JournalWindow journal(m_session, *m_db, m_messages, m_dialogs);
    DetailLedgerWindow ledger(m_session, *m_db, m_messages, m_dialogs);
    SummaryTableWindow summary(m_session, *m_db, m_messages, m_dialogs);
    const struct {
        ReportWindow *window;
        std::vector<QueryConditions::Condition> conditions;
        std::function<void()> query;
        QList<std::pair<int, QString>> wholeTexts; // column, text it must show whole
    } cases[] = {
        {&journal, {{"期间", "=", "3"}}, [&] { journal.query(); }, {{4, huge}}},
        {&ledger, {{"科目编码", "=", "100202"}}, [&] { ledger.query(); }, {{4, huge}, {6, total}}},
        {&summary,
         {{"科目编码", "起始于", "1002"}},
         [&] { summary.findChild<QAction *>(QStringLiteral("查询"))->trigger(); },
         {{10, total}, {12, total}}},
    };
    for (const auto &c : cases) {
        const QString name = c.window->objectName();
        // The window is shown so the grid is laid out with real fonts before its column widths are
        // measured.
        c.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window)) << name.toStdString();
        answerQuery(c.conditions);
        c.query();
        auto *grid = c.window->findChild<QTableView *>(QStringLiteral("高级表格1"));
        const QFontMetrics metrics(grid->font());
        // Each listed column must be wider than its text drawn in the grid's font.
        for (const auto &[column, text] : c.wholeTexts)
            EXPECT_GT(grid->columnWidth(column), metrics.horizontalAdvance(text))
                << name.toStdString() << " column " << column;
        // Hidden again before the next window is tried.
        c.window->hide();
    }
    // The journal measured its lines without reading them.
    EXPECT_LT(journal.model()->rowsRead(), journal.model()->rowCount());
}

TEST_F(LedgerWindowsTest, RowsReadOnDemandEndWhereTheLinesEnd) {
    // Counted 10, but the lines end after 7 (changed meanwhile): the empty rows go.
    std::vector<int> lines;
    std::vector<int> staged;
    ReportTableModel model({QStringLiteral("序号"), QStringLiteral("值")});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The row count of 10 is announced up front; the rows are read on demand through the same
    // three callables as a fetcher.
    model.setRowsReadOnDemand(
        10, [&](int row, int column) { return QString::number(lines.at(row) * 10 + column); },
        {[&] {
             staged.clear();
             // Stages values while the lines plus the staged values number fewer than seven.
             for (int i = 0; i < 3 && int(lines.size() + staged.size()) < 7; ++i)
                 staged.push_back(int(lines.size() + staged.size()));
             return int(staged.size());
         },
         [&] { lines.insert(lines.end(), staged.begin(), staged.end()); },
         [&] { return lines.size() < 7; }});
    EXPECT_EQ(model.rowCount(), 10);
    // Reading row 4 fetches values 0 to 2, then 3 to 5, so 6 rows are read. The value is 4 × 10 +
    // 1.
    EXPECT_EQ(model.text(4, 1), QStringLiteral("41"));
    EXPECT_EQ(model.rowsRead(), 6);
    // Row 9 lies past the last line, so it reads as empty text.
    EXPECT_TRUE(model.text(9, 0).isEmpty());
    // The drop to 7 rows is applied from a queued event, so rowCount only changes after the events
    // are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 7);
    // The title row plus the 7 real lines.
    EXPECT_EQ(model.toSheet(QStringLiteral("测试"), 0).rowCount(), 8);
}

// The log window filters as the command line does, and a long content reads whole in its tooltip.
TEST_F(LedgerWindowsTest, OperationLogWindowFiltersAndShowsLongContentWhole) {
    buildSampleBooks();
    // The content is repeated ten times, long enough to need a tooltip.
    const QString longContent = QStringLiteral("很长的内容, ").repeated(10);
    OperationLog::append(*m_db, m_session.user, QStringLiteral("测试操作"),
                         QStringLiteral("1 月 7 号"), longContent);
    OperationLogWindow window(m_session, *m_db, m_messages, m_dialogs);
    ReportTableModel *model = window.model();
    const int all = model->rowCount();
    ASSERT_GT(all, 1);
    // The filter "7" is expected to leave only the entry appended above.
    window.findChild<QLineEdit *>(QStringLiteral("凭证号"))->setText(QStringLiteral("7"));
    window.findChild<QPushButton *>(QStringLiteral("搜索操作日志"))->click();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 3).data().toString(), QStringLiteral("测试操作"));
    // The long content reads back whole from its tooltip.
    EXPECT_EQ(model->index(0, 5).data(Qt::ToolTipRole).toString(), longContent);
    EXPECT_FALSE(model->index(0, 3).data(Qt::ToolTipRole).isValid()) << "short texts need none";
    // The head of the whole log, whatever the search shows.
    const OperationLogHead head = OperationLog::head(*m_db);
    const auto *headLabel = window.findChild<QLabel *>(QStringLiteral("链头标签"));
    ASSERT_TRUE(headLabel);
    EXPECT_EQ(headLabel->text(), head.text());
    EXPECT_EQ(headLabel->toolTip(), head.machineText());
    // Clearing the filter and searching again brings back every row.
    window.findChild<QLineEdit *>(QStringLiteral("凭证号"))->clear();
    window.findChild<QPushButton *>(QStringLiteral("搜索操作日志"))->click();
    EXPECT_EQ(model->rowCount(), all);
}

} // namespace
