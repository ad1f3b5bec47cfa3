// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DataDirectory.h"
#include "periodend/BatchMarking.h"
#include "ui/QtFileDialogs.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>

class Database;
class Messages;
class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class Session;

// The working desk after login: status line, menus and buttons that open every window.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Session &session, Database &accountSet, Database &index, Messages &messages,
               QWidget *parent = nullptr);

    // Reads the company and the closings again and shows them.
    void refreshMainWindow();
    // Refreshes when another program has closed or reopened a month.
    void followPeriod();
    static constexpr int kPeriodWatchMs = 3000;
    // Runs the quick check of the account set's file on a thread of its own; damage found is
    // shown as a warning. The window stays usable meanwhile.
    void checkBooksInBackground();

    // Where the index and the account sets live; by default the index's folder.
    void setDataDirectory(const DataDirectory &directory);
    // The folders 备份数据库 writes to; empty means the usual ones.
    void setBackupFolders(QStringList folders);

    QProgressBar *progressBar() const { return m_progress; }

private:
    using Opener = std::function<void()>;

    void buildMenus();
    QWidget *buildDesk();
    QAction *addItem(QMenu *menu, const QString &caption, Opener opener = {});
    QPushButton *addButton(const QString &name, const QString &caption, Opener opener = {});
    void openUsers();
    void openVouchers();
    void runBatch(BatchMarking::Command command);
    void closePeriod();
    void cancelClosing();
    void openCarryForward();
    void openYearEndExport();
    void openCompanyName();
    void backUp();
    void openManual();
    // The ledger and query windows share one constructor shape.
    template <typename LedgerWindow> void openLedger() {
        LedgerWindow window(m_session, m_accountSet, m_messages, m_fileDialogs, this);
        window.exec();
    }

    Session &m_session;
    Database &m_accountSet;
    Database &m_index;
    Messages &m_messages;
    QtFileDialogs m_fileDialogs;
    QHash<QString, QLabel *> m_labels;
    QAction *m_closeMonth = nullptr;
    bool m_closeMonthBuilt = false;
    QProgressBar *m_progress = nullptr;
    DataDirectory m_directory;
    QStringList m_backupFolders;
};
