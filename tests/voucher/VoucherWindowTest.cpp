// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/VoucherWindow.h"
#include "data/Database.h"
#include "support/WidgetLookup.h"
#include "support/WindowFixture.h"
#include "voucher/FuzzySearchDialog.h"
#include "voucher/VoucherFixture.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

namespace {

// Fixture that drives a real VoucherWindow through its child widgets, found by object name and
// reached by keys sent to the focused widget; every test builds the window with open() after
// preparing the database, and a later open() replaces the earlier window.
class VoucherWindowTest : public WindowFixture<VoucherFixture> {
protected:
    // The window gets the fixture's session, database, message and dialog objects, so database
    // rows, the acting user and queued answers must be set before this call. It waits for
    // activation because press() and type() send to QApplication::focusWidget(), which is null
    // until the window has focus. Because m_window is replaced, each open() in a case loop gives a
    // fresh window loaded from the stored data.
    void open() {
        m_window = std::make_unique<VoucherWindow>(m_session, *m_db, m_messages, m_dialogs);
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    template <typename T> T *child(const char *name) { return namedChild<T>(*m_window, name); }
    QString text(const char *name) { return child<QLineEdit>(name)->text(); }
    QString label(const char *name) { return child<QLabel>(name)->text(); }
    // Each grid helper looks the table up again on every call, so it follows whichever window
    // open() made last. As the tests use it, column 1 is the summary, 2 the account name, 3 the
    // debit and 4 the credit.
    QAbstractItemModel *grid() { return child<QTableView>("高级表格1")->model(); }
    QString cell(int row, int column) { return grid()->index(row, column).data().toString(); }
    QAction *action(const char *caption) { return child<QAction>(caption); }
    QTableView *view() { return child<QTableView>("高级表格1"); }
    // True when a widget sits on the current cell; the tests read this as an editor being open
    // there.
    bool editing() { return view()->indexWidget(view()->currentIndex()) != nullptr; }
    bool lookupOpen() { return child<QTreeWidget>("查询超级列表框")->isVisible(); }
    // Column 2 shows the account name, but its tooltip begins with the code, so the code is the
    // text before the first space. An empty tooltip yields an empty string, which the tests read
    // as "no account".
    QString accountOf(int row) {
        return grid()
            ->index(row, 2)
            .data(Qt::ToolTipRole)
            .toString()
            .section(QLatin1Char(' '), 0, 0);
    }

    // Types into whatever has the focus; Chinese goes through an input-method commit.
    static void type(const QString &text) {
        // Text always goes to whatever has focus now, so callers must move focus first, for
        // example with F2 or Return; a failed ASSERT_NE only returns from this helper.
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        // The text counts as ASCII only if every character is below 0x80: "1,234.50" is sent as
        // key clicks, while "收到张三's 货款" is committed whole, its ASCII part included.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            QTest::keyClicks(target, text);
            return;
        }
        // One commit event inserts the whole string at once, as an input method would after
        // composing, so no key events reach the target.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(target, &commit);
    }
    // Same focus rule as type(). Processing events after the click lets the checks and the next
    // press or type see where focus and the current cell ended up.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents(); // editors close through queued calls
    }

    std::unique_ptr<VoucherWindow> m_window;
};

