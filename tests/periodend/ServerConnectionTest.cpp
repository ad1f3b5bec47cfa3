// SPDX-License-Identifier: GPL-3.0-or-later
#include "../voucher/VoucherFixture.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "login/AccountSetIndex.h"
#include "login/ServerBooks.h"
#include "voucher/VoucherMarks.h"

#include <QUuid>

namespace {

// The exact text a DatabaseError carries for a lost connection; the tests compare it literally.
const QString kLost = QStringLiteral("与数据库服务器的连接中断, 操作未完成; 请检查网络后重新登录");

// A connection the server drops (a restart, a pulled cable noticed by the keepalives) is
// reported once; the next statement connects again, and a write it cut off stays undone.
class ServerConnectionTest : public VoucherFixture {
protected:
    void dropConnection() {
        // The server process id of this test's own connection, which a second connection made with
        // the same URI and schema then terminates.
        const qint64 pid = m_db->scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
        auto other = Database::connectServer(m_session.serverUri, m_session.serverSchema);
        // Waits until the backend is gone, so the next statement meets the dropped socket.
        ASSERT_TRUE(
            other->scalar(QStringLiteral("select pg_terminate_backend(?, 10000)"), {pid}).toBool());
    }
    // Returns the DatabaseError message, or an empty string if the statement succeeds, so an
    // unexpected success fails the comparison; any other exception propagates.
    QString failureOf(const QString &sql) {
        try {
            m_db->exec(sql);
        } catch (const DatabaseError &error) {
            return error.message();
        }
        return {};
    }
};

TEST_F(ServerConnectionTest, NextStatementConnectsAgainAfterTheServerDroppedTheConnection) {
    // These tests need a PostgreSQL server, so they are skipped on file-based books.
    if (!onServer())
        GTEST_SKIP() << "a server connection";
    dropConnection();
    // The first statement after the drop reports the loss; running the same statement again
    // succeeds, and a full voucher save works afterwards.
    EXPECT_EQ(failureOf(QStringLiteral("select count(*) from 科目")), kLost);
    EXPECT_GT(m_db->scalar(QStringLiteral("select count(*) from 科目")).toInt(), 0);
    saveSimple(1, QDate(2012, 1, 5));
    EXPECT_TRUE(store().exists(VoucherKey{1, 1}));
}

TEST_F(ServerConnectionTest, WriteCutOffInItsTransactionIsNeitherKeptNorRetried) {
    if (!onServer())
        GTEST_SKIP() << "a server connection";
    {
        Transaction cutOff(*m_db);
        // The insert of P9 succeeds inside the open transaction before the connection is dropped.
        m_db->exec(QStringLiteral("insert into 项目 (项目编码, 项目名称) values ('P9', '甲')"));
        dropConnection();
        EXPECT_EQ(
            failureOf(QStringLiteral("insert into 项目 (项目编码, 项目名称) values ('P8', '乙')")),
            kLost);
        // Nothing more runs on what is left of the transaction.
        EXPECT_EQ(failureOf(QStringLiteral("select 1")), kLost);
    }
    // Neither the write made before the drop nor the one cut off by it is present, so nothing was
    // committed or replayed on reconnecting.
    EXPECT_FALSE(m_db->exists(QStringLiteral("select 1 from 项目 where 项目编码 in ('P8', 'P9')")));
}

TEST_F(ServerConnectionTest, HistoryCannotBeRewrittenOnTheServerByAnyone) {
    if (!onServer())
        GTEST_SKIP() << "a server's guards";
    saveSimple(1, QDate(2012, 1, 5));
    // Posting voucher 1 gives each statement below rows in 凭证, 操作日志 and 记账哈希 to hit.
    ASSERT_EQ(VoucherMarks(*m_db, m_session).post(VoucherKey{1, 1}), VoucherMarks::Result::Done);
    const QString refused = QStringLiteral("数据库服务器拒绝了操作 (权限不足), 操作未完成");
    for (const char *sql : {"update 凭证 set 借方金额=借方金额+1 where 借方金额<>0",
                            "delete from 凭证 where 凭证编号=1", "update 操作日志 set 内容='改过'",
                            "delete from 操作日志", "truncate 操作日志",
                            "update 记账哈希 set 已取消=1", "delete from 记账哈希"}) {
        // Each attempt runs in its own transaction, which ends before the next statement is tried.
        Transaction attempt(*m_db);
        EXPECT_EQ(failureOf(QString::fromUtf8(sql)), refused) << sql;
    }
    // Taking a mark away is how the program cancels a posting: still allowed.
    EXPECT_EQ(VoucherMarks(*m_db, m_session).cancelPosting(VoucherKey{1, 1}),
              VoucherMarks::Result::Done);
}

TEST_F(ServerConnectionTest, DeskRoleWorksOnItsOwnSetOnlyAndCannotLiftTheGuards) {
    if (!onServer())
        GTEST_SKIP() << "a server's roles";
    // A random suffix keeps the set name, role and schema distinct from those of other runs on the
    // same server.
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString setName = QStringLiteral("角色") + suffix;
    const QString role = QStringLiteral("desk_") + suffix;
    const QString path = createAccountSet(setName, QStringLiteral("r") + suffix);
    ServerBooks server(m_session.serverUri);
    {
        // The local set is opened only for the upload and released at the end of the block.
        auto local = schema::openAccountSet(path);
        ASSERT_EQ(server.upload(*AccountSetIndex(*m_index).find(setName), QString(), *local),
                  ServerBooks::UploadResult::Uploaded);
    }
    m_db->exec(QStringLiteral("create role %1 login").arg(role));
    // Grants are refused for a malformed role name, an unknown role and an unknown set before the
    // real grant is made.
    EXPECT_EQ(server.grant(setName, QStringLiteral("Robert'); drop table x;--")),
              ServerBooks::RoleResult::BadRoleName);
    EXPECT_EQ(server.grant(setName, QStringLiteral("nobody_here")),
              ServerBooks::RoleResult::NoSuchRole);
    EXPECT_EQ(server.grant(QStringLiteral("没有的账套"), role), ServerBooks::RoleResult::NoSuchSet);
    ASSERT_EQ(server.grant(setName, role), ServerBooks::RoleResult::Done);

    QString deskUri = m_session.serverUri;
    // The desk connection reuses the session URI with its user swapped for the new role, which
    // relies on the URI naming the user "qorvan".
    deskUri.replace(QStringLiteral("://qorvan@"), QStringLiteral("://%1@").arg(role));
    const QString ownSchema = schema::serverSchemaOf(QStringLiteral("r") + suffix);
    const QString refused = QStringLiteral("数据库服务器拒绝了操作 (权限不足), 操作未完成");
    const auto failure = [](Database &db, const QString &sql) {
        try {
            db.exec(sql);
        } catch (const DatabaseError &error) {
            return error.message();
        }
        return QString();
    };
    {
        // Within its own schema the desk role can read and insert, but it cannot change the log or
        // drop the guard trigger.
        auto desk = Database::connectServer(deskUri, ownSchema);
        EXPECT_GT(desk->scalar(QStringLiteral("select count(*) from 科目")).toInt(), 0);
        desk->exec(QStringLiteral("insert into 项目 (项目编码, 项目名称) values ('D1', '甲')"));
        EXPECT_EQ(failure(*desk, QStringLiteral("update 操作日志 set 内容='改过'")), refused);
        EXPECT_EQ(failure(*desk, QStringLiteral("drop trigger qorvan_guard on 操作日志")), refused);
        // Named outright: a schema the role may not use is not on its search path at all.
        EXPECT_EQ(failure(*desk, QStringLiteral("select count(*) from %1.科目")
                                     .arg(Database::quotedIdentifier(m_session.serverSchema))),
                  refused);
    }
    ASSERT_EQ(server.revoke(setName, role), ServerBooks::RoleResult::Done);
    auto revoked = Database::connectServer(deskUri, ownSchema);
    // After the revoke, a new connection is refused even on its own set's schema.
    EXPECT_EQ(failure(*revoked, QStringLiteral("select count(*) from %1.科目")
                                    .arg(Database::quotedIdentifier(ownSchema))),
              refused);
    revoked.reset();
    // Dropping what the role owns or was granted comes first, and then the role itself is dropped.
    m_db->exec(QStringLiteral("drop owned by %1").arg(role));
    m_db->exec(QStringLiteral("drop role %1").arg(role));
}

} // namespace
