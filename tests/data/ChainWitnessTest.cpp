// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/ChainWitness.h"
#include "data/BackgroundDatabaseCheck.h"
#include "data/OperationLog.h"
#include "support/TestBooks.h"

#include <QSignalSpy>

namespace {

class ChainWitnessTest : public TestBooks {
protected:
    void appendEntry(const QString &object) {
        OperationLog::append(*m_db, OperationLog::programOperator(), QStringLiteral("新增凭证"),
                             object, QString());
    }
    QString witnessPath() const { return ChainWitness::pathIn(m_directory->root()); }
    // What the desktop program's opening check says of the books, with this desk's witness.
    QStringList openingCheck() {
        BackgroundDatabaseCheck check(m_session.databasePath, m_session.accountSet.startYear);
        check.watchHead(witnessPath(), ChainWitness::keyOf(m_session));
        QSignalSpy finished(&check, &BackgroundDatabaseCheck::finished);
        QSignalSpy recordsChanged(&check, &BackgroundDatabaseCheck::recordsChanged);
        check.start();
        EXPECT_TRUE(finished.wait(30000));
        return recordsChanged.isEmpty() ? QStringList() : recordsChanged.at(0).at(0).toStringList();
    }
};

TEST_F(ChainWitnessTest, HeadTextsAndTheirMachineFormReadBack) {
    appendEntry(QStringLiteral("1 月 1 号"));
    const OperationLogHead head = OperationLog::head(*m_db);
    EXPECT_EQ(head.count, 2);
    EXPECT_EQ(head.hash.size(), 64);
    EXPECT_EQ(OperationLog::hashAt(*m_db, 2), head.hash);
    EXPECT_FALSE(OperationLog::hashAt(*m_db, 3));
    EXPECT_EQ(
        head.text(),
        QStringLiteral("操作日志 2 条, 末条哈希 %1…%2").arg(head.hash.left(8), head.hash.right(4)));
    EXPECT_EQ(head.shortText(),
              QStringLiteral("操作日志 2 条 · %1…%2").arg(head.hash.left(8), head.hash.right(4)));
    EXPECT_EQ(OperationLogHead::parse(head.machineText()), head);
    EXPECT_EQ(OperationLogHead::parse(QStringLiteral(" 2:") + head.hash.toUpper()), head);
    for (const QString &wrong : {QStringLiteral("2"), QStringLiteral("x:") + head.hash,
                                 QStringLiteral("2:abc"), QStringLiteral("-1:") + head.hash,
                                 QStringLiteral("0:") + head.hash, QStringLiteral("2:")})
        EXPECT_FALSE(OperationLogHead::parse(wrong)) << wrong;
}

// The opening check moves the witness on with sound books and names a log that no longer
// holds it, which then stays where it was.
TEST_F(ChainWitnessTest, OpeningCheckMovesTheWitnessForwardOnly) {
    const QString key = ChainWitness::keyOf(m_session);
    EXPECT_EQ(openingCheck(), QStringList());
    const OperationLogHead first = OperationLog::head(*m_db);
    EXPECT_EQ(ChainWitness(witnessPath()).seen(key), first);

    appendEntry(QStringLiteral("1 月 1 号"));
    appendEntry(QStringLiteral("1 月 2 号"));
    EXPECT_EQ(openingCheck(), QStringList());
    const OperationLogHead grown = OperationLog::head(*m_db);
    EXPECT_EQ(ChainWitness(witnessPath()).seen(key), grown);

    m_db->exec(
        QStringLiteral("delete from 操作日志 where rowid=(select max(rowid) from 操作日志)"));
    EXPECT_EQ(openingCheck(),
              QStringList{QStringLiteral("操作日志在第 3 条处与本机记录不符 (本机曾见到 3 条, "
                                         "末条哈希 %1)")
                              .arg(OperationLogHead::shortHash(grown.hash))});
    EXPECT_EQ(ChainWitness(witnessPath()).seen(key), grown);
    // Another set's witness is its own.
    EXPECT_FALSE(ChainWitness(witnessPath()).seen(ChainWitness::serverKey(QStringLiteral("x"))));
}

} // namespace