// Voucher 1 already exists, so the new voucher opens numbered 2; the date shown is 2012-01-01
// although voucher 1 is dated 2012-01-02.
TEST_F(VoucherWindowTest, TypesATwoLineVoucherWithTheKeyboardAndSavesIt) {
    saveSimple(1, QDate(2012, 1, 2));
    open();
    EXPECT_EQ(text("凭证号编辑框"), QStringLiteral("2"));
    EXPECT_EQ(child<QDateEdit>("日期框1")->date(), QDate(2012, 1, 1));
    EXPECT_EQ(label("制单透明标签"), QStringLiteral("超级管理员"));
    EXPECT_EQ(label("单位透明标签1"), QStringLiteral("测试公司"));

    // F2 edits the first line's summary. The text mixes Chinese with an apostrophe, so it goes
    // through the input-method path here and through SQL quoting when saved.
    press(Qt::Key_F2);
    type(QStringLiteral("收到张三's 货款"));
    press(Qt::Key_Return); // to the account cell: the lookup opens
    auto *lookupList = child<QTreeWidget>("查询超级列表框");
    EXPECT_TRUE(lookupList->isVisible());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("查询编辑框"));
    // 银行 filters the lookup list to a single account, which the next Return takes.
    type(QStringLiteral("银行"));
    EXPECT_EQ(lookupList->topLevelItemCount(), 1);
    press(Qt::Key_Return); // takes 1002, on to the debit cell
    EXPECT_FALSE(lookupList->isVisible());
    // 1234.5 is shown as "1,234.5": grouped, with no trailing zero, and the debit total follows at
    // once.
    type(QStringLiteral("1234.5"));
    press(Qt::Key_Return);
    press(Qt::Key_Return); // empty credit, on to line 2
    EXPECT_EQ(cell(0, 3), QStringLiteral("1,234.5"));
    EXPECT_EQ(label("合计透明标签1"), QStringLiteral("1,234.5"));

    press(Qt::Key_Return); // summary left empty: the account cell repeats it
    EXPECT_EQ(cell(1, 1), QStringLiteral("收到张三's 货款"));
    // Code 5001 is typed into the lookup and taken; the next Return skips the debit cell, so
    // "1,234.50" lands in credit and is shown as the same "1,234.5", which balances the voucher.
    type(QStringLiteral("5001"));
    press(Qt::Key_Return);
    press(Qt::Key_Return); // no debit
    type(QStringLiteral("1,234.50"));
    press(Qt::Key_Return);
    EXPECT_EQ(cell(1, 2), QStringLiteral("主营业务收入"));
    EXPECT_EQ(label("合计透明标签2"), QStringLiteral("1,234.5"));

    // A save that passes shows no message and moves on to a new, empty voucher numbered 3.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
    EXPECT_EQ(text("凭证号编辑框"), QStringLiteral("3"));
    EXPECT_TRUE(cell(0, 1).isEmpty());
    // Amounts are stored in whole cents, so 1234.5 becomes 123450. The summary literal doubles its
    // apostrophe for SQL and must match both lines.
    EXPECT_EQ(lineCount(QStringLiteral("凭证编号=2 and 凭证摘要='收到张三''s 货款'")), 2);
    EXPECT_EQ(lineCount(QStringLiteral("凭证编号=2 and 科目编码='1002' and 借方金额=123450")), 1);
    EXPECT_EQ(lineCount(QStringLiteral("凭证编号=2 and 科目编码='5001' and 贷方金额=123450")), 1);

    // Browse back to it and see it as saved.
    m_window->previousVoucher();
    // previousVoucher() from the new voucher 3 reloads voucher 2 from the database.
    EXPECT_EQ(text("凭证号编辑框"), QStringLiteral("2"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("银行存款"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("1,234.5"));
}

TEST_F(VoucherWindowTest, SaveMessagesForRefusalsDuplicatesAndChanges) {
    // A line with a summary and a debit of 10 but no account is refused, and the refusal's title
    // is checked too.
    saveSimple(1, QDate(2012, 1, 2));
    open();
    auto *model = grid();
    model->setData(model->index(0, 1), QStringLiteral("摘要"));
    model->setData(model->index(0, 3), QStringLiteral("10"));
    m_window->saveVoucher();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("科目未添,保存失败"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("系统消息"));

    // Number 1 makes the voucher a duplicate, yet the missing account is still reported first;
    // clearing the messages then lets the next check count only the duplicate warning.
    child<QLineEdit>("凭证号编辑框")->setText(QStringLiteral("1"));
    m_window->saveVoucher(); // still refused before the number is looked at
    m_messages.clear();
    // With the line emptied, only the number is left to refuse, and that refusal is a warning
    // rather than info.
    model->setData(model->index(0, 1), QString());
    model->setData(model->index(0, 3), QString());
    m_window->saveVoucher();
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("凭证号重复"));

    // Stored voucher 1 has amounts of 100, held as 10000 cents; both sides change to 250 so the
    // voucher stays balanced.
    m_window->firstVoucher();
    model->setData(model->index(0, 3), QStringLiteral("250"));
    model->setData(model->index(1, 4), QStringLiteral("250"));
    // Answering no to the change question leaves 10000 stored; the next save goes through, stores
    // 25000 and keeps exactly two lines.
    m_messages.answerNext(false);
    m_window->saveVoucher();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("真的要修改凭证么"));
    EXPECT_EQ(lineCount(QStringLiteral("借方金额=10000")), 1);
    m_window->saveVoucher();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("更新信息成功"));
    EXPECT_EQ(lineCount(QStringLiteral("借方金额=25000")), 1);
    EXPECT_EQ(lineCount(), 2);
    EXPECT_EQ(cell(0, 3), QStringLiteral("250"));
}

TEST_F(VoucherWindowTest, DeleteAsksThenShowsThePreviousVoucher) {
    // Voucher n is dated on day n with amount n*10, so three vouchers give six stored lines.
    for (int n = 1; n <= 3; ++n)
        saveSimple(n, QDate(2012, 1, n), QString::number(n * 10));
    open();
    m_window->lastVoucher();
    // The first confirmation is declined and nothing is removed. The second call shows the same
    // question as shown()[1], and once accepted it removes voucher 3's two lines and shows voucher
    // 2 with its amount of 20.
    m_messages.answerNext(false);
    m_window->deleteVoucher();
    EXPECT_EQ(lineCount(), 6);
    m_window->deleteVoucher();
    EXPECT_EQ(m_messages.shown()[1].text, QStringLiteral("删除凭证将不能恢愎,请慎重"));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("删除凭证成功"));
    EXPECT_EQ(lineCount(), 4);
    EXPECT_EQ(text("凭证号编辑框"), QStringLiteral("2"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("20"));
}

