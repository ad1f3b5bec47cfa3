// SPDX-License-Identifier: GPL-3.0-or-later
// The command line against a PostgreSQL server: books uploaded from a file report the same to
// the cent, and two imports at once into one month keep every voucher once. Runs where the
// tests have a server (QORVAN_TEST_SERVER).
#include "cli/CliFixture.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "support/TestFiles.h"

#include <QUuid>
#include <thread>

namespace {

// Each test gets a set name of its own on the server given by QORVAN_TEST_SERVER, and TearDown
// removes that name's list row and its schema again, so runs never see each other's books.
class ServerCliTest : public CliFixture {
protected:
    void SetUp() override {
        m_uri = qEnvironmentVariable("QORVAN_TEST_SERVER");
        // Without a server URI the test is skipped before CliFixture::SetUp runs, and the empty
        // m_uri also tells TearDown there is nothing on the server to remove.
        if (m_uri.isEmpty())
            GTEST_SKIP() << "no test server";
        CliFixture::SetUp();
        // The server's list is shared by every test: a name of this test's own.
        m_name = QStringLiteral("服务器") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    }
    void TearDown() override {
        // gtest still calls TearDown after a skip in SetUp, so the server is only touched when a
        // URI was set.
        if (!m_uri.isEmpty()) {
            auto index = schema::openServerIndex(m_uri);
            index->exec(QStringLiteral("delete from 账套 where 账套名称=?"), {m_name});
            // The schema name is built from the set name, which holds Chinese characters and hex
            // digits, so it must be quoted; cascade drops the schema's tables along with it.
            index->exec(QStringLiteral("drop schema if exists %1 cascade")
                            .arg(Database::quotedIdentifier(schema::serverSchemaOf(m_name))));
        }
        CliFixture::TearDown();
    }
    Run onServer(const QStringList &words) {
        return cli(QStringList{QStringLiteral("--server"), m_uri} + words);
    }
    // Logs in as the super user on this test's set and runs "report" plus the given words, either
    // against the local file or with --server in front.
    Run report(bool server, const QStringList &words) {
        const QStringList all = asUser(QStringLiteral("超级管理员"),
                                       QStringList{QStringLiteral("report")} + words, m_name);
        return server ? onServer(all) : cli(all);
    }

    QString m_uri;
    QString m_name;
};

TEST_F(ServerCliTest, UploadedBooksReportTheSameAndAreNeverOverwritten) {
    // The demo command builds a local set of 3000 lines under m_name; the upload then copies it to
    // the server under the same name.
    ASSERT_EQ(cli({QStringLiteral("demo"), QStringLiteral("--name"), m_name,
                   QStringLiteral("--lines"), QStringLiteral("3000")})
                  .status,
              0);
    const Run uploaded = onServer({QStringLiteral("--set"), m_name, QStringLiteral("upload")});
    ASSERT_EQ(uploaded.status, 0) << uploaded.err;

    const QList<QStringList> reports = {
        {QStringLiteral("balance-sheet"), QStringLiteral("--period"), QStringLiteral("1")},
        {QStringLiteral("balance-table"), QStringLiteral("--from"), QStringLiteral("1"),
         QStringLiteral("--to"), QStringLiteral("1")},
        {QStringLiteral("income-statement"), QStringLiteral("--period"), QStringLiteral("1")},
        {QStringLiteral("detail-ledger"), QStringLiteral("--from"), QStringLiteral("1"),
         QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("--where"),
         QStringLiteral("科目编码"), QStringLiteral("起始于"), QStringLiteral("1002")},
        {QStringLiteral("depreciation"), QStringLiteral("--period"), QStringLiteral("1")},
    };
    // Each report runs on the local file first, which must succeed, and then on the server, whose
    // output must equal it character for character.
    for (const QStringList &words : reports) {
        const Run file = report(false, words);
        const Run server = report(true, words);
        ASSERT_EQ(file.status, 0) << words.join(' ') << file.err;
        EXPECT_EQ(server.status, 0) << words.join(' ') << server.err;
        EXPECT_EQ(server.out, file.out) << words.join(' ');
    }

    // A second upload of the same name is refused with exit 1 and a same-name message, so the
    // server's books are not overwritten.
    const Run again = onServer({QStringLiteral("--set"), m_name, QStringLiteral("upload")});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("已有同名"))) << again.err;
    const Run listed = onServer({QStringLiteral("sets")});
    // The sets list keeps every row that contains m_name: exactly two, the local set first and
    // then the server one, told apart by the last word of each row.
    const QStringList rows = listed.out.split(QLatin1Char('\n')).filter(m_name);
    ASSERT_EQ(rows.size(), 2) << listed.out;
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("本地"))) << listed.out;
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral("服务器"))) << listed.out;
}

// Two imports into one month of the server's books at the same moment: each voucher is stored
// once, under a number of its own.
TEST_F(ServerCliTest, TwoImportsAtOnceStoreEveryVoucherOnceWithItsOwnNumber) {
    ASSERT_EQ(cli({QStringLiteral("create"), QStringLiteral("--name"), m_name,
                   QStringLiteral("--database"), m_name, QStringLiteral("--company"),
                   QStringLiteral("甲"), QStringLiteral("--year"), QStringLiteral("2012"),
                   QStringLiteral("--period"), QStringLiteral("1")})
                  .status,
              0);
    ASSERT_EQ(onServer({QStringLiteral("--set"), m_name, QStringLiteral("upload")}).status, 0);
    // Each of the 40 vouchers is two CSV lines, a debit of 10 to 1002 against a credit of 10 to
    // 1001; i % 28 keeps the day valid in January, so i = 30 gives 2012-1-3.
    constexpr int kVouchers = 40;
    QByteArray csv = "入账日期,凭证摘要,科目编码,借方金额,贷方金额\n";
    for (int i = 0; i < kVouchers; ++i) {
        csv += "2012-1-" + QByteArray::number(1 + i % 28) + ",收款,1002,10,\n";
        csv += "2012-1-" + QByteArray::number(1 + i % 28) + ",收款,1001,,10\n";
    }
    const QString path = writeTestFile(m_dir.path(), QStringLiteral("凭证.csv"), csv);
    Run first{};
    Run second{};
    const QStringList words =
        asUser(QStringLiteral("超级管理员"), {QStringLiteral("import-vouchers"), path}, m_name);
    // Both threads run the same import on the same file at once, writing their results into first
    // and second by reference; the joins come before either result is read.
    std::thread one([&] { first = onServer(words); });
    std::thread two([&] { second = onServer(words); });
    one.join();
    two.join();
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;

    auto books = schema::openServerAccountSet(m_uri, schema::serverSchemaOf(m_name));
    QSqlQuery counts = books->exec(QStringLiteral(
        "select count(*), count(distinct 凭证编号), max(凭证编号) from 凭证 where 入账日期 "
        "between '2012-01-01' and '2012-01-31'"));
    ASSERT_TRUE(counts.next());
    // Two imports of 40 two-line vouchers give 160 lines under 80 distinct numbers whose largest
    // is 80, so the positive numbers run from 1 to 80 without a gap or a repeat.
    EXPECT_EQ(counts.value(0).toInt(), 4 * kVouchers);
    EXPECT_EQ(counts.value(1).toInt(), 2 * kVouchers);
    EXPECT_EQ(counts.value(2).toInt(), 2 * kVouchers);
}

} // namespace
