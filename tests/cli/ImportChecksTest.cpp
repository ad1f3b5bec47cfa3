// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliFixture.h"
#include "cli/VoucherImport.h"
#include "data/Database.h"
#include "data/OperationLog.h"

#include <QFile>

namespace {

// Sheets whose codes the books cannot carry: the command names the sheet's row and stores
// nothing of the sheet.
class ImportChecksTest : public CliFixture {
protected:
    QString sheetFile(const QString &name, const QString &text) {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }
    Run importAsAdministrator(const char *command, const QString &path) {
        return cli(asUser(QStringLiteral("超级管理员"), {QString::fromUtf8(command), path}));
    }
    int countOf(const char *table) {
        return m_db->scalar(QStringLiteral("select count(*) from ") + QString::fromUtf8(table))
            .toInt();
    }
};

TEST_F(ImportChecksTest, OpeningBalancesOnlyOnCodesOfTheBooks) {
    // Adds 100201 so that 1002 gains a sub-account. The second refused case depends on this, and
    // the header's first good row posts to it.
    m_db->exec(QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别) "
                              "values ('100201', '工商银行', '资产')"));
    // The two good rows balance at 1000 debit on 100201 against 1000 credit on 3001. With the
    // title row counted as row 1, they are rows 2 and 3, so each appended case row is row 4, which
    // is the "第4行" every expected error names.
    const QString header =
        QStringLiteral("科目编码,资产编码,主项目编码,次项目编码,借方合计,贷方合计,入库合计,"
                       "出库合计\n100201,,,,1000,,,\n3001,,,,,1000,,\n");
    const struct {
        const char *row; // the sheet's fourth row
        const char *error;
    } cases[] = {
        {"9999,,,,5,,,", "第4行: 科目 9999 不存在\n"},
        {"1002,,,,5,,,", "第4行: 科目 1002 有下级科目, 期初余额请录入到末级科目\n"},
        {"1601,ZZ9,,,5,,,", "第4行: 资产 ZZ9 不存在\n"},
    };
    // Each case writes the same file name again. QFile's WriteOnly truncates, so no earlier case's
    // row lingers.
    for (const auto &c : cases) {
        const Run run = importAsAdministrator(
            "import-opening", sheetFile(QStringLiteral("期初.csv"),
                                        header + QString::fromUtf8(c.row) + QLatin1Char('\n')));
        // The streamed row names the case when an expectation fails.
        EXPECT_EQ(run.status, 1) << c.row;
        // The whole stderr is compared. That means the offending row's message and the closing
        // line are the only output, with no report on the good rows.
        EXPECT_EQ(run.err,
                  QString::fromUtf8(c.error) + QStringLiteral("导入失败, 没有保存任何期初余额\n"));
        // 结账 staying empty shows that the two good rows ahead of the bad one were not stored
        // either.
        EXPECT_EQ(countOf("结账"), 0) << c.row;
    }

    // The same header without a fourth row is accepted. This proves the refusals above came from
    // the case rows alone.
    const Run stored =
        importAsAdministrator("import-opening", sheetFile(QStringLiteral("期初.csv"), header));
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(stored.out, QStringLiteral("导入期初余额 2 行 (按列标题)\n"));
}

// The voucher window offers a cash-flow item only on accounts with 流量 set; an imported item
// on another line would be counted by the cash-flow statement as the cash line's.
TEST_F(ImportChecksTest, CashFlowItemOnlyOnAccountsThatHaveThem) {
    // 流量编码 is the cash-flow item column; an empty cell means no item.
    const QString header =
        QStringLiteral("入账日期,凭证摘要,科目编码,借方金额,贷方金额,流量编码\n");
    // The voucher balances (1130 = 1000 + 130). 1002 takes item 101, so the only fault is the same
    // item on 5001, which is row 3 when the title row is row 1.
    const Run refused = importAsAdministrator(
        "import-vouchers", sheetFile(QStringLiteral("凭证.csv"),
                                     header + QStringLiteral("2012-1-5,销售,1002,1130,,101\n"
                                                             "2012-1-5,销售,5001,,1000,101\n"
                                                             "2012-1-5,销售,2221,,130,\n")));
    EXPECT_EQ(refused.status, 1);
    // Only the start is checked, since more lines may follow the first refusal.
    EXPECT_TRUE(
        refused.err.startsWith(QStringLiteral("第3行: 科目 5001 不设流量项目, 不能填流量编码\n")))
        << refused.err;
    // The valid 1002 line is not stored either: the sheet is refused as a whole.
    EXPECT_EQ(countOf("凭证"), 0);

    // The sheet differs from the refused one only by the empty item on 5001. 凭证 holds one row per
    // line, hence 3, not 1.
    const Run stored = importAsAdministrator(
        "import-vouchers", sheetFile(QStringLiteral("凭证.csv"),
                                     header + QStringLiteral("2012-1-5,销售,1002,1130,,101\n"
                                                             "2012-1-5,销售,5001,,1000,\n"
                                                             "2012-1-5,销售,2221,,130,\n")));
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(countOf("凭证"), 3);
}