// What would be refused is refused at once: the operator is never first asked to confirm it.
TEST_F(VoucherWindowTest, RefusalsComeBeforeTheQuestion) {
    // Voucher 1 is marked audited through its audit number. Each case must produce exactly one
    // info message and leave all four lines stored, so no question may come before a refusal.
    addUser(QStringLiteral("2"), QStringLiteral("制单员"), {}, QStringLiteral("制单"));
    saveSimple(1, QDate(2012, 1, 2));
    saveSimple(2, QDate(2012, 1, 3));
    m_db->exec(QStringLiteral("update 凭证 set 审核编号='001' where 凭证编号=1"));
    const struct {
        const char *label;
        bool preparer; // acting as the 制单 user instead of the administrator
        int number;
        bool remove; // delete, else save it back unchanged
        const char *refusal;
    } cases[] = {
        {"delete audited", false, 1, true, "凭证已审核,不能删除; 请先取消审核和记账"},
        {"change audited", false, 1, false, "凭证已审核,不能修改; 请先取消审核和记账"},
        {"preparer deletes another's", true, 2, true, nullptr},
        {"preparer changes another's", true, 2, false, nullptr},
    };
    // actAs() is never undone inside the loop, so the preparer cases must stay last in the table.
    for (const auto &c : cases) {
        if (c.preparer)
            actAs(QStringLiteral("2"), QStringLiteral("制单员"), Permission::Preparer);
        open();
        // Voucher 2 is reached by stepping from the first, and the shown number is checked before
        // acting, so a failed navigation is reported as such.
        m_window->firstVoucher();
        if (c.number == 2)
            m_window->nextVoucher();
        ASSERT_EQ(text("凭证号编辑框"), QString::number(c.number)) << c.label;
        m_messages.clear();
        if (c.remove)
            m_window->deleteVoucher();
        else
            m_window->saveVoucher();
        ASSERT_EQ(m_messages.shown().size(), 1)
            << c.label << ": " << m_messages.lastText().toStdString();
        EXPECT_EQ(m_messages.shown()[0].kind, QStringLiteral("info")) << c.label;
        // For the preparer cases only the count and kind of the message are fixed; the text is not
        // compared.
        if (c.refusal) {
            EXPECT_EQ(m_messages.lastText(), QString::fromUtf8(c.refusal)) << c.label;
        }
        EXPECT_EQ(lineCount(), 4) << c.label;
    }
}

// The fields under the grid keep their places whichever line is current: the grid and its
// totals stand still.
TEST_F(VoucherWindowTest, TheGridStandsStillFromLineToLine) {
    saveSimple(1, QDate(2012, 1, 2)); // 1002 takes a cash-flow item, 5001 none
    open();
    m_window->firstVoucher();
    auto *totals = child<QWidget>("合计透明标签1");
    view()->setCurrentIndex(grid()->index(1, 1));
    QCoreApplication::processEvents();
    const QRect gridBefore = view()->geometry();
    const QPoint totalsBefore = totals->mapTo(m_window.get(), QPoint());
    view()->setCurrentIndex(grid()->index(0, 1));
    QCoreApplication::processEvents();
    ASSERT_TRUE(child<QLineEdit>("流量编辑框")->isVisible());
    EXPECT_EQ(view()->geometry(), gridBefore);
    EXPECT_EQ(totals->mapTo(m_window.get(), QPoint()), totalsBefore);
}

