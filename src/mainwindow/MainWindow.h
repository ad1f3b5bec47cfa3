#pragma once

#include "ui/QtFileDialogs.h"

#include <QHash>
#include <QMainWindow>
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

    QProgressBar *progressBar() const { return m_progress; }

private:
    using Opener = std::function<void()>;

    void buildMenus();
    QWidget *buildDesk();
    QAction *addItem(QMenu *menu, const QString &caption, Opener opener = {});
    QPushButton *addButton(const QString &name, const QString &caption, Opener opener = {});
    void openUsers();

    Session &m_session;
    Database &m_accountSet;
    Database &m_index;
    Messages &m_messages;
    QtFileDialogs m_fileDialogs;
    QHash<QString, QLabel *> m_labels;
    QAction *m_closeMonth = nullptr;
    bool m_closeMonthBuilt = false;
    QProgressBar *m_progress = nullptr;
};
