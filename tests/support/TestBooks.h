// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DataDirectory.h"
#include "app/Session.h"
#include "data/Database.h"
#include "data/Money.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}
inline std::ostream &operator<<(std::ostream &out, const QString &text) {
    return out << text.toStdString();
}

// Amounts in yuan as tests write them, stored as the books keep them: whole cents.
inline qint64 centsOf(double yuan) {
    return qRound64(yuan * 100);
}
inline Money money(double yuan) {
    return Money::fromCents(centsOf(yuan));
}
inline double yuanOf(const QVariant &cents) {
    return cents.toDouble() / 100;
}

// A fresh data directory with the real template and one account set, logged in as the
// super-administrator. Each test gets its own copy.
class TestBooks : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates another account set through the real creation path; returns its database path.
    QString createAccountSet(const QString &name, const QString &databaseName, int startYear = 2012,
                             int startPeriod = 1);
    // Adds a user row directly (password hashed as the program does).
    void addUser(const QString &number, const QString &name, const QString &password,
                 const QString &permission);
    // Makes `period` the current one as the books derive it, by closing the months before it
    // with empty closing rows. Balances brought forward then miss those months' vouchers, so
    // this suits tests that work within the current month only.
    void openPeriod(int period);
    // Makes the books refuse inserts into `table` whose `column` has `value`, as a failing
    // disk would, on either engine.
    // A server refuses changes to its history from anyone; a test that changes it behind the
    // program, as an owner who lifts the guard could, lifts it first. Nothing on a file.
    void liftServerGuards();
    void failInsertsWhere(const QString &table, const QString &column, const QString &value);

    // A second program's connection to the same books, file or server.
    std::unique_ptr<Database> anotherConnection() const;
    bool onServer() const { return m_session.onServer(); }

    // Logs the session in as that operator without a password check.
    void actAs(const QString &number, const QString &name, Permission permission);

    void moveToServerWhenAsked();

    QTemporaryDir m_dir;
    std::unique_ptr<DataDirectory> m_directory;
    std::unique_ptr<Database> m_index;
    std::unique_ptr<Database> m_db; // the account set "测试账套"
    Session m_session;
};