// Stored in batches, a sheet's vouchers keep their lines' order and each its own log entry
// with digests, which `verify` then finds true; progress runs up to all the lines.
TEST_F(ImportChecksTest, ImportedVouchersKeepTheirOrderAndTheirLogEntries) {
    // The sheet is built in memory and handed straight to VoucherImport, bypassing the command
    // line, so that the progress callback can be watched.
    Sheet sheet;
    sheet.addRow({"入账日期", "凭证编号", "凭证摘要", "科目编码", "借方金额", "贷方金额"});
    QStringList summaries;
    // 70 lines: more than one insert statement takes.
    const struct {
        int number;
        int lines;
    } vouchers[] = {{1, 70}, {2, 2}};
    for (const auto &v : vouchers) {
        for (int i = 0; i < v.lines; ++i) {
            const QString summary = QStringLiteral("凭证%1第%2行").arg(v.number).arg(i);
            summaries << summary;
            // Even lines debit 1.25 to 1001 and odd lines credit 1.25 to 5001. With an even line
            // count each voucher balances; voucher 1 has 35 of each.
            sheet.addRow({"2012-1-5", QString::number(v.number), summary, i % 2 ? "5001" : "1001",
                          i % 2 ? "" : "1.25", i % 2 ? "1.25" : ""});
        }
    }
    // Every (done, total) pair the import reports is recorded, in call order.
    std::vector<std::pair<int, int>> progress;
    const VoucherImport::Outcome outcome =
        VoucherImport(*m_db, m_session).run(sheet, [&](int done, int total) {
            progress.emplace_back(done, total);
        });
    ASSERT_TRUE(outcome.ok()) << outcome.errors.join('\n').toStdString();
    EXPECT_EQ(outcome.vouchers, 2);
    EXPECT_EQ(outcome.lines, 72);
    ASSERT_FALSE(progress.empty());
    // The first report comes at 0 of 72, and the last at 72 of 72.
    EXPECT_EQ(progress.front(), std::make_pair(0, 72));
    EXPECT_EQ(progress.back(), std::make_pair(72, 72));

    QStringList stored;
    // Read in rowid order, the summaries must match the order they were generated in. This holds
    // only if batching kept voucher 1's 70 lines, in sheet order, ahead of voucher 2's.
    QSqlQuery query = m_db->exec(QStringLiteral("select 凭证摘要 from 凭证 order by rowid"));
    while (query.next())
        stored << query.value(0).toString();
    EXPECT_EQ(stored, summaries);

    QStringList saved;
    for (const OperationLogEntry &entry : OperationLog::entries(*m_db)) {
        // Only the per-voucher save entries are checked here. Other actions such as the import
        // note are skipped.
        if (entry.action != QStringLiteral("保存凭证"))
            continue;
        saved << entry.object;
        EXPECT_FALSE(entry.digests.isEmpty()) << entry.object.toStdString();
    }
    // One entry is expected per voucher, not per line or per batch, named as
    // OperationLog::voucherName gives for vouchers 1 and 2.
    EXPECT_EQ(saved,
              QStringList({OperationLog::voucherName(1, 1), OperationLog::voucherName(2, 1)}));
    // verify runs without asUser, so no login is involved. Status 0 means the digests written
    // during the import agree with the stored lines.
    const Run verified =
        cli({QStringLiteral("--set"), QStringLiteral("测试账套"), QStringLiteral("verify")});
    EXPECT_EQ(verified.status, 0) << verified.out.toStdString() << verified.err.toStdString();
}

} // namespace
