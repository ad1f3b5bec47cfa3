#include "statements/StatementWindow.h"
#include "support/TestBooks.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

namespace {

class StatementWindowTest : public WindowFixture<TestBooks> {};

TEST_F(StatementWindowTest, ComputeDisablesSaveUntilReopenedAndShowsFigures) {
    m_session.accountSet.startPeriod = 4;
    m_session.currentPeriod = 6;
    auto open = [&] {
        return std::make_unique<StatementWindow>(StatementKind::IncomeStatement, *m_db, m_session,
                                                 m_messages, m_dialogs);
    };
    auto window = open();
    auto *period = window->findChild<QComboBox *>(QStringLiteral("期间组合框"));
    EXPECT_EQ(period->count(), 3);
    EXPECT_EQ(period->currentText(), QStringLiteral("6"));
    auto *report = window->findChild<QTableWidget *>(QStringLiteral("高级表格2"));
    ASSERT_GT(report->rowCount(), 20);
    EXPECT_EQ(report->item(0, 3)->text(), QStringLiteral("5001+5051"));

    window->findChild<QAction *>(QStringLiteral("计算"))->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("计算完毕"));
    EXPECT_EQ(report->item(0, 3)->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(window->findChild<QAction *>(QStringLiteral("保存"))->isEnabled());
    EXPECT_GT(window->findChild<QTableWidget *>(QStringLiteral("高级表格1"))->rowCount(), 10);

    window = open();
    EXPECT_TRUE(window->findChild<QAction *>(QStringLiteral("保存"))->isEnabled());
    report = window->findChild<QTableWidget *>(QStringLiteral("高级表格2"));
    report->item(0, 1)->setText(QStringLiteral("营业收入(改)"));
    window->findChild<QAction *>(QStringLiteral("保存"))->trigger();
    EXPECT_EQ(m_messages.shown().at(m_messages.shown().size() - 2).text,
              QStringLiteral("原信息删除成功,请重新查询"));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("报表保存成功"));
    window = open();
    EXPECT_EQ(window->findChild<QTableWidget *>(QStringLiteral("高级表格2"))->item(0, 1)->text(),
              QStringLiteral("营业收入(改)"));
}

TEST_F(StatementWindowTest, ComputeShowsTheChecksThatFail) {
    // An opening balance entered on one side only: the two totals cannot agree.
    m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计, 贷方合计) values "
                              "(0,?,?,?)"),
               {QStringLiteral("1002"), centsOf(1130), 0});
    StatementWindow window(StatementKind::CashFlowStatement, *m_db, m_session, m_messages,
                           m_dialogs);
    auto *notes = window.findChild<QLabel *>(QStringLiteral("提示标签"));
    window.findChild<QAction *>(QStringLiteral("计算"))->trigger();
    EXPECT_FALSE(notes->isHidden());
    EXPECT_TRUE(notes->text().startsWith(QStringLiteral(
        "报表勾稽不符: 资产总计(期末数) 1,130.00 ≠ 负债和所有者权益总计(期末数) 0.00")))
        << notes->text();
}

} // namespace
