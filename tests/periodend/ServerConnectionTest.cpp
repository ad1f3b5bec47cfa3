#include "../voucher/VoucherFixture.h"
#include "data/Database.h"
#include "data/Transaction.h"

namespace {

const QString kLost = QStringLiteral("与数据库服务器的连接中断, 操作未完成; 请检查网络后重新登录");

// A connection the server drops (a restart, a pulled cable noticed by the keepalives) is
// reported once; the next statement connects again, and a write it cut off stays undone.
class ServerConnectionTest : public VoucherFixture {
protected:
    void dropConnection() {
        const qint64 pid = m_db->scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
        auto other = Database::connectServer(m_session.serverUri, m_session.serverSchema);
        // Waits until the backend is gone, so the next statement meets the dropped socket.
        ASSERT_TRUE(
            other->scalar(QStringLiteral("select pg_terminate_backend(?, 10000)"), {pid}).toBool());
    }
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
    if (!onServer())
        GTEST_SKIP() << "a server connection";
    dropConnection();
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
        m_db->exec(QStringLiteral("insert into 项目 (项目编码, 项目名称) values ('P9', '甲')"));
        dropConnection();
        EXPECT_EQ(
            failureOf(QStringLiteral("insert into 项目 (项目编码, 项目名称) values ('P8', '乙')")),
            kLost);
        // Nothing more runs on what is left of the transaction.
        EXPECT_EQ(failureOf(QStringLiteral("select 1")), kLost);
    }
    EXPECT_FALSE(m_db->exists(QStringLiteral("select 1 from 项目 where 项目编码 in ('P8', 'P9')")));
}

} // namespace
