// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramInfo.h"
#include "login/CompanyNameDialog.h"
#include "mainwindow/MainWindow.h"
#include "support/TestBooks.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

// Stands in for the system's document viewer, so no test starts a browser.
class DocumentRecorder : public QObject {
    Q_OBJECT
public:
    // Every URL handed to open, in the order it arrived.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by the slot name given to setUrlHandler. That is why the class
    // needs Q_OBJECT and the moc include at the end of the file.
    void open(const QUrl &url) { opened << url; }
};

namespace {

class MainWindowServicesTest : public WindowFixture<TestBooks> {
protected:
    // The window is pointed at the fixture's data directory before use.
    std::unique_ptr<MainWindow> open() {
        auto window = std::make_unique<MainWindow>(m_session, *m_db, *m_index, m_messages);
        window->setDataDirectory(*m_directory);
        return window;
    }
    static QString label(MainWindow &w, const char *name) {
        return w.findChild<QLabel *>(QString::fromUtf8(name))->text();
    }
    static QAction *item(MainWindow &w, const char *name) {
        QAction *action = w.findChild<QAction *>(QString::fromUtf8(name));
        // A missing action is reported by name, but null is still returned.
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    // Types the name into 修改单位 and presses 修改, or closes it when name is null.
    void changeCompanyTo(MainWindow &w, const QString &name) {
        bool opened = false;
        // trigger opens the dialog modally and blocks. The check is therefore queued first and
        // runs inside the dialog's own event loop, once the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<CompanyNameDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("单位编辑框"));
            EXPECT_TRUE(edit->text().isEmpty());
            // A null name cancels. An empty but non-null name, as QStringLiteral("") gives, goes
            // down the save path.
            if (name.isNull()) {
                // Text is typed before reject to show that cancelling stores nothing.
                edit->setText(QStringLiteral("不要保存"));
                dialog->reject();
                return;
            }
            edit->setText(name);
            dialog->findChild<QPushButton *>(QStringLiteral("修改按钮"))->click();
        });
        // trigger returns only after the dialog has closed, so opened is settled by this point.
        item(w, "修改单位")->trigger();
        EXPECT_TRUE(opened);
    }
};

TEST_F(MainWindowServicesTest, CompanyNameChangeShowsAtOnce) {
    auto w = open();
    ASSERT_TRUE(item(*w, "修改单位")->isEnabled());
    // The surrounding blanks are trimmed before the name is stored and shown; the apostrophe is
    // kept.
    changeCompanyTo(*w, QStringLiteral(" 新名称's 公司 "));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("单位名称更新成功"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("信息"));
    EXPECT_EQ(label(*w, "单位透明标签"), QStringLiteral("新名称's 公司"));
    EXPECT_EQ(m_session.accountSet.companyName, QStringLiteral("新名称's 公司"));
    // The window still works on the account set, not on the index.
    EXPECT_EQ(label(*w, "期间透明标签"), QStringLiteral("1"));

    m_messages.clear();
    changeCompanyTo(*w, QString());
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_EQ(label(*w, "单位透明标签"), QStringLiteral("新名称's 公司"));

    // An empty name is saved too, and it empties the label.
    changeCompanyTo(*w, QStringLiteral(""));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("单位名称更新成功"));
    EXPECT_EQ(label(*w, "单位透明标签"), QString());
}

TEST_F(MainWindowServicesTest, BackupReportsTheFoldersWritten) {
    auto w = open();
    const QString first = m_dir.path() + QStringLiteral("/一/mybake");
    const QString second = m_dir.path() + QStringLiteral("/二/mybake");
    // Both folders lie under parents that do not exist yet, so the backup must create them. Each
    // folder receives the books file and the index file.
    w->setBackupFolders({first, second});
    ASSERT_TRUE(item(*w, "备份数据库")->isEnabled());
    item(*w, "备份数据库")->trigger();
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().last().kind, QStringLiteral("info"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("^_^"));
    EXPECT_TRUE(m_messages.lastText().contains(QDir::toNativeSeparators(second)));
    for (const QString &folder : {first, second}) {
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/test.db")));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/index.db")));
    }

    // A folder that cannot be made is no success.
    QFile blocker(m_dir.path() + QStringLiteral("/文件"));
    // A plain file named 文件 makes any folder below it impossible to create.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blocked = blocker.fileName() + QStringLiteral("/mybake");
    // One failing folder turns the report into a warning that names it, even though the first
    // folder is still written.
    w->setBackupFolders({first, blocked});
    item(*w, "备份数据库")->trigger();
    EXPECT_EQ(m_messages.shown().last().kind, QStringLiteral("warning"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("系统消息"));
    EXPECT_TRUE(m_messages.lastText().contains(QDir::toNativeSeparators(blocked)));
}

TEST_F(MainWindowServicesTest, ManualOpensTheShippedFile) {
    const QByteArray browser = qgetenv("BROWSER");
    // BROWSER is set so the window finds a program able to show the manual. File URLs are routed
    // to the recorder instead of the desktop.
    qputenv("BROWSER", "x-www-browser");
    DocumentRecorder viewer;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    auto w = open();
    ASSERT_TRUE(item(*w, "操作手册")->isEnabled());
    item(*w, "操作手册")->trigger();
    // The handler and environment are restored before any ASSERT can return early and leave them
    // set for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    qputenv("BROWSER", browser);

    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
    ASSERT_EQ(viewer.opened.size(), 1);
    const QString path = viewer.opened.first().toLocalFile();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("操作手册.html"));
    EXPECT_TRUE(QFileInfo(path).isFile());
}

// A desk with xdg-utils but no browser behind it: the manual's place is said, not nothing.
TEST_F(MainWindowServicesTest, ManualWithoutABrowserSaysWhereTheFileIs) {
    // A stub xdg-mime that prints nothing is put first on PATH, and BROWSER is removed, so no
    // program is found for the manual.
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    QFile query(tools.path() + QStringLiteral("/xdg-mime"));
    ASSERT_TRUE(query.open(QIODevice::WriteOnly));
    query.write("#!/bin/sh\nexit 0\n");
    query.close();
    // Without the owner's execute bit the shell would not run the stub.
    query.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    qputenv("PATH", tools.path().toLocal8Bit() + ':' + path);
    qunsetenv("BROWSER");
    DocumentRecorder viewer;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    auto w = open();
    item(*w, "操作手册")->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    qputenv("PATH", path);
    // qgetenv gives an empty value for an unset variable, so BROWSER is set back only when it held
    // a value.
    if (!browser.isEmpty())
        qputenv("BROWSER", browser);

    // Instead of opening the file, the window shows one message naming the manual's file.
    EXPECT_TRUE(viewer.opened.isEmpty());
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_TRUE(m_messages.lastText().startsWith(
        QStringLiteral("没有能打开操作手册的程序. 请用浏览器打开这个文件:")));
    EXPECT_TRUE(m_messages.lastText().contains(QStringLiteral("操作手册.html")));
}

TEST_F(MainWindowServicesTest, AboutShowsNameAndVersion) {
    auto w = open();
    item(*w, "关于")->trigger();
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("关于"));
    const QString text = m_messages.lastText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Qorvan财务软件\n版本 ") + programInfo::version() +
                                QLatin1Char('\n')))
        << text.toStdString();
    // The version must be two or three dot-separated numbers, such as 1.2 or 1.2.3; a suffix such
    // as 1.2-beta fails the match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)?$"))
                    .match(programInfo::version())
                    .hasMatch());
}

} // namespace

#include "MainWindowServicesTest.moc"