TEST_F(VoucherWindowTest, EditRightFollowsPostingMakerAndPermission) {
    addUser(QStringLiteral("2"), QStringLiteral("制单员"), {}, QStringLiteral("制单"));
    saveSimple(1, QDate(2012, 1, 2));
    saveSimple(2, QDate(2012, 1, 3));
    // Setting 记账编号 marks voucher 2 as posted, while voucher 1 stays editable for the
    // administrator.
    m_db->exec(QStringLiteral("update 凭证 set 记账编号='001' where 凭证编号=2"));

    open();
    m_window->firstVoucher();
    EXPECT_TRUE(grid()->flags(grid()->index(0, 1)) & Qt::ItemIsEditable); // auditor
    m_window->nextVoucher();
    EXPECT_EQ(label("记账透明标签"), QStringLiteral("超级管理员"));
    EXPECT_FALSE(grid()->flags(grid()->index(0, 1)) & Qt::ItemIsEditable); // posted
    EXPECT_FALSE(child<QLineEdit>("附件编辑框")->isEnabled());

    // As preparer user 2, the administrator's voucher 1 is read-only, a new voucher is editable
    // and names user 2 as maker, and 记账 stays disabled for this permission.
    actAs(QStringLiteral("2"), QStringLiteral("制单员"), Permission::Preparer);
    open();
    m_window->firstVoucher();
    EXPECT_FALSE(grid()->flags(grid()->index(0, 1)) & Qt::ItemIsEditable); // another maker
    m_window->newVoucher();
    EXPECT_TRUE(grid()->flags(grid()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(label("制单透明标签"), QStringLiteral("制单员"));
    EXPECT_FALSE(action("记账")->isEnabled());
}

TEST_F(VoucherWindowTest, ToolbarFollowsTheMonthOfTheDate) {
    // A 结账 row for period 1 with the session in period 2: the date starts on 1 February and saving
    // is allowed. A January date disables 新增, 删除 and 保存; a February date enables them again.
    m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码) values (1, '1001')"));
    m_session.currentPeriod = 2;
    open();
    EXPECT_EQ(child<QDateEdit>("日期框1")->date(), QDate(2012, 2, 1));
    EXPECT_TRUE(action("保存")->isEnabled());
    child<QDateEdit>("日期框1")->setDate(QDate(2012, 1, 15));
    for (const char *caption : {"新增", "删除", "保存"})
        EXPECT_FALSE(action(caption)->isEnabled()) << caption;
    child<QDateEdit>("日期框1")->setDate(QDate(2012, 2, 15));
    EXPECT_TRUE(action("新增")->isEnabled());
}

TEST_F(VoucherWindowTest, DetailFieldsFollowTheAccountAndF3FillsTheProject) {
    // P2 is inserted first; P1's literal doubles its quote, so the stored name is 甲's 公司.
    m_db->exec(QStringLiteral(
        "insert into 项目 (项目编码, 项目名称) values ('P2', '乙公司'), ('P1', '甲''s 公司')"));
    open();
    auto *projectEdit = child<QLineEdit>("主项目编辑框");
    EXPECT_TRUE(projectEdit->isHidden());
    std::vector<VoucherLine> lines(2);
    lines[0].accountCode = QStringLiteral("1122");
    lines[0].debit = Money::fromCents(500);
    m_window->prefillLines(lines);
    auto *view = child<QTableView>("高级表格1");
    view->setCurrentIndex(grid()->index(0, 1));
    EXPECT_FALSE(projectEdit->isHidden());
    EXPECT_TRUE(child<QLineEdit>("入库编辑框")->isHidden());

    projectEdit->setFocus();
    // F3 opens a modal search whose loop blocks keyClick. The zero-delay shot runs inside that
    // loop: it filters on "'s", presses Down from the filter and takes the row with Return, which
    // closes the dialog and lets keyClick return. An ASSERT in the lambda only leaves the lambda.
    QTimer::singleShot(0, [] {
        auto *search = qobject_cast<FuzzySearchDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(search, nullptr);
        auto *filter = search->findChild<QLineEdit *>(QStringLiteral("模糊查询编辑框"));
        filter->setText(QStringLiteral("'s"));
        QTest::keyClick(filter, Qt::Key_Down);
        QTest::keyClick(search->findChild<QTreeWidget *>(QStringLiteral("超级列表框1")),
                        Qt::Key_Return);
    });
    QTest::keyClick(projectEdit, Qt::Key_F3);
    EXPECT_EQ(projectEdit->text(), QStringLiteral("P1"));
    EXPECT_EQ(label("主项目名称透明标签"), QStringLiteral("甲's 公司"));

    // Moving to the empty line hides the field, and coming back shows P1 again, so the project is
    // kept for each line.
    view->setCurrentIndex(grid()->index(1, 1));
    EXPECT_TRUE(projectEdit->isHidden());
    view->setCurrentIndex(grid()->index(0, 1));
    EXPECT_EQ(projectEdit->text(), QStringLiteral("P1"));
}

TEST_F(VoucherWindowTest, LongVoucherGrowsTheGridAndShortOneShrinksIt) {
    // Nine debit lines of 1 with a 19-character summary and one credit of 9 balance at 9; the save
    // must report Saved.
    Voucher big;
    big.number = 1;
    big.date = QDate(2012, 1, 9);
    for (int i = 0; i < 9; ++i)
        big.lines.push_back(
            debitLine("1002", "1", QStringLiteral("一二三四五六七八九十一二三四五六七八九")));
    big.lines.push_back(creditLine("5001", "9"));
    ASSERT_EQ(store().save(big).result, VoucherStore::SaveResult::Saved);
    saveSimple(2, QDate(2012, 1, 9));
    open();
    m_window->firstVoucher();
    // Ten lines give ten rows, each 36 high with the long summary, while the two-line voucher 2
    // shows seven rows of 24.
    EXPECT_EQ(grid()->rowCount(), 10);
    auto *view = child<QTableView>("高级表格1");
    EXPECT_EQ(view->rowHeight(0), 36);
    m_window->nextVoucher();
    EXPECT_EQ(grid()->rowCount(), 7);
    EXPECT_EQ(view->rowHeight(0), 24);

    // Down from row 6, the last of the seven, appends a row, making eight.
    view->setFocus();
    view->setCurrentIndex(grid()->index(6, 1));
    press(Qt::Key_Down);
    EXPECT_EQ(grid()->rowCount(), 8);
}

TEST_F(VoucherWindowTest, ToolbarPostsAndAuditsTheShownVoucher) {
    // Voucher 1 is made by user 2, then the administrator acts as auditor on it.
    addUser(QStringLiteral("2"), QStringLiteral("制单员"), {}, QStringLiteral("制单"));
    actAs(QStringLiteral("2"), QStringLiteral("制单员"), Permission::Preparer);
    saveSimple(1, QDate(2012, 1, 2));
    actAs(QStringLiteral("001"), QStringLiteral("超级管理员"), Permission::Auditor);
    open();
    m_window->firstVoucher();
    // Auditing before posting is refused. Posting fills the 记账 label and locks the grid, and
    // auditing then fills the 审核 label.
    action("审核")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("凭证未记账,审核失败,请先记账"));
    action("记账")->trigger();
    EXPECT_EQ(label("记账透明标签"), QStringLiteral("超级管理员"));
    EXPECT_FALSE(grid()->flags(grid()->index(0, 1)) & Qt::ItemIsEditable);
    action("审核")->trigger();
    EXPECT_EQ(label("审核透明标签"), QStringLiteral("超级管理员"));
    // Unposting an audited voucher is refused. Unaudit keeps the lock because the voucher is still
    // posted, and unposting then restores editing. Only the two refusals show messages, hence a
    // count of 2.
    action("消记")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("凭证已审核,取消记账失败,请先取消审核"));
    action("消审")->trigger();
    EXPECT_TRUE(label("审核透明标签").isEmpty());
    EXPECT_FALSE(grid()->flags(grid()->index(0, 1)) & Qt::ItemIsEditable); // still posted
    action("消记")->trigger();
    EXPECT_TRUE(label("记账透明标签").isEmpty());
    EXPECT_TRUE(grid()->flags(grid()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(label("制单透明标签"), QStringLiteral("制单员"));
    EXPECT_EQ(m_messages.shown().size(), 2);

    // A poster gets the posting actions but neither audit action.
    actAs(QStringLiteral("3"), QStringLiteral("记账员"), Permission::Poster);
    open();
    EXPECT_TRUE(action("记账")->isEnabled());
    EXPECT_TRUE(action("消记")->isEnabled());
    EXPECT_FALSE(action("审核")->isEnabled());
    EXPECT_FALSE(action("消审")->isEnabled());
}

// A step of a key sequence: a key, a text typed into the focus, or the focus leaving.
struct Step {
    Qt::Key key = Qt::Key_unknown;
    const char *text = nullptr;
};
// Same value as a default Step, named so the case tables read as a focus change.
constexpr Step kFocusOut{Qt::Key_unknown, nullptr};

TEST_F(VoucherWindowTest, TheLookupChangesAnAccountOnlyByAChoice) {
    saveSimple(1, QDate(2012, 1, 2)); // line 1 on 1002 银行存款, line 2 on 5001 主营业务收入
    const struct {
        const char *name;
        std::vector<Step> steps; // from the 摘要 cell of line 2, not editing
        const char *account;     // of line 2 afterwards
    } cases[] = {
        {"Enter opens, Enter keeps", {{Qt::Key_Return}, {Qt::Key_Return}}, "5001"},
        {"Up leaves to the line above", {{Qt::Key_Return}, {Qt::Key_Up}, {Qt::Key_Return}}, "5001"},
        {"Up twice", {{Qt::Key_Return}, {Qt::Key_Up}, {Qt::Key_Up}, {Qt::Key_Return}}, "5001"},
        {"Down leaves to the line below",
         {{Qt::Key_Return}, {Qt::Key_Down}, {Qt::Key_Return}},
         "5001"},
        {"Tab keeps", {{Qt::Key_Return}, {Qt::Key_Tab}}, "5001"},
        {"Esc keeps", {{Qt::Key_Return}, {Qt::Key_Escape}}, "5001"},
        {"focus out keeps", {{Qt::Key_Return}, kFocusOut}, "5001"},
        {"F2 then Enter keeps", {{Qt::Key_Right}, {Qt::Key_F2}, {Qt::Key_Return}}, "5001"},
        {"typed then Esc keeps",
         {{Qt::Key_Return}, {Qt::Key_unknown, "1001"}, {Qt::Key_Escape}},
         "5001"},
        {"typed then focus out keeps",
         {{Qt::Key_Return}, {Qt::Key_unknown, "1001"}, kFocusOut},
         "5001"},
        {"typed and erased keeps",
         {{Qt::Key_Return},
          {Qt::Key_unknown, "10"},
          {Qt::Key_Backspace},
          {Qt::Key_Backspace},
          {Qt::Key_Up},
          {Qt::Key_Return}},
         "5001"},
        {"typed then Enter takes",
         {{Qt::Key_Return}, {Qt::Key_unknown, "1001"}, {Qt::Key_Return}},
         "1001"},
        {"typed then Tab takes",
         {{Qt::Key_Return}, {Qt::Key_unknown, "1001"}, {Qt::Key_Tab}},
         "1001"},
        {"typed, Down, Enter takes the next match",
         {{Qt::Key_Return}, {Qt::Key_unknown, "100"}, {Qt::Key_Down}, {Qt::Key_Return}},
         "1002"},
    };
    // Changes are never saved here, and each open() reloads the stored voucher, so no case
    // inherits another's account.
    for (const auto &c : cases) {
        open();
        m_window->firstVoucher();
        view()->setCurrentIndex(grid()->index(1, 1));
        ASSERT_EQ(accountOf(1), QStringLiteral("5001"));
        for (const Step &step : c.steps) {
            // Text is typed; a keyless step moves focus to 附件编辑框, outside the grid; any other step
            // is a key press. Processing events after each step lets queued editor closes finish
            // before the next step.
            if (step.text)
                type(QString::fromUtf8(step.text));
            else if (step.key == Qt::Key_unknown)
                child<QLineEdit>("附件编辑框")->setFocus();
            else
                press(step.key);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(accountOf(1), QString::fromUtf8(c.account)) << c.name;
        EXPECT_EQ(accountOf(0), QStringLiteral("1002")) << c.name;
        EXPECT_TRUE(m_messages.shown().isEmpty()) << c.name;
    }
}

// A text that matches no account keeps the box open and says so; it is corrected there.
TEST_F(VoucherWindowTest, TheLookupKeepsATextThatMatchesNothing) {
    saveSimple(1, QDate(2012, 1, 2));
    const struct {
        const char *name;
        std::vector<Step> steps; // from the 摘要 cell of line 2, not editing
        bool open;               // the box is still open afterwards
        const char *tip;         // what the box says, when anything
        const char *account;     // of line 2 afterwards
    } cases[] = {
        {"Enter",
         {{Qt::Key_Return}, {Qt::Key_unknown, "6001"}, {Qt::Key_Return}},
         true,
         "没有科目 6001",
         "5001"},
        {"Tab",
         {{Qt::Key_Return}, {Qt::Key_unknown, "6001"}, {Qt::Key_Tab}},
         true,
         "没有科目 6001",
         "5001"},
        {"corrected and taken",
         {{Qt::Key_Return},
          {Qt::Key_unknown, "6001"},
          {Qt::Key_Return},
          {Qt::Key_unknown, "1001"},
          {Qt::Key_Return}},
         false,
         nullptr,
         "1001"},
        {"given up with Esc",
         {{Qt::Key_Return}, {Qt::Key_unknown, "6001"}, {Qt::Key_Return}, {Qt::Key_Escape}},
         false,
         nullptr,
         "5001"},
    };
    for (const auto &c : cases) {
        open();
        m_window->firstVoucher();
        view()->setCurrentIndex(grid()->index(1, 1));
        // No step here means a focus change: every step has either text or a real key.
        for (const Step &step : c.steps) {
            if (step.text)
                type(QString::fromUtf8(step.text));
            else
                press(step.key);
            QCoreApplication::processEvents();
        }
        // Open means still in the account cell's box; a taken account moves on.
        EXPECT_EQ(editing() && view()->currentIndex().column() == 2, c.open) << c.name;
        EXPECT_EQ(view()->currentIndex().row(), 1) << c.name;
        if (c.tip) {
            EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.tip)) << c.name;
        }
        EXPECT_EQ(accountOf(1), QString::fromUtf8(c.account)) << c.name;
        EXPECT_TRUE(m_messages.shown().isEmpty()) << c.name;
        // The tooltip is application-wide, so it is hidden before the next case reads
        // QToolTip::text().
        QToolTip::hideText();
    }
}

