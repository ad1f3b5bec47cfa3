// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/BankBooks.h"
#include "bank/BankReconciliationWindow.h"
#include "bank/BankStore.h"
#include "exchange/CsvReader.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTableWidget>

namespace {

class BankWindowTest : public WindowFixture<TestBooks> {
protected:
    void SetUp() override {
        WindowFixture<TestBooks>::SetUp();
        bankBooks::books(*m_db);
        const Sheet sheet = CsvReader::parse(bankBooks::statementCsv());
        const bank::ParsedStatement parsed =
            bank::StatementReader::read(sheet, bank::StatementReader::propose(sheet));
        ASSERT_TRUE(bank::BankStore(*m_db, m_session)
                        .importStatement(QStringLiteral("1002"), parsed.lines, QString())
                        .ok());
    }

    // Adds the rows whose column holds the text to the grid's selection.
    static void select(QTableWidget *grid, int column, const QString &text) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->item(row, column)->text() == text)
                grid->selectionModel()->select(grid->model()->index(row, 0),
                                               QItemSelectionModel::Select |
                                                   QItemSelectionModel::Rows);
        }
    }
    static int matchedRows(QTableWidget *grid) {
        int matched = 0;
        for (int row = 0; row < grid->rowCount(); ++row)
            matched += grid->item(row, grid->columnCount() - 1)->text().isEmpty() ? 0 : 1;
        return matched;
    }
};

TEST_F(BankWindowTest, MatchesAndReconcilesSideBySide) {
    BankReconciliationWindow window(m_session, *m_db, m_messages, m_dialogs);
    window.findChild<QDateEdit *>(QStringLiteral("截止日期"))->setDate(QDate(2012, 1, 31));
    EXPECT_EQ(window.bankGrid()->rowCount(), 9);
    EXPECT_EQ(window.bookGrid()->rowCount(), 9);
    EXPECT_EQ(matchedRows(window.bankGrid()), 0);

    window.matchAutomatically();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("自动对账 5 组; 余下的请选择两边的行手工对账"));
    EXPECT_EQ(matchedRows(window.bankGrid()), 5);
    EXPECT_EQ(matchedRows(window.bookGrid()), 5);
    EXPECT_EQ(window.reconciliation().adjustedBook(), money(120350));
    EXPECT_TRUE(window.reconciliation().agrees());

    // The deposit split in the books: one bank line against two book lines.
    select(window.bankGrid(), 1, QStringLiteral("2012-1-20"));
    select(window.bookGrid(), 3, QStringLiteral("收货款 甲"));
    window.matchSelected();
    EXPECT_TRUE(m_messages.lastText().contains(QStringLiteral("合计不等")))
        << m_messages.lastText();
    select(window.bookGrid(), 3, QStringLiteral("收货款 乙"));
    window.matchSelected();
    EXPECT_EQ(matchedRows(window.bankGrid()), 6);
    EXPECT_EQ(window.reconciliation().adjustedBook(), money(115350));
    EXPECT_EQ(window.reconciliation().adjustedBank(), money(115350));

    // Only what is unreconciled at January's end: the charge, and on the books' side the cheque
    // and the deposit in transit (their bank lines come in February).
    window.findChild<QCheckBox *>(QStringLiteral("只显示未达项"))->setChecked(true);
    EXPECT_EQ(window.bankGrid()->rowCount(), 3); // the charge, and February's two unmatched
    EXPECT_EQ(window.bookGrid()->rowCount(), 3); // the cheque, the deposit, February's fee

    // Undo through a selected matched line.
    window.findChild<QCheckBox *>(QStringLiteral("只显示未达项"))->setChecked(false);
    select(window.bankGrid(), 1, QStringLiteral("2012-1-5"));
    window.undoSelected();
    EXPECT_EQ(matchedRows(window.bankGrid()), 5);

    const QString xlsx = m_dir.filePath(QStringLiteral("调节表.xlsx"));
    m_dialogs.answerNext(xlsx);
    window.exportStatement();
    EXPECT_TRUE(QFileInfo::exists(xlsx)) << m_messages.lastText();
    const QString pdf = m_dir.filePath(QStringLiteral("调节表.pdf"));
    m_dialogs.answerNext(pdf);
    window.exportStatement();
    EXPECT_GT(QFileInfo(pdf).size(), 1000) << m_messages.lastText();
}

} // namespace
