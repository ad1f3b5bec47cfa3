#include "app/Application.h"
#include "app/ApplicationNames.h"
#include "app/DataDirectory.h"
#include "app/ProgramIcon.h"
#include "app/ProgramInfo.h"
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
#include <cstdio>
#include <memory>

namespace {

struct StartOptions {
    QString dataRoot;
    QString serverUri;
};

StartOptions readOptions(const QApplication &app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Qorvan财务软件"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("数据目录 (账套列表、账套数据库和模板所在的文件夹)"), QStringLiteral("DIR"));
    parser.addOption(dataDir);
    const QCommandLineOption server(
        QStringLiteral("server"),
        QStringLiteral("PostgreSQL 服务器 (libpq URI, 如 postgresql://qorvan@主机/qorvan); "
                       "密码由 ~/.pgpass 或 PGPASSWORD 提供"),
        QStringLiteral("URI"));
    parser.addOption(server);
    parser.process(app);
    return {parser.isSet(dataDir) ? QDir(parser.value(dataDir)).absolutePath()
                                  : DataDirectory::defaultRoot(),
            parser.value(server)};
}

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
    app.setReport([&](const QString &text) { messages.warning(text, QStringLiteral("系统消息")); });
    std::unique_ptr<Database> index;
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
    if (!options.serverUri.isEmpty())
        messages.guard([&] { server = std::make_unique<ServerBooks>(options.serverUri); });

    Session session;
    std::unique_ptr<Database> accountSet;
    std::unique_ptr<MainWindow> mainWindow;
    auto login = std::make_unique<LoginWindow>(directory, *index, session, messages, server.get());
    QObject::connect(login.get(), &LoginWindow::loggedIn, [&] {
        const bool opened = messages.guard([&] { accountSet = schema::openSessionBooks(session); });
        if (!opened)
            return;
        Database &list = session.onServer() ? server->index() : *index;
        mainWindow = std::make_unique<MainWindow>(session, *accountSet, list, messages);
        mainWindow->setDataDirectory(directory);
        mainWindow->show();
        mainWindow->checkBooksInBackground();
        login->hide();
        login.release()->deleteLater();
    });
    login->show();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[]) {
    Application app(argc, argv);
    // Failures outside event handlers (start-up, the windows' constructors) end the program,
    // but with a message and a status instead of an abort.
    try {
        return run(app);
    } catch (...) {
        app.setReport({});
        const QString text = unexpectedErrorText(std::current_exception());
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        MessageBoxMessages().warning(text, QStringLiteral("系统消息"));
        return 1;
    }
}
