// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/OperatingManual.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Missing file: the opener is never called. File present: the opener's return value decides
// between NotOpened and Opened. Both messages name the expected path in native form.
TEST(OperatingManual, OpensTheFileOrSaysWhereItIs) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const OperatingManual manual(program.path());
    const QString expected = program.path() + QStringLiteral("/操作手册.html");
    EXPECT_EQ(manual.path(), expected);

    QList<QUrl> asked;
    // Makes an opener that records each URL and returns the given result; it captures asked by
    // reference, so it must not outlive this test.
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
    // The opener is called once for each open made after the file exists.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last(), QUrl::fromLocalFile(expected));
}

// Built, the manual lies beside the program; installed, in ../share/qorvan from /usr/bin.
TEST(OperatingManual, FoundBesideTheProgramOrInTheInstalledLayout) {
    // Each case places the manual beside the program, in the installed layout, in both or in
    // neither, and gives the path the manual must report.
    struct Case {
        const char *name;
        bool beside;
        bool installed;
        const char *expected; // relative to the root; the place beside the program if none
    };
    const Case cases[] = {
        {"build folder", true, false, "bin/操作手册.html"},
        {"installed", false, true, "share/qorvan/操作手册.html"},
        {"both: the build wins", true, true, "bin/操作手册.html"},
        {"neither", false, false, "bin/操作手册.html"},
    };
    for (const Case &c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QDir dir(root.path());
        // Creates the parent folders and an empty file at the relative place; an empty file is
        // enough to be found.
        auto place = [&](const QString &relative) {
            ASSERT_TRUE(dir.mkpath(QFileInfo(dir.filePath(relative)).path()));
            QFile file(dir.filePath(relative));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        };
        // "bin" stands for the program folder, so "share/qorvan" is reached as ../share/qorvan
        // from it; "bin" is always created.
        dir.mkpath(QStringLiteral("bin"));
        if (c.beside)
            place(QStringLiteral("bin/操作手册.html"));
        if (c.installed)
            place(QStringLiteral("share/qorvan/操作手册.html"));
        const OperatingManual manual(dir.filePath(QStringLiteral("bin")));
        EXPECT_EQ(manual.path(), dir.filePath(QString::fromUtf8(c.expected))) << c.name;
        // With no file in either place, the message lists both candidate paths.
        if (!c.beside && !c.installed) {
            EXPECT_EQ(manual.open([](const QUrl &) { return true; }),
                      OperatingManual::Result::Missing);
            const QString text = manual.message(OperatingManual::Result::Missing);
            for (const char *relative : {"bin/操作手册.html", "share/qorvan/操作手册.html"})
                EXPECT_TRUE(text.contains(
                    QDir::toNativeSeparators(dir.filePath(QString::fromUtf8(relative)))))
                    << relative;
        }
    }
}

// Reads the manual found beside the test binary and requires each topic to appear in it; the topic
// is streamed so a failure names the missing one.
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
