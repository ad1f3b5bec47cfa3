// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class Database;
class DataDirectory;
class Messages;
class QLabel;
class QLineEdit;
class Session;

// 结转下年: names the next year's account set and makes it from the logged-in one (NextYear).
// Shows first what still stands in the way; accepted once the new set exists.
class NewYearDialog : public QDialog {
    Q_OBJECT
public:
    NewYearDialog(Database &books, const Session &session, const DataDirectory &directory,
                  Database &index, Messages &messages, QWidget *parent = nullptr);

    void create();

private:
    Database &m_books;
    const Session &m_session;
    const DataDirectory &m_directory;
    Database &m_index;
    Messages &m_messages;
    QLineEdit *m_name;
    QLineEdit *m_databaseName;
    QLabel *m_problems;
};
