// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Database.h"
#include "periodend/BatchMarking.h"
#include "support/TestBooks.h"

#include <QSqlQuery>

// Books with vouchers in the current period 3 and around it, each marked its own way.
class BatchMarkingTest : public TestBooks {
protected:
    using Command = BatchMarking::Command;
    using Result = BatchMarking::Result;

    // Rows are inserted in the order marks() lists them by rowid, so the books start as -/- 7/-
    // 7/8 -/- 7/-.
    void SetUp() override {
        TestBooks::SetUp();
        openPeriod(3);
        // Period 3: an unposted row, a posted row, an audited row; period 2 and 4 untouched.
        row(1, "2012-03-01", nullptr, nullptr);
        row(2, "2012-03-15", "7", nullptr);
        row(3, "2012-03-31", "7", "8");
        row(1, "2012-02-28", nullptr, nullptr);
        row(1, "2012-04-01", "7", nullptr);
    }
    void row(int number, const char *date, const char *poster, const char *auditor) {
        // A null pointer becomes a null text value, so that mark column stays empty.
        auto value = [](const char *v) {
            return v ? QVariant(QString::fromUtf8(v)) : Database::textOrNull(QString());
        };
        m_db->exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 科目编码, 借方金额, "
                                  "记账编号, 审核编号) values (?,?,'1002',1,?,?)"),
                   {number, QString::fromUtf8(date), value(poster), value(auditor)});
    }
    // Lists one poster/auditor pair per row in rowid order, with - for a null mark, joined by
    // spaces.
    QString marks() {
        QStringList all;
        QSqlQuery q = m_db->exec(QStringLiteral("select coalesce(记账编号,'-') || '/' || "
                                                "coalesce(审核编号,'-') from 凭证 order by rowid"));
        while (q.next())
            all << q.value(0).toString();
        return all.join(QLatin1Char(' '));
    }
    // Builds a new BatchMarking on each run, so it sees the session as the last actAs left it.
    Result run(Command command) { return BatchMarking(*m_db, m_session).run(command); }

    const QString untouched = QStringLiteral("-/- 7/-");
};
