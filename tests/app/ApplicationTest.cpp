#include "app/Application.h"
#include "app/UnexpectedError.h"

#include <QEvent>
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

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    application = &app;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