// The item field hides with an account that takes no item: the item goes with it, so the
// voucher saves as the operator sees it.
TEST_F(VoucherWindowTest, AnAccountWithoutCashFlowTakesTheLinesItemAway) {
    const QString item =
        m_db->scalar(QStringLiteral("select 流量编码 from 流量 order by rowid")).toString();
    Voucher voucher;
    voucher.number = 1;
    voucher.date = QDate(2012, 1, 2);
    voucher.lines = {debitLine(QStringLiteral("1002"), QStringLiteral("100")),
                     creditLine(QStringLiteral("5001"), QStringLiteral("100"))};
    voucher.lines[0].cashFlowCode = item;
    ASSERT_EQ(store().save(voucher).result, VoucherStore::SaveResult::Saved);
    open();
    m_window->firstVoucher();
    view()->setCurrentIndex(grid()->index(0, 1));
    press(Qt::Key_Return);
    type(QStringLiteral("1122"));
    press(Qt::Key_Return);
    ASSERT_EQ(accountOf(0), QStringLiteral("1122"));
    m_window->saveVoucher();
    EXPECT_EQ(lineCount(QStringLiteral("科目编码='1122' and 流量编码 is null")), 1)
        << m_messages.lastText();
    EXPECT_EQ(lineCount(QStringLiteral("流量编码 is not null")), 0);
}

