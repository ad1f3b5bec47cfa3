// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliFixture.h"

#include <QDir>
#include <QFile>

namespace {

class OutsideNameCliTest : public CliFixture {};

TEST_F(OutsideNameCliTest, SetWhoseFileLiesOutsideTheDataFolderIsRefused) {
    // Real books where the name leads, so that only the refusal keeps them closed.
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + QStringLiteral("/x")));
    // The index row below names the database '../x/y', a path that climbs out of the data folder;
    // this copy of the fixture's own books gives that name a whole, openable account set to land
    // on.
    const QString target = m_dir.path() + QStringLiteral("/x/y.db");
    ASSERT_TRUE(QFile::copy(m_session.databasePath, target));
    // The set's start year 2012, start period 1 and account length 4 are ordinary values, so the
    // only thing wrong with this row is where its database name points.
    m_index->exec(QStringLiteral("insert into 账套 (账套名称, 数据库名称, 单位名称, 启用年份, "
                                 "启用期间, 科目长度) values ('外面', '../x/y', '某公司', 2012, 1, "
                                 "4)"));
    const struct {
        const char *label;
        QStringList words;
    } cases[] = {
        {"verify", {QStringLiteral("--set"), QStringLiteral("外面"), QStringLiteral("verify")}},
        {"a report after login", asUser(QStringLiteral("超级管理员"),
                                        {QStringLiteral("report"), QStringLiteral("balance-table")},
                                        QStringLiteral("外面"))},
    };
    // Both the plain verify command and a report after login must fail the same way: exit status
    // 1, nothing on standard output and one error line that quotes the stored database name.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const Run run = cli(c.words);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err, QStringLiteral(
                               "账套列表中的数据库名称“../x/y”不是本数据目录中的文件, 拒绝打开\n"));
    }
    // No rollback journal beside the copied books shows that no write to them was begun.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("-journal")));
}

} // namespace
