// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestBooks.h"

#include "app/Clock.h"
#include "data/AccountSetTemplate.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "login/AccountSetCreator.h"
#include "login/AccountSetIndex.h"
#include "login/ServerBooks.h"

#include <QUuid>

#include <QFile>

namespace {
// Building the template hashes a password; do it once per test program and copy it.
QString sharedTemplate() {
    // The directory lives until the program exits, and the lambda builds the template only on the
    // first call; later tests copy that file.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + QStringLiteral("/template.db");
        accountSetTemplate::build(p);
        return p;
    }();
    return path;
}
} // namespace

void TestBooks::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    // Pins today to 15 March 2012, so dates derived from today are fixed; TearDown unpins it.
    Clock::pin(QDate(2012, 3, 15));
    // The data folder's name holds Chinese characters and a space, so every test runs on such a
    // path.
    m_directory = std::make_unique<DataDirectory>(m_dir.path() + QStringLiteral("/数据 目录"));
    QDir().mkpath(m_directory->root() + QStringLiteral("/template"));
    // QFile::copy creates no folders and will not overwrite a file, hence the mkpath first and a
    // fresh folder per test.
    ASSERT_TRUE(QFile::copy(sharedTemplate(), m_directory->templatePath()));
    m_index = schema::openIndex(m_directory->indexPath());

    m_session.databasePath = createAccountSet(QStringLiteral("测试账套"), QStringLiteral("test"));
    m_session.accountSet = *AccountSetIndex(*m_index).find(QStringLiteral("测试账套"));
    m_db = schema::openAccountSet(m_session.databasePath);
    // Runs before actAs, because it may swap m_db and the session's location for a server.
    moveToServerWhenAsked();
    actAs(accountSetTemplate::kAdministratorNumber, accountSetTemplate::kAdministratorName,
          Permission::Auditor);
}

// With QORVAN_TEST_SERVER set (a libpq URI) the same tests run on a PostgreSQL server: the
// books are copied into a schema of the test's own, dropped at its end.
void TestBooks::moveToServerWhenAsked() {
    const QString uri = qEnvironmentVariable("QORVAN_TEST_SERVER");
    if (uri.isEmpty())
        return;
    // Id128 gives 32 hex digits without braces or dashes, so the name needs no quoting and is
    // unique to this test.
    const QString schemaName = QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128);
    auto books = Database::connectServer(uri, schemaName);
    {
        Transaction transaction(*books);
        ServerBooks::copyIntoNewSchema(*m_db, *books);
        transaction.commit();
    }
    // The file connection is dropped and databasePath cleared, so the session now names only the
    // server schema.
    m_db = std::move(books);
    m_session.databasePath.clear();
    m_session.serverUri = uri;
    m_session.serverSchema = schemaName;
}

void TestBooks::liftServerGuards() {
    if (!onServer())
        return;
    // Disables the qorvan_guard trigger on the log, hash and voucher tables, so the test can write
    // to them directly.
    for (const QString &table :
         {QStringLiteral("操作日志"), QStringLiteral("记账哈希"), QStringLiteral("凭证")})
        m_db->exec(QStringLiteral("alter table %1 disable trigger qorvan_guard").arg(table));
}

void TestBooks::failInsertsWhere(const QString &table, const QString &column,
                                 const QString &value) {
    // Test code with its own fixed names; the value is a literal of the test's own.
    const QString literal = QLatin1Char('\'') + value + QLatin1Char('\'');
    // SQLite can test the value in the trigger's WHEN clause and abort there; PostgreSQL needs a
    // plpgsql function that raises, and a row trigger that calls it.
    if (!onServer()) {
        m_db->exec(QStringLiteral("create trigger 坏 before insert on %1 when new.%2=%3 "
                                  "begin select raise(abort, '磁盘故障'); end")
                       .arg(table, column, literal));
        return;
    }
    m_db->exec(QStringLiteral("create function 坏() returns trigger language plpgsql as $$ begin "
                              "if new.%1 = %2 then raise exception '磁盘故障'; end if; "
                              "return new; end $$")
                   .arg(column, literal));
    m_db->exec(QStringLiteral("create trigger 坏 before insert on %1 for each row execute "
                              "function 坏()")
                   .arg(table));
}

std::unique_ptr<Database> TestBooks::anotherConnection() const {
    return schema::openSessionBooks(m_session);
}

void TestBooks::TearDown() {
    // The test's connection is closed first; a new connection then drops the schema with
    // everything in it.
    m_db.reset();
    if (m_session.onServer()) {
        auto server = Database::connectServer(m_session.serverUri, m_session.serverSchema);
        server->exec(QStringLiteral("drop schema if exists %1 cascade")
                         .arg(Database::quotedIdentifier(m_session.serverSchema)));
    }
    m_index.reset();
    Clock::unpin();
}

QString TestBooks::createAccountSet(const QString &name, const QString &databaseName, int startYear,
                                    int startPeriod) {
    AccountSetIndex index(*m_index);
    // Goes through the real creator with company 测试公司 and the year and period as text.
    const auto result =
        AccountSetCreator(*m_directory, index)
            .create({name, databaseName, QStringLiteral("测试公司"), QString::number(startYear),
                     QString::number(startPeriod), QStringLiteral("4")});
    // EXPECT rather than ASSERT, so the path is returned even when creation failed.
    EXPECT_EQ(result, AccountSetCreator::Result::Created);
    return m_directory->accountSetPath(databaseName);
}

void TestBooks::openPeriod(int period) {
    m_db->exec(QStringLiteral("delete from 结账"));
    // Writes one closing row for each period from the start period up to period - 1: with start 1,
    // period 4 writes rows 1, 2 and 3. If period is at or below the start, no rows are written.
    for (int closed = m_session.accountSet.startPeriod; closed < period; ++closed)
        m_db->exec(QStringLiteral("insert into 结账 (结账期间, 借方合计, 贷方合计, 入库合计, "
                                  "出库合计) values (?, 0, 0, 0, 0)"),
                   {closed});
    m_session.currentPeriod = period;
}

void TestBooks::addUser(const QString &number, const QString &name, const QString &password,
                        const QString &permission) {
    m_db->exec(QStringLiteral("insert into 用户 (编号, 用户, 密码, 权限) values (?,?,?,?)"),
               {number, name, passwordHash::hash(password), permission});
}

void TestBooks::actAs(const QString &number, const QString &name, Permission permission) {
    // Only the session changes; the user table is neither read nor checked.
    m_session.user = {number, name, permission};
}