TEST_F(VoucherWindowTest, TheLookupOpensOnTheLinesOwnAccountAndUpStaysInTheGrid) {
    saveSimple(1, QDate(2012, 1, 2));
    open();
    m_window->firstVoucher();
    view()->setCurrentIndex(grid()->index(1, 1));
    press(Qt::Key_Return);
    ASSERT_TRUE(lookupOpen());
    EXPECT_EQ(child<QTreeWidget>("查询超级列表框")->currentItem()->text(0), QStringLiteral("5001"));
    press(Qt::Key_Up);
    EXPECT_FALSE(lookupOpen());
    EXPECT_EQ(view()->currentIndex(), grid()->index(0, 2));
    EXPECT_EQ(QApplication::focusWidget(), view()); // in the grid, no editor

    // An empty line has no account to keep: stepping through the list is the choice.
    view()->setCurrentIndex(grid()->index(2, 1));
    press(Qt::Key_Return);
    ASSERT_TRUE(lookupOpen());
    press(Qt::Key_Up); // already on the first account: nothing chosen
    press(Qt::Key_Return);
    EXPECT_TRUE(accountOf(2).isEmpty());
    view()->setCurrentIndex(grid()->index(2, 1));
    press(Qt::Key_Return);
    ASSERT_TRUE(lookupOpen()) << QApplication::focusWidget()->objectName().toStdString();
    // Down moves from the first account in the list to 1002, which Return takes.
    press(Qt::Key_Down);
    EXPECT_EQ(child<QTreeWidget>("查询超级列表框")->currentItem()->text(0), QStringLiteral("1002"));
    press(Qt::Key_Return);
    EXPECT_EQ(accountOf(2), QStringLiteral("1002"));
}

