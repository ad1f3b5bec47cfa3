// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintSettingsDialog.h"
#include "printing/PrintSettingsTest.h"
#include "support/WindowFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Finds each box by its column label with 编辑框 appended, and each button by its object name.
class PrintSettingsDialogTest : public WindowFixture<PrintSettingsTest> {
protected:
    QLineEdit *box(PrintSettingsDialog &dialog, const QString &column) {
        return dialog.findChild<QLineEdit *>(column + QStringLiteral("编辑框"));
    }
    void click(PrintSettingsDialog &dialog, const QString &name) {
        dialog.findChild<QPushButton *>(name)->click();
    }
};

TEST_F(PrintSettingsDialogTest, TheWindowRefusesALayoutThatDoesNotFitAndKeepsTheStoredRow) {
    PrintSettingsDialog dialog(*m_db, m_session.user, m_messages);
    // The dialog is shown and activated first, because the later focus check only holds in an
    // active window.
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // With the default heights and margins, at most 10 rows fit on a page, so 12 is refused as a
    // layout that does not fit.
    box(dialog, QStringLiteral("记录行数"))->setText(QStringLiteral("12"));
    click(dialog, QStringLiteral("保存设置按钮"));
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].kind, QStringLiteral("warning"));
    EXPECT_TRUE(m_messages.lastText().contains(QStringLiteral("每页最多打印 10 行记录")));
    // A refused save leaves the stored row at the defaults.
    EXPECT_EQ(PrintSettings(*m_db).load(), PrintSettings::defaults());
    // Focus moves to the refused box, for the user to correct.
    EXPECT_TRUE(box(dialog, QStringLiteral("记录行数"))->hasFocus());
    EXPECT_FALSE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("超级编辑框1"))
                     ->toPlainText()
                     .contains(QStringLiteral("按 A4 纸打印")));
}

TEST_F(PrintSettingsDialogTest, RestoringDefaultsStoresNothingUntilSaved) {
    PrintSettings(*m_db).save(custom(), m_session.user);
    {
        PrintSettingsDialog dialog(*m_db, m_session.user, m_messages);
        // The boxes start from the stored custom layout: a total row height of 70.5 and paper type
        // 9.
        EXPECT_EQ(box(dialog, QStringLiteral("记录合计行高"))->text(), QStringLiteral("70.5"));
        EXPECT_EQ(box(dialog, QStringLiteral("纸张类型"))->text(), QStringLiteral("9"));
        EXPECT_TRUE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("超级编辑框1"))
                        ->toPlainText()
                        .contains(QStringLiteral("1091")));
        // The defaults button only refills the boxes, with 5 rows and paper 1091.
        click(dialog, QStringLiteral("默认设置按钮"));
        EXPECT_EQ(box(dialog, QStringLiteral("记录行数"))->text(), QStringLiteral("5"));
        EXPECT_EQ(box(dialog, QStringLiteral("纸张类型"))->text(), QStringLiteral("1091"));
    }
    // The dialog closed without saving, so the custom layout is still stored and no message was
    // shown.
    EXPECT_EQ(PrintSettings(*m_db).load(), custom());
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(PrintSettingsDialogTest, SavingDefaultsStoresAndShowsThem) {
    PrintSettings(*m_db).save(custom(), m_session.user);
    PrintSettingsDialog dialog(*m_db, m_session.user, m_messages);
    click(dialog, QStringLiteral("默认设置按钮"));
    // Spaces around the number are accepted. The saved value is 8, and the box is rewritten
    // without the spaces.
    box(dialog, QStringLiteral("记录行数"))->setText(QStringLiteral(" 8 "));
    click(dialog, QStringLiteral("保存设置按钮"));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("保存设置成功"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("^_^"));
    PrintLayout expected = PrintSettings::defaults();
    expected.rowsPerPage = 8;
    EXPECT_EQ(PrintSettings(*m_db).load(), expected);
    EXPECT_EQ(box(dialog, QStringLiteral("记录行数"))->text(), QStringLiteral("8"));
}

TEST_F(PrintSettingsDialogTest, ABadBoxRefusesTheSaveAndKeepsTheStoredRow) {
    PrintSettingsDialog dialog(*m_db, m_session.user, m_messages);
    box(dialog, QStringLiteral("记录行数"))->setText(QStringLiteral("0"));
    // A top margin of 5 is within 0 to 10000, so only the row count is refused, in a single
    // warning.
    box(dialog, QStringLiteral("上边距"))->setText(QStringLiteral("5"));
    click(dialog, QStringLiteral("保存设置按钮"));
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(m_messages.lastText(),
              QStringLiteral("“记录行数”必须是 1 到 1000 之间的整数,设置未保存"));
    EXPECT_EQ(PrintSettings(*m_db).load(), PrintSettings::defaults());
    // The refused text stays in its box rather than being reset.
    EXPECT_EQ(box(dialog, QStringLiteral("记录行数"))->text(), QStringLiteral("0")); // to correct
}

} // namespace
