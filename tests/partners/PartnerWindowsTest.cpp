// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/ReportTableModel.h"
#include "partners/PartnerBooks.h"
#include "partners/PartnerItemsWindow.h"
#include "partners/PartnerWindow.h"
#include "support/WindowFixture.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

class PartnerWindowsTest : public WindowFixture<PartnerBooks> {
protected:
    // C01's 250 received takes the oldest 100, then 150 of February's 200, leaving 50. C02 has
    // only a 40 advance.
    void SetUp() override {
        WindowFixture<PartnerBooks>::SetUp();
        addProject(QStringLiteral("C01"), QStringLiteral("客户甲"));
        addProject(QStringLiteral("C02"), QStringLiteral("客户乙"));
        addPartnerLine(1, "2012-01-05", "1122", "C01", 100, 0, QStringLiteral("发票一"));
        addPartnerLine(2, "2012-02-05", "1122", "C01", 200, 0, QStringLiteral("发票二"));
        addPartnerLine(3, "2012-03-01", "1122", "C01", 0, 250, QStringLiteral("收款"));
        addPartnerLine(4, "2012-03-02", "1122", "C02", 0, 40, QStringLiteral("预收"));
    }
};

TEST_F(PartnerWindowsTest, AgingShowsPartnersTotalsAndAdvancesApart) {
    PartnerWindow window(m_session, *m_db, m_messages, m_dialogs);
    // Checks that the model stays consistent as the search below resets it.
    QAbstractItemModelTester tester(window.model());
    window.findChild<QDateEdit *>(QStringLiteral("截止日期"))->setDate(QDate(2012, 3, 31));
    // Two limits give three bands.
    window.findChild<QLineEdit *>(QStringLiteral("账龄段"))->setText(QStringLiteral("30,60"));
    window.search();
    ASSERT_EQ(window.model()->rowCount(), 3); // C01, 合计, 占比
    EXPECT_EQ(window.model()->columnCount(), 7);
    EXPECT_EQ(window.model()->text(0, 0), QStringLiteral("C01"));
    // The 50 left of February's invoice is 55 days old on 2012-03-31.
    EXPECT_EQ(window.model()->text(0, 2), QStringLiteral("50.00"));
    EXPECT_EQ(window.model()->text(0, 4), QStringLiteral("50.00")); // February's rest: 31-60
    // Row 2 is the share row.
    EXPECT_EQ(window.model()->text(2, 4), QStringLiteral("100.00%"));
    auto *advances = window.findChild<QTableView *>(QStringLiteral("预收预付表格"));
    ASSERT_EQ(advances->model()->rowCount(), 1);
    EXPECT_EQ(advances->model()->index(0, 0).data().toString(), QStringLiteral("C02"));
    // 50 open less 40 of advances leaves a balance of 10.
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("往来合计标签"))->text(),
              QStringLiteral("截至 2012-3-31: 未清单据 50.00, 预收预付 40.00, 余额 10.00"));

    window.findChild<QLineEdit *>(QStringLiteral("账龄段"))->setText(QStringLiteral("60,30"));
    window.search();
    // Falling limits are refused with a message.
    EXPECT_EQ(m_messages.lastText(),
              QStringLiteral("账龄段应为递增的正整数天数, 如 30,60,90,180,365"));
}

TEST_F(PartnerWindowsTest, SettleSelectedItemsUndoAndWriteTheStatement) {
    PartnerItemsWindow window(m_session, *m_db, m_messages, m_dialogs, PartnerScope{{"1122"}},
                              QStringLiteral("C01"), QDate(2012, 3, 31));
    // As of 2012-03-31 only February's invoice, 2-2, is open.
    ASSERT_EQ(window.lines().size(), 1u);
    EXPECT_EQ(window.lines()[0].ref.text(), QStringLiteral("2-2"));

    // The payment against February's invoice: January's comes open again.
    auto *grid = window.findChild<QTableView *>(QStringLiteral("高级表格1"));
    ASSERT_TRUE(grid);
    grid->selectRow(0);
    auto *settling = window.findChild<QComboBox *>(QStringLiteral("收付款行"));
    ASSERT_EQ(settling->count(), 1);
    // Settling the one payment line against February's 200 leaves 50 of the 250, which goes onto
    // January's 100.
    window.settleSelected();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("核销已保存"));
    ASSERT_EQ(window.lines().size(), 1u);
    EXPECT_EQ(window.lines()[0].ref.text(), QStringLiteral("1-1"));
    EXPECT_EQ(window.lines()[0].open, money(50));

    // The one saved settlement is the one undo removes, which puts the oldest-first result back.
    EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("核销记录"))->count(), 1);
    window.undoSettlement();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("核销已取消"));
    EXPECT_EQ(window.lines()[0].ref.text(), QStringLiteral("2-2"));

    const QString path = m_dir.filePath(QStringLiteral("对账单.xlsx"));
    // The test dialogs return this path for the next file dialog.
    m_dialogs.answerNext(path);
    window.writeStatement();
    // On failure, the last message explains why.
    EXPECT_TRUE(QFile::exists(path)) << m_messages.lastText();
}

} // namespace
