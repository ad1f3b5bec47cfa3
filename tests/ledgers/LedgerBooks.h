// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TestBooks.h"

#include <QStringList>
#include <functional>

// Small books for the reports: a two-level chart, opening balances, two closed months and
// an open third one. Rows are written straight into the tables; closing runs the real code.
class LedgerBooks : public TestBooks {
protected:
    struct Extra {
        QString summary = QStringLiteral("摘要");
        QString asset;
        QString mainProject;
        QString secondaryProject;
        QString cashFlow;
        double quantityIn = 0;
        double quantityOut = 0;
        QString poster;
        QString auditor;
    };

    void addAccount(const QString &code, const QString &name, const QString &category,
                    bool cashFlow = false);
    void addProject(const QString &code, const QString &name);
    void addCashFlowItem(const QString &code, const QString &name);
    void addLine(int number, const QString &date, const QString &account, double debit,
                 double credit, const Extra &extra);
    void addLine(int number, const QString &date, const QString &account, double debit,
                 double credit) {
        addLine(number, date, account, debit, credit, Extra());
    }
    // A period-0 row of 结账.
    void addOpening(const QString &account, double debit, double credit,
                    const QString &mainProject = {}, double quantityIn = 0, double quantityOut = 0);
    // Audits the rows of the current period and closes it, through period `last`.
    void closeThrough(int last);

    // The sample books: see LedgerBooks.cpp.
    void buildSampleBooks();

    // Compares the rows (titles first) with golden/<name>.csv; QORVAN_UPDATE_GOLDEN=1 rewrites.
    void expectGolden(const QString &name, const QStringList &titles, int rows,
                      const std::function<QString(int row, int column)> &cell);
};
