// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"
#include "app/ApplicationNames.h"
#include "app/DataDirectory.h"
#include "app/ProgramIcon.h"
#include "app/ProgramInfo.h"
#include "app/QtTranslations.h"
#include "app/Session.h"
#include "app/UnexpectedError.h"
#include "data/AccountSetTemplate.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "login/LoginWindow.h"
#include "login/ServerBooks.h"
#include "mainwindow/MainWindow.h"
#include "ui/MessageBoxMessages.h"
#include "ui/WindowFont.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Settings resolved at start-up: the data directory, made absolute or taken from the default root,
// and the server URI, which stays empty when --server is not given.
struct StartOptions {
    QString dataRoot;
    QString serverUri;
};

// The options, for the window-less answers (help, version) and for the start alike.
struct OptionParser {
    QCommandLineParser parser;
    // Member initialisers run in declaration order, so parser is built before these add-calls use
    // it; declaring parser below them would call into an unconstructed object.
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption dataDir{QStringLiteral("data-dir"),
                               QStringLiteral("数据目录 (账套列表、账套数据库和模板所在的文件夹)"),
                               QStringLiteral("DIR")};
    QCommandLineOption server{
        QStringLiteral("server"),
        QStringLiteral("PostgreSQL 服务器 (libpq URI, 如 postgresql://qorvan@主机/qorvan); "
                       "密码由 ~/.pgpass 或 PGPASSWORD 提供"),
        QStringLiteral("URI")};

    // Both the core pre-check and the widget start build this same object, so they see the same
    // options and help text.
    OptionParser() {
        parser.setApplicationDescription(
            QStringLiteral("Qorvan财务软件 (桌面程序; 命令行的功能见 qorvan-cli --help)"));
        parser.addOption(dataDir);
        parser.addOption(server);
    }
};

// process() prints and ends the program on an unknown option, help or version; a relative
// --data-dir is made absolute against the working directory.
StartOptions readOptions(const QApplication &app) {
    OptionParser options;
    options.parser.process(app);
    return {options.parser.isSet(options.dataDir)
                ? QDir(options.parser.value(options.dataDir)).absolutePath()
                : DataDirectory::defaultRoot(),
            options.parser.value(options.server)};
}

bool hasDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Any one of the three variables counts; QT_QPA_PLATFORM counts because it chooses the
    // platform plugin by itself.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    // Other platforms are taken to always have a window system.
    return true;
#endif
}

// Help, version, a mistyped option and a missing display are answered before any window system
// is asked: without a display Qt's widgets end the program with an abort.
std::optional<int> answerWithoutWindows(int argc, char *argv[]) {
    // A core application only, so this check never loads the widget platform that would abort
    // without a display; it is destroyed on return, before Application is built.
    QCoreApplication core(argc, argv);
    nameApplication();
    QCoreApplication::setApplicationVersion(programInfo::version());
    installQtTranslations(core);
    OptionParser options;
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Qt's own options (-platform, -style) are known only to the widgets' application, which
    // reports what is left unknown once it runs.
    const bool parsed = options.parser.parse(QCoreApplication::arguments());
    // addHelpOption also registers --help-all, which is checked here by its name.
    if (options.parser.isSet(options.help) || options.parser.isSet(QStringLiteral("help-all"))) {
        out << options.parser.helpText();
        return 0;
    }
    if (options.parser.isSet(options.version)) {
        out << QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                             programInfo::version());
        return 0;
    }
    // Without a display, a parse error is reported with status 2, ahead of the no-display message
    // with status 1; with a display, parse errors wait for process() in readOptions, which also
    // knows Qt's own options.
    if (!hasDisplay()) {
        if (!parsed) {
            err << options.parser.errorText() << '\n';
            return 2;
        }
        err << QStringLiteral("没有图形显示 (未设置 DISPLAY 或 WAYLAND_DISPLAY), 无法打开窗口. "
                              "请在桌面中启动; 命令行的功能请用 qorvan-cli.\n");
        return 1;
    }
    // nullopt tells main to go on and build the widget application.
    return std::nullopt;
}

// Sets names, icon and font, opens the data directory's index and template, tries the server if
// one is given, then shows the login window and runs the event loop until it ends.
int run(Application &app) {
    nameApplication();
    QApplication::setApplicationVersion(programInfo::version());
    QApplication::setWindowIcon(programIcon());
    // Names the installed qorvan.desktop, whose icon Wayland desktops show for the windows.
    QApplication::setDesktopFileName(QStringLiteral("qorvan"));
    applyChineseFont(app);

    const StartOptions options = readOptions(app);
    const DataDirectory directory(options.dataRoot);
    MessageBoxMessages messages;
    // The callback captures messages by reference, so it must not outlive this frame; main clears
    // it in its catch for that reason.
    app.setReport([&](const QString &text) { messages.warning(text, QStringLiteral("系统消息")); });
    std::unique_ptr<Database> index;
    // guard returns false after it has shown the failure; a failure with the directory, the index
    // or the template ends start-up with status 1.
    const bool ready = messages.guard([&] {
        if (!QDir().mkpath(directory.root()))
            throw DatabaseError(QStringLiteral("无法创建数据目录 %1").arg(directory.root()));
        index = schema::openIndex(directory.indexPath());
        accountSetTemplate::ensure(directory.templatePath());
    });
    if (!ready)
        return 1;
    // A server that cannot be reached leaves the local account sets usable.
    std::unique_ptr<ServerBooks> server;
    // A connection failure is only shown; server stays null and the login window is given nullptr.
    if (!options.serverUri.isEmpty())
        messages.guard([&] { server = std::make_unique<ServerBooks>(options.serverUri); });

    // session, accountSet and mainWindow live in this frame and the loggedIn handler captures them
    // by reference; they stay valid while app.exec() runs below.
    Session session;
    std::unique_ptr<Database> accountSet;
    std::unique_ptr<MainWindow> mainWindow;
    auto login = std::make_unique<LoginWindow>(directory, *index, session, messages, server.get());
    QObject::connect(login.get(), &LoginWindow::loggedIn, [&] {
        const bool opened = messages.guard([&] { accountSet = schema::openSessionBooks(session); });
        // When the books cannot be opened the handler returns before hiding the login window, so
        // it stays up for another attempt.
        if (!opened)
            return;
        Database &list = session.onServer() ? server->index() : *index;
        mainWindow = std::make_unique<MainWindow>(session, *accountSet, list, messages);
        mainWindow->setDataDirectory(directory);
        mainWindow->show();
        mainWindow->checkBooksInBackground();
        login->hide();
        // release() gives up ownership so the event loop deletes the window later, not inside its
        // own signal; login holds null afterwards.
        login.release()->deleteLater();
    });
    login->show();
    return app.exec();
}

} // namespace

// Two application objects in turn: the core one for window-less answers, then Application only
// when a display is present.
int main(int argc, char *argv[]) {
    if (const std::optional<int> status = answerWithoutWindows(argc, argv))
        return *status;
    Application app(argc, argv);
    installQtTranslations(app);
    // Failures outside event handlers (start-up, the windows' constructors) end the program,
    // but with a message and a status instead of an abort.
    try {
        return run(app);
    } catch (...) {
        // Cleared first, since the callback refers to run's MessageBoxMessages, which unwinding
        // has already destroyed.
        app.setReport({});
        const QString text = unexpectedErrorText(std::current_exception());
        // The same text goes to stderr in the local encoding as well as into a fresh message box.
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        MessageBoxMessages().warning(text, QStringLiteral("系统消息"));
        return 1;
    }
}