TEST_F(VoucherWindowTest, UpAfterARefusedSaveMovesInTheGridWithoutOpeningTheLookup) {
    open();
    press(Qt::Key_F2);
    type(QStringLiteral("收款"));
    press(Qt::Key_Return);
    type(QStringLiteral("5001"));
    press(Qt::Key_Return);
    type(QStringLiteral("100"));
    press(Qt::Key_Return);
    press(Qt::Key_Return); // line 2: the summary repeats, the lookup opens on the empty line
    press(Qt::Key_Return);
    type(QStringLiteral("1002"));
    press(Qt::Key_Return);
    type(QStringLiteral("50"));
    press(Qt::Key_Return); // on the credit cell of line 2
    view()->setCurrentIndex(grid()->index(1, 2));
    press(Qt::Key_F2); // the lookup of line 2 is open when the save is refused
    ASSERT_TRUE(lookupOpen());
    // The unbalanced save is refused with 借贷不平 and closes the open lookup. Up from the focused
    // grid then only moves the current cell, and both accounts stay as typed.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("借贷不平"));
    EXPECT_FALSE(lookupOpen());
    view()->setFocus();
    press(Qt::Key_Up);
    EXPECT_FALSE(lookupOpen());
    EXPECT_FALSE(editing());
    EXPECT_EQ(accountOf(0), QStringLiteral("5001"));
    EXPECT_EQ(accountOf(1), QStringLiteral("1002"));
}

