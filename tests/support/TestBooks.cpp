#include "support/TestBooks.h"

#include "app/Clock.h"
#include "data/AccountSetTemplate.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "login/AccountSetCreator.h"
#include "login/AccountSetIndex.h"

#include <QFile>

namespace {
// Building the template hashes a password; do it once per test program and copy it.
QString sharedTemplate() {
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
    Clock::pin(QDate(2012, 3, 15));
    m_directory = std::make_unique<DataDirectory>(m_dir.path() + QStringLiteral("/数据 目录"));
    QDir().mkpath(m_directory->root() + QStringLiteral("/template"));
    ASSERT_TRUE(QFile::copy(sharedTemplate(), m_directory->templatePath()));
    m_index = schema::openIndex(m_directory->indexPath());

    m_session.databasePath = createAccountSet(QStringLiteral("测试账套"), QStringLiteral("test"));
    m_session.accountSet = *AccountSetIndex(*m_index).find(QStringLiteral("测试账套"));
    m_db = schema::openAccountSet(m_session.databasePath);
    actAs(accountSetTemplate::kAdministratorNumber, accountSetTemplate::kAdministratorName,
          Permission::Auditor);
}

void TestBooks::TearDown() {
    m_db.reset();
    m_index.reset();
    Clock::unpin();
}

QString TestBooks::createAccountSet(const QString &name, const QString &databaseName, int startYear,
                                    int startPeriod) {
    AccountSetIndex index(*m_index);
    const auto result =
        AccountSetCreator(*m_directory, index)
            .create({name, databaseName, QStringLiteral("测试公司"), QString::number(startYear),
                     QString::number(startPeriod), QStringLiteral("4")});
    EXPECT_EQ(result, AccountSetCreator::Result::Created);
    return m_directory->accountSetPath(databaseName);
}

void TestBooks::openPeriod(int period) {
    m_db->exec(QStringLiteral("delete from 结账"));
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
    m_session.user = {number, name, permission};
}
