// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Database.h"
#include "support/QueryAnswers.h"
#include "support/WindowFixture.h"
#include "voucher/QueryDialog.h"
#include "voucher/VoucherFixture.h"
#include "voucher/VoucherWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

class VoucherQueryTest : public WindowFixture<VoucherFixture> {
protected:
    // The number shown in the window's number field.
    QString number() const {
        return m_window->findChild<QLineEdit *>(QStringLiteral("凭证号编辑框"))->text();
    }
    // Built inside each test after its vouchers are saved, so it sees them.
    std::unique_ptr<VoucherWindow> m_window;
};

TEST_F(VoucherQueryTest, QueryBrowsesTheMatchesInDateOrderUntilNew) {
    // Voucher 2 and voucher 1 in January use bank account 1002, voucher 3 uses cash account 1001,
    // and February's voucher 1 uses 1002 again. They are saved out of date order.
    saveSimple(1, QDate(2012, 1, 20));
    saveSimple(2, QDate(2012, 1, 5));
    Voucher cash;
    cash.number = 3;
    cash.date = QDate(2012, 1, 9);
    cash.lines = {debitLine("1001", "5"), creditLine("5001", "5")};
    ASSERT_EQ(store().save(cash).result, VoucherStore::SaveResult::Saved);
    saveSimple(1, QDate(2012, 2, 1));
    m_window = std::make_unique<VoucherWindow>(m_session, *m_db, m_messages, m_dialogs);

    // Scripts the conditions the query dialog will return when 查询 is triggered.
    answerQuery({{QStringLiteral("科目编码"), QStringLiteral("起始于"), QStringLiteral("1002")}});
    m_window->findChild<QAction *>(QStringLiteral("查询"))->trigger();
    EXPECT_EQ(m_window->findChild<QLabel *>(QStringLiteral("条件透明标签"))->text(),
              QStringLiteral("查询条件：科目编码 like '1002%'"));
    // Matches are sorted by date: January 5 (2), January 20 (1), February 1 (1). Voucher 3 has no
    // 1002 line and is skipped.
    EXPECT_EQ(number(), QStringLiteral("2")); // 2012-1-5 first
    // Going back from the first match stays there.
    m_window->previousVoucher();
    EXPECT_EQ(number(), QStringLiteral("2"));
    m_window->nextVoucher();
    EXPECT_EQ(number(), QStringLiteral("1"));
    m_window->nextVoucher(); // February's voucher 1
    // Saving is disabled while February's voucher is shown.
    EXPECT_FALSE(m_window->findChild<QAction *>(QStringLiteral("保存"))->isEnabled());
    m_window->nextVoucher(); // the end: stays
    // Grid column 2 of the first row shows the account name of 1002.
    EXPECT_EQ(m_window->findChild<QTableView *>()->model()->index(0, 2).data().toString(),
              QStringLiteral("银行存款"));
    m_window->firstVoucher();
    EXPECT_EQ(number(), QStringLiteral("2"));

    // Closing the query window without "查询" keeps the active filter.
    answerQuery({{QStringLiteral("期间"), QStringLiteral("="), QStringLiteral("2")}}, false);
    m_window->findChild<QAction *>(QStringLiteral("查询"))->trigger();
    m_window->lastVoucher();
    // The 1002 filter still holds: the last match is February's voucher 1.
    EXPECT_EQ(number(), QStringLiteral("1"));

    // A new voucher drops the filter and empties its label.
    m_window->newVoucher();
    EXPECT_TRUE(m_window->findChild<QLabel *>(QStringLiteral("条件透明标签"))->text().isEmpty());
    m_window->firstVoucher(); // number mode again, in the month of the date
    EXPECT_EQ(number(), QStringLiteral("1"));
}

TEST_F(VoucherQueryTest, QueryWindowRefusesIncompleteConditionsAndDeletesSelected) {
    // Period 3 makes the date field's default value 2012-3-1 below.
    m_session.currentPeriod = 3;
    QueryDialog dialog(*m_db, m_session, m_messages, QueryConditions::voucherFields());
    auto *field = dialog.findChild<QComboBox *>(QStringLiteral("字段名组合框"));
    EXPECT_EQ(field->itemText(0), QStringLiteral("期间"));
    // The 18 fields are the same ones listed in QueryConditions' refusal text, with 期间 first.
    EXPECT_EQ(field->count(), 18);
    // Adding a condition with nothing filled in shows the refusal as a plain message titled 温馨提示.
    dialog.addCondition();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("请输入完整的查询条件."));
    EXPECT_EQ(m_messages.shown().last().kind, QStringLiteral("plain"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("温馨提示"));

    field->setCurrentText(QStringLiteral("入账日期"));
    // Choosing 入账日期 fills the value box with the first day of the current period.
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("字段值编辑框"))->text(),
              QStringLiteral("2012-3-1"));
    dialog.findChild<QComboBox *>(QStringLiteral("比较符组合框"))
        ->setCurrentText(QStringLiteral(">="));
    dialog.addCondition();
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("列表框1"));
    ASSERT_EQ(list->count(), 1);
    // The list item shows the condition's text form.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("入账日期>=#2012-3-1#"));

    m_messages.clear();
    dialog.deleteCondition();
    // Deleting with nothing selected is refused with a message.
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("请选中要删除的条件"));
    list->setCurrentRow(0);
    // Once row 0 is selected, deleting removes both the list item and its condition.
    dialog.deleteCondition();
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(dialog.conditions().isEmpty());
}

} // namespace