TEST_F(VoucherWindowTest, EscAsksBeforeTypedLinesAreLost) {
    // Esc closes the window, and asks first only when something typed or changed would be lost;
    // after the first Esc the window is visible exactly when it asked and was answered Cancel.
    saveSimple(1, QDate(2012, 1, 2));
    const struct {
        const char *name;
        std::function<void()> prepare;
        bool asks;
    } cases[] = {
        {"a new, empty voucher", [] {}, false},
        {"a voucher shown as stored", [this] { m_window->firstVoucher(); }, false},
        {"a typed summary",
         [] {
             // Return moves to the account cell and opens the lookup, which is why a further Esc
             // is needed before the window's own.
             press(Qt::Key_F2);
             type(QStringLiteral("未存"));
             press(Qt::Key_Return);
             press(Qt::Key_Escape); // leaves the lookup; the next Esc is the window's
         },
         true},
        {"a changed amount of a stored voucher",
         [this] {
             m_window->firstVoucher();
             // Stored voucher 1's debit goes from 100 to 120 through the model, without any
             // editor.
             grid()->setData(grid()->index(0, 3), QStringLiteral("120"));
         },
         true},
        {"a changed attachment count",
         [this] {
             m_window->firstVoucher();
             // Focus returns to the grid, so the Esc from press() is sent there rather than to the
             // edit.
             child<QLineEdit>("附件编辑框")->setText(QStringLiteral("3"));
             view()->setFocus();
         },
         true},
    };
    for (const auto &c : cases) {
        open();
        // prepare runs on the window open() just made; the messages are cleared afterwards so only
        // the Esc's messages are counted.
        c.prepare();
        m_messages.clear();
        if (c.asks)
            m_messages.answerNext(false); // Cancel: the window stays with its lines
        press(Qt::Key_Escape);
        EXPECT_EQ(m_window->isVisible(), c.asks) << c.name;
        if (!c.asks) {
            EXPECT_TRUE(m_messages.shown().isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(m_messages.shown().size(), 1) << c.name;
        EXPECT_EQ(m_messages.shown()[0].kind, QStringLiteral("question"));
        EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("注意"));
        // The window is activated again so that the second Esc reaches its focus widget.
        m_window->activateWindow();
        press(Qt::Key_Escape); // OK this time
        EXPECT_FALSE(m_window->isVisible()) << c.name;
    }
}

TEST_F(VoucherWindowTest, DeleteAndBackspaceEmptyTheSelectedCell) {
    saveSimple(1, QDate(2012, 1, 2));
    open();
    m_window->firstVoucher();
    view()->setCurrentIndex(grid()->index(0, 3));
    press(Qt::Key_Delete);
    EXPECT_TRUE(cell(0, 3).isEmpty());
    EXPECT_EQ(label("合计透明标签1"), QStringLiteral("0"));
    EXPECT_FALSE(editing());

    view()->setCurrentIndex(grid()->index(1, 1));
    press(Qt::Key_Backspace);
    EXPECT_TRUE(cell(1, 1).isEmpty());

    // The account goes with its code, and the boxes it asked for go too.
    std::vector<VoucherLine> lines(1);
    // One prefilled line on 1122 shows the project field. Delete on its account cell clears both
    // the name and the code, and the field hides.
    lines[0].accountCode = QStringLiteral("1122");
    m_window->prefillLines(lines);
    view()->setCurrentIndex(grid()->index(0, 2));
    EXPECT_FALSE(child<QLineEdit>("主项目编辑框")->isHidden());
    press(Qt::Key_Delete);
    EXPECT_TRUE(cell(0, 2).isEmpty());
    EXPECT_TRUE(accountOf(0).isEmpty());
    EXPECT_TRUE(child<QLineEdit>("主项目编辑框")->isHidden());

    // While a cell is edited, Backspace edits its text.
    view()->setCurrentIndex(grid()->index(0, 1));
    // F2, then "abc" and Backspace, leave "ab", which Return commits.
    press(Qt::Key_F2);
    type(QStringLiteral("abc"));
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    EXPECT_EQ(cell(0, 1), QStringLiteral("ab"));
}

TEST_F(VoucherWindowTest, TotalsStandUnderTheirColumnsAndAmountsAreNeverCut) {
    open();
    // The largest amount tried, 999999999999.99, goes on both sides; moving the current cell
    // formats it as "999,999,999,999.99" and updates the totals.
    grid()->setData(grid()->index(0, 3), QStringLiteral("999999999999.99"));
    grid()->setData(grid()->index(1, 4), QStringLiteral("999999999999.99"));
    view()->setCurrentIndex(grid()->index(2, 1)); // reformats and totals
    ASSERT_EQ(cell(0, 3), QStringLiteral("999,999,999,999.99"));
    // At every width, each amount column must fit the formatted maximum plus 8 px, and each total
    // label must lie within its column's span in window coordinates and be wide enough for its own
    // text.
    for (int width : {560, 697, 1000, 1600}) {
        m_window->resize(width, 525);
        QCoreApplication::processEvents();
        const QFontMetrics metrics(view()->font());
        for (int column : {3, 4}) {
            EXPECT_GE(view()->columnWidth(column),
                      metrics.horizontalAdvance(QStringLiteral("999,999,999,999.99")) + 8)
                << width;
            QLabel *total = child<QLabel>(column == 3 ? "合计透明标签1" : "合计透明标签2");
            // The column's left edge is the viewport's origin in the window plus the section's
            // viewport position, which accounts for horizontal scrolling.
            const int left = view()->viewport()->mapTo(m_window.get(), QPoint(0, 0)).x() +
                             view()->horizontalHeader()->sectionViewportPosition(column);
            const QRect shown(total->mapTo(m_window.get(), QPoint(0, 0)), total->size());
            EXPECT_GE(shown.left(), left) << width << " column " << column;
            EXPECT_LE(shown.right(), left + view()->columnWidth(column)) << width;
            EXPECT_GE(metrics.horizontalAdvance(total->text()), 1);
            EXPECT_LE(metrics.horizontalAdvance(total->text()), shown.width()) << width;
        }
        // The four columns share the grid's width; the widest window has no scroll bar.
        if (width >= 697) {
            // From a width of 697 up, columns 1 to 4 together fill the viewport, at most 4 px
            // short and never wider.
            int sum = 0;
            for (int column = 1; column <= 4; ++column)
                sum += view()->columnWidth(column);
            EXPECT_LE(sum, view()->viewport()->width()) << width;
            EXPECT_GE(sum, view()->viewport()->width() - 4) << width;
        }
    }
}

TEST_F(VoucherWindowTest, F6AndTheUnderlinedLettersReachTheBoxesUnderTheGrid) {
    // 1122 asks for a main project, so the prefilled line shows the field that F6 can reach.
    m_db->exec(QStringLiteral("insert into 项目 (项目编码, 项目名称) values ('P1', '甲公司')"));
    open();
    std::vector<VoucherLine> lines(1);
    lines[0].accountCode = QStringLiteral("1122"); // asks for a main project
    m_window->prefillLines(lines);
    view()->setCurrentIndex(grid()->index(0, 1));
    view()->setFocus();
    // F6 moves focus from the grid to the project field, and typing P1 fills its name label. A
    // second F6 returns to the grid on the same current cell.
    press(Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("主项目编辑框"));
    type(QStringLiteral("P1"));
    EXPECT_EQ(label("主项目名称透明标签"), QStringLiteral("甲公司"));
    press(Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), view());
    EXPECT_EQ(view()->currentIndex(), grid()->index(0, 1));

    // Alt+M reaches the project edit and Alt+J the attachment edit; the buddy check ties the
    // label's mnemonic to the project edit.
    press(Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("主项目编辑框"));
    press(Qt::Key_J, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("附件编辑框"));
    EXPECT_EQ(child<QLabel>("主透明标签")->buddy(), child<QLineEdit>("主项目编辑框"));
}

} // namespace
