#include "exchange/WorkbookReader.h"
#include "ledgers/BalanceTableWindow.h"
#include "ledgers/CashFlowDetailWindow.h"
#include "ledgers/DetailLedgerWindow.h"
#include "ledgers/JournalWindow.h"
#include "ledgers/LedgerBooks.h"
#include "ledgers/PeriodRangeWidget.h"
#include "ledgers/ReportTableModel.h"
#include "ledgers/SummaryTableWindow.h"
#include "mainwindow/MainWindow.h"
#include "support/RecordingFileDialogs.h"
#include "voucher/QueryDialog.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class LedgerWindowsTest : public LedgerBooks {
protected:
    // Runs the next modal 查询 window with the given conditions and presses "查询".
    static void answerQuery(std::vector<QueryConditions::Condition> conditions) {
        QTimer::singleShot(0, [conditions] {
            auto *dialog = qobject_cast<QueryDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (const auto &c : conditions) {
                dialog->findChild<QComboBox *>(QStringLiteral("字段名组合框"))
                    ->setCurrentText(c.field);
                dialog->findChild<QComboBox *>(QStringLiteral("比较符组合框"))
                    ->setCurrentText(c.comparison);
                dialog->findChild<QLineEdit *>(QStringLiteral("字段值编辑框"))->setText(c.value);
                dialog->findChild<QPushButton *>(QStringLiteral("添加条件按钮"))->click();
            }
            dialog->findChild<QPushButton *>(QStringLiteral("查询按钮"))->click();
        });
    }
    static QString labelText(QWidget *window, const char *name) {
        return window->findChild<QLabel *>(QString::fromUtf8(name))->text();
    }
    RecordingFileDialogs m_dialogs;
};

TEST_F(LedgerWindowsTest, SummaryLineDrillsDownToTheLedgerAndThenToTheVoucher) {
    buildSampleBooks();
    SummaryTableWindow summary(m_session, *m_db, m_messages, m_dialogs);
    answerQuery({{"科目编码", "起始于", "1002"}});
    summary.findChild<QAction *>(QStringLiteral("查询"))->trigger();
    EXPECT_EQ(labelText(&summary, "条件透明标签"),
              QStringLiteral("查询条件：科目编码 like '1002%'"));
    EXPECT_EQ(labelText(&summary, "字段条件透明标签"), QStringLiteral("字段查询条件：科目编码"));
    ASSERT_EQ(summary.lines().size(), 2u); // 100201 and 100202 in March

    QString shownNumber;
    QDate shownDate;
    bool ledgerSeen = false;
    QTimer::singleShot(0, [&] {
        auto *ledger = qobject_cast<DetailLedgerWindow *>(QApplication::activeModalWidget());
        ASSERT_NE(ledger, nullptr);
        ledgerSeen = true;
        EXPECT_FALSE(ledger->findChild<QAction *>(QStringLiteral("查询"))->isEnabled());
        EXPECT_EQ(ledger->findChild<QComboBox *>(QStringLiteral("组合框1"))->currentText(), "3");
        // 100201 in March: brought forward 1170, then the 20.5 paid on 2012-3-8 (number 2).
        ASSERT_EQ(ledger->lines().size(), 2u);
        EXPECT_EQ(ledger->model()->text(0, 6), QStringLiteral("1,170"));
        EXPECT_EQ(ledger->model()->text(1, 6), QStringLiteral("1,149.5"));
        QTimer::singleShot(0, [&, ledger] {
            QWidget *voucher = QApplication::activeModalWidget();
            ASSERT_NE(voucher, ledger);
            shownNumber = voucher->findChild<QLineEdit *>(QStringLiteral("凭证号编辑框"))->text();
            shownDate = voucher->findChild<QDateEdit *>()->date();
            qobject_cast<QDialog *>(voucher)->reject();
            ledger->reject();
        });
        ledger->openVoucherOf(1);
    });
    summary.openLedgerOf(0);
    EXPECT_TRUE(ledgerSeen);
    EXPECT_EQ(shownNumber, QStringLiteral("2"));
    EXPECT_EQ(shownDate, QDate(2012, 3, 8));
}

