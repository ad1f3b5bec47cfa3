#include "login/OperatingManual.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(OperatingManual, OpensTheFileOrSaysWhereItIs) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const OperatingManual manual(program.path());
    const QString expected = program.path() + QStringLiteral("/操作手册.html");
    EXPECT_EQ(manual.path(), expected);

    QList<QUrl> asked;
    auto opener = [&](bool works) {
        return [&asked, works](const QUrl &url) {
            asked << url;
            return works;
        };
    };
    // Missing: nothing is handed to the system, and the text names the expected place.
    EXPECT_EQ(manual.open(opener(true)), OperatingManual::Result::Missing);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(manual.message(OperatingManual::Result::Missing)
                    .contains(QDir::toNativeSeparators(expected)));

    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
    file.close();
    EXPECT_EQ(manual.open(opener(false)), OperatingManual::Result::NotOpened);
    EXPECT_TRUE(manual.message(OperatingManual::Result::NotOpened)
                    .contains(QDir::toNativeSeparators(expected)));
    EXPECT_EQ(manual.open(opener(true)), OperatingManual::Result::Opened);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last(), QUrl::fromLocalFile(expected));
}

TEST(OperatingManual, ShipsBesideTheProgramAndCoversTheDailyWork) {
    QFile file(OperatingManual(QCoreApplication::applicationDirPath()).path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    for (const char *topic :
         {"登录", "创建账套", "删除账套", "凭证", "记账", "审核", "结账", "明细账", "资产负债表",
          "利润表", "现金流量表", "固定资产", "折旧", "打印", "Excel", "备份数据库", "修改单位"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
}

} // namespace
