// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/XlsxReader.h"
#include "support/WindowFixture.h"
#include "voucher/VoucherFixture.h"
#include "voucher/VoucherWindow.h"

#include <QAction>
#include <QTableView>

namespace {

// Voucher fixture books whose messages and file dialogs are scripted.
class VoucherExportTest : public WindowFixture<VoucherFixture> {};

// "导出" writes the grid's header row and every line, columns 摘要, 会计科目, 借方, 贷方, as
// the sheet "凭证" + the entry date; read back through the real reader.
TEST_F(VoucherExportTest, ExportsTheGridOfTheVoucherShown) {
    Voucher voucher;
    voucher.number = 1;
    voucher.date = QDate(2012, 3, 5);
    voucher.lines = {debitLine(QStringLiteral("1002"), QStringLiteral("1234.5"),
                               QStringLiteral("收到张三's 货款")),
                     debitLine(QStringLiteral("1001"), QStringLiteral("0.5")),
                     creditLine(QStringLiteral("5001"), QStringLiteral("1235"))};
    // The voucher is saved first so that the window loads it through the store.
    ASSERT_EQ(store().save(voucher).result, VoucherStore::SaveResult::Saved);

    VoucherWindow window(m_session, *m_db, m_messages, m_dialogs);
    // showVoucher takes the entry date and the number. The grid then holds the three saved lines.
    window.showVoucher(QDate(2012, 3, 5), 1);
    QAction *exportAction = window.findChild<QAction *>(QStringLiteral("导出"));
    ASSERT_NE(exportAction, nullptr);
    // Exporting only reads: enabled also outside the current period (January here).
    EXPECT_TRUE(exportAction->isEnabled());
    EXPECT_EQ(exportAction->toolTip(), QStringLiteral("导出excel"));

    const QString path = m_dir.filePath(QStringLiteral("凭证.xlsx"));
    // The save dialog is scripted to return this path, and the next question, whether to open the
    // file, is answered no.
    m_dialogs.answerNext(path);
    m_messages.answerNext(false); // do not open it
    exportAction->trigger();
    ASSERT_EQ(m_dialogs.asked().size(), 1);
    EXPECT_EQ(m_dialogs.asked().last().kind, QStringLiteral("save"));
    // The suggested name is 凭证, then the date without leading zeros, then .xlsx.
    EXPECT_EQ(m_dialogs.asked().last().defaultName, QStringLiteral("凭证2012-3-5.xlsx"));
    EXPECT_TRUE(m_dialogs.opened().isEmpty());

    // The file is read back with the real reader rather than inspected as bytes.
    const SheetReadResult read = XlsxReader().readFile(path);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    const Sheet &sheet = *read.sheet;
    EXPECT_EQ(sheet.title, QStringLiteral("凭证2012-3-5"));
    const QAbstractItemModel *grid = window.findChild<QTableView *>()->model();
    // The loop below compares every grid row, the empty ones after the three lines included.
    ASSERT_GE(grid->rowCount(), 7);
    EXPECT_EQ((QStringList{sheet.cell(0, 0), sheet.cell(0, 1), sheet.cell(0, 2), sheet.cell(0, 3)}),
              (QStringList{"摘要", "会计科目", "借方", "贷方"}));
    EXPECT_EQ((QStringList{sheet.cell(1, 0), sheet.cell(1, 1), sheet.cell(1, 2), sheet.cell(1, 3)}),
              (QStringList{"收到张三's 货款", "银行存款", "1234.5", ""}));
    EXPECT_EQ(sheet.cell(2, 2), QStringLiteral("0.5"));
    EXPECT_EQ(sheet.cell(3, 1), QStringLiteral("主营业务收入"));
    EXPECT_EQ(sheet.cell(3, 3), QStringLiteral("1235"));
    // Sheet row r matches grid row r - 1 because row 0 holds the header. Sheet column c matches
    // grid column c + 1 because grid column 0 is not exported.
    for (int r = 1; r <= grid->rowCount(); ++r) {
        for (int column = 1; column <= 4; ++column) {
            QString shown = grid->index(r - 1, column).data().toString();
            shown.remove(QLatin1Char(',')); // amounts become number cells
            EXPECT_EQ(sheet.cell(r, column - 1), shown) << r << "," << column;
        }
        EXPECT_EQ(sheet.cell(r, 4), QString()) << "only columns 1–4";
    }
    // Nothing is written after the last grid row.
    EXPECT_EQ(sheet.cell(grid->rowCount() + 1, 0), QString());

    // Cancelling the save dialog writes nothing.
    m_dialogs.answerNext(QString());
    // Messages are cleared so the check below sees only what this second trigger shows.
    m_messages.clear();
    exportAction->trigger();
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

} // namespace