TEST_F(LedgerWindowsTest, LedgerShowsConditionsAndExportsEveryColumnShiftedRight) {
    buildSampleBooks();
    DetailLedgerWindow ledger(m_session, *m_db, m_messages, m_dialogs);
    EXPECT_EQ(labelText(&ledger, "条件透明标签"), QStringLiteral("条件"));
    answerQuery({{"科目编码", "=", "100201"}});
    ledger.query();
    EXPECT_EQ(labelText(&ledger, "条件透明标签"), QStringLiteral("查询条件：科目编码='100201'"));
    EXPECT_EQ(labelText(&ledger, "字段条件透明标签"), QStringLiteral("字段查询条件：科目编码"));
    ASSERT_EQ(ledger.lines().size(), 2u);
    ledger.findChild<QAction *>(QStringLiteral("小计"))->trigger();
    ledger.findChild<QAction *>(QStringLiteral("小计"))->trigger();
    EXPECT_EQ(ledger.lines().size(), 4u);
    QAbstractItemModelTester tester(ledger.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(ledger.model()->data(ledger.model()->index(3, 4), Qt::BackgroundRole).value<QColor>(),
              QColor(128, 224, 0));

    const QString path = m_dir.path() + QStringLiteral("/明细账.xlsx");
    m_dialogs.answerNext(path);
    m_messages.answerNext(false);
    ledger.exportSheet();
    const SheetReadResult read = WorkbookReader::read(path, {});
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    EXPECT_EQ(read.sheet->cell(0, 0), QStringLiteral("序号"));
    EXPECT_EQ(read.sheet->cell(0, 18), QStringLiteral("库存"));
    EXPECT_EQ(read.sheet->cell(1, 1), QStringLiteral("上期余额"));
    EXPECT_EQ(read.sheet->rowCount(), 5);
}

TEST_F(LedgerWindowsTest, JournalWithoutConditionTellsTheOperator) {
    buildSampleBooks();
    JournalWindow journal(m_session, *m_db, m_messages, m_dialogs);
    answerQuery({{"期间", "=", "3"}});
    journal.query();
    EXPECT_EQ(journal.model()->rowCount(), 8);
    answerQuery({});
    journal.query();
    EXPECT_EQ(journal.model()->rowCount(), 0);
    EXPECT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().last().kind, QStringLiteral("plain"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("温馨提示"));
}

TEST_F(LedgerWindowsTest, ModelFetchesMoreRowsAsTheViewAsks) {
    std::vector<int> rows;
    int next = 0;
    ReportTableModel model({QStringLiteral("序号"), QStringLiteral("值")});
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    std::vector<int> staged;
    model.setRows(0, [&](int row, int column) {
        return column == 0 ? QString::number(row + 1) : QString::number(rows.at(row));
    });
    model.setFetcher({[&] {
                          staged.clear();
                          for (int i = 0; i < 3 && next < 7; ++i)
                              staged.push_back(next++);
                          return int(staged.size());
                      },
                      [&] { rows.insert(rows.end(), staged.begin(), staged.end()); },
                      [&] { return next < 7; }});
    while (model.canFetchMore({}))
        model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.text(6, 1), QStringLiteral("6"));
    const Sheet sheet = model.toSheet(QStringLiteral("测试"), 1);
    EXPECT_EQ(sheet.rowCount(), 8);
    EXPECT_EQ(sheet.cell(0, 0), QStringLiteral("值"));
}

TEST_F(LedgerWindowsTest, PeriodListsRunFromTheStartPeriodToTheCurrentOne) {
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
    ASSERT_EQ(balances.model()->rowCount(), 3);
    EXPECT_EQ(balances.model()->text(0, 6), QStringLiteral("1,229.5"));
    QAbstractItemModelTester tester(balances.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);

    CashFlowDetailWindow cashFlow(m_session, *m_db, m_messages, m_dialogs);
    ASSERT_EQ(cashFlow.model()->rowCount(), 2); // the unassigned March row of 100202
    EXPECT_EQ(
        cashFlow.model()->data(cashFlow.model()->index(1, 1), Qt::BackgroundRole).value<QColor>(),
        QColor(255, 128, 0));
    cashFlow.findChild<QPushButton *>(QStringLiteral("流量搜索"))->click();
    EXPECT_EQ(cashFlow.model()->rowCount(), 7);
    EXPECT_TRUE(m_messages.shown().isEmpty());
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
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            opened = modal->objectName();
            qobject_cast<QDialog *>(modal)->reject();
        });
        if (c.menu)
            window.findChild<QAction *>(QString::fromUtf8(c.control))->trigger();
        else
            window.findChild<QPushButton *>(QString::fromUtf8(c.control))->click();
        EXPECT_EQ(opened, QString::fromUtf8(c.window)) << c.control;
    }
}

} // namespace
