// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"
#include "app/ProgramInfo.h"
#include "app/QtTranslations.h"
#include "app/UnexpectedError.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

Application *application = nullptr;

// An object whose event handler fails the way a handler's code might.
class Failing : public QObject {
public:
    explicit Failing(std::function<void()> fail) : m_fail(std::move(fail)) {}
    bool event(QEvent *e) override {
        if (e->type() == QEvent::User)
            m_fail();
        return QObject::event(e);
    }

private:
    std::function<void()> m_fail;
};

// Whatever a handler throws is shown and delivery goes on: the program neither aborts nor
// loses the events after it.
TEST(ApplicationTest, ExceptionsFromEventHandlersAreReportedNotFatal) {
    QStringList reported;
    application->setReport([&](const QString &text) { reported << text; });
    const struct {
        const char *label;
        std::function<void()> fail;
        const char *text;
    } cases[] = {
        {"program's own failure", [] { throw std::runtime_error("数据库操作失败: 磁盘已满"); },
         "程序出错, 操作没有完成: 数据库操作失败: 磁盘已满"},
        {"memory", [] { throw std::bad_alloc(); }, "内存不足, 操作没有完成"},
        {"not an exception class", [] { throw 42; }, "程序出错, 操作没有完成"},
    };
    for (const auto &c : cases) {
        reported.clear();
        Failing failing(c.fail);
        QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&failing);
        // Both events were delivered: the first failure did not end the delivery.
        EXPECT_EQ(reported, QStringList(2, QString::fromUtf8(c.text))) << c.label;
    }
    application->setReport({});
}

// A failure while a failure is shown (the message box's own event loop) must not recurse.
TEST(ApplicationTest, FailureWhileReportingGoesToStandardError) {
    int reports = 0;
    Failing again([] { throw std::runtime_error("第二次"); });
    application->setReport([&](const QString &) {
        ++reports;
        QCoreApplication::postEvent(&again, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&again);
    });
    Failing first([] { throw std::runtime_error("第一次"); });
    QCoreApplication::postEvent(&first, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&first);
    EXPECT_EQ(reports, 1);
    application->setReport({});
}

TEST(ApplicationTest, NoExceptionIsNoFailure) {
    EXPECT_EQ(unexpectedErrorText(nullptr), QStringLiteral("程序出错, 操作没有完成"));
}

// Qt's own dialogs and buttons speak Chinese once the program has started.
TEST(ApplicationTest, QtsOwnTextsAreChinese) {
    ASSERT_TRUE(installQtTranslations(*application));
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("取消"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text().remove('&'), QStringLiteral("保存"));
}

// Help and version need no display; a start without one says why in Chinese, never aborts.
TEST(ApplicationTest, AnswersWithoutADisplay) {
    struct Case {
        const char *label;
        QStringList arguments;
        int status;
        QString out; // standard output contains this
        QString err; // standard error contains this
    };
    const Case cases[] = {
        {"version",
         {QStringLiteral("--version")},
         0,
         QStringLiteral("qorvan %1\n").arg(programInfo::version()),
         {}},
        {"help", {QStringLiteral("--help")}, 0, QStringLiteral("--data-dir"), {}},
        {"short help", {QStringLiteral("-h")}, 0, QStringLiteral("用法"), {}},
        {"no display", {}, 1, {}, QStringLiteral("没有图形显示")},
        {"mistyped option", {QStringLiteral("--data-drr")}, 2, {}, QStringLiteral("data-drr")},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    for (const Case &c : cases) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QORVAN_PROGRAM), c.arguments);
        ASSERT_TRUE(program.waitForFinished(20000)) << c.label;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.label;
        EXPECT_EQ(program.exitCode(), c.status) << c.label;
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(out.contains(c.out)) << c.label << ": " << out.toStdString();
        EXPECT_TRUE(err.contains(c.err)) << c.label << ": " << err.toStdString();
    }
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    application = &app;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
