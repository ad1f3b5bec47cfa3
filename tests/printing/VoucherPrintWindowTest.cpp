// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/VoucherPrintWindow.h"
#include "data/Database.h"
#include "mainwindow/MainWindow.h"
#include "printing/PrintPreviewDialog.h"
#include "printing/PrintSettingsDialog.h"
#include "support/WindowFixture.h"
#include "voucher/VoucherFixture.h"
#include "voucher/VoucherWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

class VoucherPrintWindowTest : public WindowFixture<VoucherFixture> {
protected:
    // Clears the static print hook so that a hook set by one test does not enable printing in the
    // next.
    void TearDown() override {
        VoucherWindow::setPrintHook({});
        VoucherFixture::TearDown();
    }
    // Fills the field, comparison and value inputs by object name, then presses the add button,
    // just as a user would.
    void addCondition(VoucherPrintWindow &window, const QString &field, const QString &comparison,
                      const QString &value) {
        window.findChild<QComboBox *>(QStringLiteral("字段名组合框"))->setCurrentText(field);
        window.findChild<QComboBox *>(QStringLiteral("比较符组合框"))->setCurrentText(comparison);
        window.findChild<QLineEdit *>(QStringLiteral("字段值编辑框"))->setText(value);
        window.findChild<QPushButton *>(QStringLiteral("添加条件按钮"))->click();
    }
    // Takes the next modal window as the print preview, saves it as a PDF and closes it.
    void expectPreview() {
        // Resets the flag so each call observes its own preview.
        m_previewed = false;
        const QString path = m_dir.filePath(QStringLiteral("预览.pdf"));
        // The zero-delay timer fires only once the event loop runs, which happens inside the modal
        // dialog that the following click or trigger opens. So this must be called before that
        // action.
        QTimer::singleShot(0, [this, path] {
            auto *preview = qobject_cast<PrintPreviewDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            m_previewed = true;
            EXPECT_TRUE(preview->savePdf(path));
            // Rejecting ends the dialog's modal loop, returning control to the code that opened
            // it.
            preview->reject();
        });
    }
    // Returns the condition list's item texts in display order.
    QStringList listed(VoucherPrintWindow &window) {
        QStringList items;
        auto *list = window.findChild<QListWidget *>(QStringLiteral("列表框1"));
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    bool m_previewed = false;
};

TEST_F(VoucherPrintWindowTest, MissingConditionsAreRefusedWithTheirMessages) {
    VoucherPrintWindow window(*m_db, m_session, m_messages);
    window.findChild<QPushButton *>(QStringLiteral("打印按钮"))->click();
    // Printing with no conditions added is refused.
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("请输入并添加完整的查询条件."));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("温馨提示"));
    // An empty value is refused, and nothing is added to the list.
    addCondition(window, QStringLiteral("凭证编号"), QStringLiteral("="), QString());
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("请输入完整的查询条件."));
    // Deleting with no row selected is refused.
    window.findChild<QPushButton *>(QStringLiteral("删除条件按钮"))->click();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("请选中要删除的条件"));
    EXPECT_TRUE(listed(window).isEmpty());

    addCondition(window, QStringLiteral("期间"), QStringLiteral("="), QStringLiteral("3"));
    addCondition(window, QStringLiteral("凭证编号"), QStringLiteral("="), QStringLiteral("5"));
    // A 期间 condition is listed as month(入账日期).
    EXPECT_EQ(listed(window),
              (QStringList{QStringLiteral("month(入账日期)=3"), QStringLiteral("凭证编号=5")}));
    auto *list = window.findChild<QListWidget *>(QStringLiteral("列表框1"));
    // Selects the first row so the delete button removes only the 期间 condition.
    list->setCurrentRow(0);
    window.findChild<QPushButton *>(QStringLiteral("删除条件按钮"))->click();
    EXPECT_EQ(listed(window), QStringList{QStringLiteral("凭证编号=5")});

    m_messages.clear();
    window.findChild<QPushButton *>(QStringLiteral("打印按钮"))->click();
    // No voucher was saved in this test, so printing finds nothing, and the condition stays
    // listed.
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("没有符合条件的凭证."));
    EXPECT_EQ(listed(window), QStringList{QStringLiteral("凭证编号=5")}); // kept to correct
}

