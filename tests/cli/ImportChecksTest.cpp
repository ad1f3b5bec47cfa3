// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliFixture.h"
#include "data/Database.h"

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
    m_db->exec(QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别) "
                              "values ('100201', '工商银行', '资产')"));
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
    for (const auto &c : cases) {
        const Run run = importAsAdministrator(
            "import-opening", sheetFile(QStringLiteral("期初.csv"),
                                        header + QString::fromUtf8(c.row) + QLatin1Char('\n')));
        EXPECT_EQ(run.status, 1) << c.row;
        EXPECT_EQ(run.err,
                  QString::fromUtf8(c.error) + QStringLiteral("导入失败, 没有保存任何期初余额\n"));
        EXPECT_EQ(countOf("结账"), 0) << c.row;
    }

    const Run stored =
        importAsAdministrator("import-opening", sheetFile(QStringLiteral("期初.csv"), header));
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(stored.out, QStringLiteral("导入期初余额 2 行 (按列标题)\n"));
}

// The voucher window offers a cash-flow item only on accounts with 流量 set; an imported item
// on another line would be counted by the cash-flow statement as the cash line's.
TEST_F(ImportChecksTest, CashFlowItemOnlyOnAccountsThatHaveThem) {
    const QString header =
        QStringLiteral("入账日期,凭证摘要,科目编码,借方金额,贷方金额,流量编码\n");
    const Run refused = importAsAdministrator(
        "import-vouchers", sheetFile(QStringLiteral("凭证.csv"),
                                     header + QStringLiteral("2012-1-5,销售,1002,1130,,101\n"
                                                             "2012-1-5,销售,5001,,1000,101\n"
                                                             "2012-1-5,销售,2221,,130,\n")));
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(
        refused.err.startsWith(QStringLiteral("第3行: 科目 5001 不设流量项目, 不能填流量编码\n")))
        << refused.err;
    EXPECT_EQ(countOf("凭证"), 0);

    const Run stored = importAsAdministrator(
        "import-vouchers", sheetFile(QStringLiteral("凭证.csv"),
                                     header + QStringLiteral("2012-1-5,销售,1002,1130,,101\n"
                                                             "2012-1-5,销售,5001,,1000,\n"
                                                             "2012-1-5,销售,2221,,130,\n")));
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(countOf("凭证"), 3);
}

} // namespace
