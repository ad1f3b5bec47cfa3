// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/SqlText.h"
#include "data/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Text matches are exact and case-sensitive, and no typed character is a wildcard.
TEST(SqlText, MatchesAreCaseSensitiveAndLiteral) {
    // The temporary directory holds a fresh database file, and both are removed when the test
    // ends.
    QTemporaryDir dir;
    Database db(dir.filePath(QStringLiteral("t.db")), Database::OpenMode::CreateIfMissing);
    db.exec(QStringLiteral("create table t (v TEXT)"));
    // The values put a percent sign, an underscore, a quote, mixed case and Chinese text in the
    // column, so a typed character taken as a wildcard, or a quote breaking the statement, would
    // show up as an extra or missing row.
    for (const char *value : {"Abc货款", "abc", "50% 预付", "a_b", "张三's", "x"})
        db.exec(QStringLiteral("insert into t values (?)"), {QString::fromUtf8(value)});
    // The NULL row appears in no expected list, so no condition may match it.
    db.exec(QStringLiteral("insert into t values (null)"));

    using Match = QString (*)(const QString &, const QString &, QVariantList &);
    const struct {
        const char *kind;
        Match match;
        const char *text;
        QStringList found;
    } cases[] = {
        {"contains", &sqlText::contains, "abc", {"abc"}},
        {"contains", &sqlText::contains, "Abc", {"Abc货款"}},
        {"contains", &sqlText::contains, "货", {"Abc货款"}},
        {"contains", &sqlText::contains, "%", {"50% 预付"}},
        {"contains", &sqlText::contains, "_", {"a_b"}},
        {"contains", &sqlText::contains, "'s", {"张三's"}},
        {"starts", &sqlText::startsWith, "a", {"abc", "a_b"}},
        {"starts", &sqlText::startsWith, "A", {"Abc货款"}},
        {"starts", &sqlText::startsWith, "a%", {}},
        {"starts", &sqlText::startsWith, "abcd", {}},
        {"ends", &sqlText::endsWith, "C", {}},
        {"ends", &sqlText::endsWith, "bc", {"abc"}},
        {"ends", &sqlText::endsWith, "货款", {"Abc货款"}},
        {"ends", &sqlText::endsWith, "_b", {"a_b"}},
        {"ends", &sqlText::endsWith, "xx", {}},
    };
    for (const auto &c : cases) {
        QVariantList values;
        // The list is filled by this call, so it must be built before the query runs with it.
        const QString condition = c.match(QStringLiteral("v"), QString::fromUtf8(c.text), values);
        QSqlQuery query = db.exec(
            QStringLiteral("select v from t where ") + condition + " order by rowid", values);
        QStringList found;
        while (query.next())
            found << query.value(0).toString();
        EXPECT_EQ(found, c.found) << c.kind << " " << c.text;
    }
}

} // namespace
