// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

class Database;

// The names behind the codes of voucher rows, read once per fill instead of once per line.
class CodeNames {
public:
    struct Account {
        QString name;
        QString category;
    };

    explicit CodeNames(Database &db);

    // Empty when the code has no row.
    QString account(const QString &code) const { return m_accounts.value(code).name; }
    QString category(const QString &code) const { return m_accounts.value(code).category; }
    QString asset(const QString &code) const { return m_assets.value(code); }
    QString project(const QString &code) const { return m_projects.value(code); }
    QString cashFlow(const QString &code) const { return m_cashFlows.value(code); }

private:
    QHash<QString, Account> m_accounts;
    QHash<QString, QString> m_assets;
    QHash<QString, QString> m_projects;
    QHash<QString, QString> m_cashFlows;
};