TEST_F(VoucherPrintWindowTest, PrintPreviewsTheSelectedVouchersAndUsesTheConditionsUp) {
    saveSimple(5, QDate(2012, 3, 20));
    VoucherPrintWindow window(*m_db, m_session, m_messages);
    window.findChild<QComboBox *>(QStringLiteral("字段名组合框"))
        ->setCurrentText(QStringLiteral("入账日期"));
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("字段值编辑框"))->text(),
              QStringLiteral("2012-1-1")); // the current period's first day
    addCondition(window, QStringLiteral("凭证编号"), QStringLiteral("="), QStringLiteral("5"));
    expectPreview();
    window.findChild<QPushButton *>(QStringLiteral("打印按钮"))->click();
    EXPECT_TRUE(m_previewed);
    // After a successful preview the conditions are cleared.
    EXPECT_TRUE(listed(window).isEmpty());
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("预览.pdf"))));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("系统消息")); // "已保存到 …"
}

// 4711 is not a supported paper type, so a message naming it appears before the preview, and
// printing falls back to A4.
TEST_F(VoucherPrintWindowTest, AnUnknownPaperIsNamedBeforeThePreview) {
    saveSimple(1, QDate(2012, 1, 2));
    m_db->exec(QStringLiteral("update 打印设置 set 纸张类型=4711"));
    expectPreview();
    // previewVoucher is static and runs here with no parent window.
    VoucherPrintWindow::previewVoucher(*m_db, m_session, m_messages, {1, 1}, nullptr);
    EXPECT_TRUE(m_previewed);
    ASSERT_FALSE(m_messages.shown().isEmpty());
    EXPECT_EQ(m_messages.shown().first().text,
              QStringLiteral("纸张类型 4711 不受支持, 按 A4 纸打印. 可在“打印设置”中修改."));
}

TEST_F(VoucherPrintWindowTest, PrintSettingsOpensFromThePrintWindow) {
    VoucherPrintWindow window(*m_db, m_session, m_messages);
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        auto *dialog = qobject_cast<PrintSettingsDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        opened = true;
        dialog->reject();
    });
    window.findChild<QPushButton *>(QStringLiteral("打印设置按钮"))->click();
    EXPECT_TRUE(opened);
}

TEST_F(VoucherPrintWindowTest, TheVoucherWindowPrintsTheVoucherItShows) {
    // With period 3 current, a new voucher window offers the next March number, which is 3 after
    // voucher 2 is saved.
    m_session.currentPeriod = 3;
    saveSimple(2, QDate(2012, 3, 9));
    RecordingFileDialogs dialogs;
    VoucherWindow::setPrintHook({}); // the main window of another test may have installed it
    VoucherWindow window(m_session, *m_db, m_messages, dialogs);
    QAction *print = window.findChild<QAction *>(QStringLiteral("打印"));
    EXPECT_FALSE(print->isEnabled()); // nothing to preview with until printing is wired in

    VoucherWindow::setPrintHook(&VoucherPrintWindow::previewVoucher);
    VoucherWindow printing(m_session, *m_db, m_messages, dialogs);
    print = printing.findChild<QAction *>(QStringLiteral("打印"));
    ASSERT_TRUE(print->isEnabled());
    // A new window shows the next, unsaved number.
    print->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("3月没有第3号凭证, 请先保存凭证再打印."));

    // Switches the window to the saved voucher 2 so there is something to print.
    printing.showVoucher(QDate(2012, 3, 9), 2);
    // Printing twice checks that the action still previews after the first preview has closed.
    for (int press = 0; press < 2; ++press) {
        expectPreview();
        print->trigger();
        EXPECT_TRUE(m_previewed) << press;
    }
}

// After MainWindow has been constructed, a separately created VoucherWindow has printing enabled.
TEST_F(VoucherPrintWindowTest, TheMainWindowOpensPrintingAndWiresTheVoucherWindowsPrint) {
    MainWindow main(m_session, *m_db, *m_index, m_messages);
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        auto *window = qobject_cast<VoucherPrintWindow *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        opened = true;
        window->reject();
    });
    main.findChild<QPushButton *>(QStringLiteral("凭证打印按钮"))->click();
    EXPECT_TRUE(opened);
    RecordingFileDialogs dialogs;
    VoucherWindow vouchers(m_session, *m_db, m_messages, dialogs);
    EXPECT_TRUE(vouchers.findChild<QAction *>(QStringLiteral("打印"))->isEnabled());
}

} // namespace
