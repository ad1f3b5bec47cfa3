// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/OpeningBalanceStore.h"

#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/OperationLog.h"
#include "data/SqlText.h"
#include "data/Transaction.h"
#include "voucher/CodeLookup.h"

#include <QSqlQuery>
#include <functional>

namespace {

// A row holds four key cells (account, asset, main project, secondary project) in cells 0 to 3,
// followed by four totals in cells 4 to 7.
constexpr int kKeyCount = 4;
constexpr int kCellCount = 8;

// The key cells beside the account, each with the table that must hold a filled one.
struct KeyCode {
    // cell indexes the row's cells. The account (cell 0) is not listed here because codeProblem
    // checks it separately and more strictly.
    int cell;
    LookupTarget target;
    const char *what;
};
constexpr KeyCode kKeyCodes[] = {
    {1, LookupTarget::Asset, "资产"},
    {2, LookupTarget::MainProject, "主项目"},
    {3, LookupTarget::SecondaryProject, "次项目"},
};

// The key cells a row shows, trimmed: what a new row is stored under.
QStringList typedKey(const MasterDataRow &row) {
    // Cells are trimmed, so "1001 " and "1001" give the same key.
    QStringList key;
    for (int i = 0; i < kKeyCount; ++i)
        key << row.cell(i).trimmed();
    return key;
}

} // namespace

// This order matches cells 0 to 3, and rowFrom and keyCondition rely on it.
const QStringList &OpeningBalanceStore::keyFields() {
    static const QStringList fields{QStringLiteral("科目编码"), QStringLiteral("资产编码"),
                                    QStringLiteral("主项目编码"), QStringLiteral("次项目编码")};
    return fields;
}

// The first two fields are amounts and the last two are quantities; totalsOf splits them at
// kKeyCount + 2.
const QStringList &OpeningBalanceStore::totalFields() {
    static const QStringList fields{QStringLiteral("借方合计"), QStringLiteral("贷方合计"),
                                    QStringLiteral("入库合计"), QStringLiteral("出库合计")};
    return fields;
}

// Builds a WHERE fragment and appends its bound values to values in the same order. Key
// {"1001","","P1",""} with Exact gives 科目编码=? and coalesce(资产编码,'')='' and 主项目编码=? and
// coalesce(次项目编码,'')='' and 结账期间=0, values {"1001","P1"}; FilledCells drops the two coalesce
// terms. The fragment always ends in 结账期间=0, so only opening rows match.
QString OpeningBalanceStore::keyCondition(const QStringList &key, Match match,
                                          QVariantList &values) {
    QString condition;
    for (int i = 0; i < kKeyCount; ++i) {
        const QString field = keyFields().at(i);
        const QString cell = key.value(i);
        if (!cell.isEmpty()) {
            condition += field + QStringLiteral("=? and ");
            values << cell;
        } else if (match == Match::Exact) {
            condition += QStringLiteral("coalesce(%1, '')='' and ").arg(field);
        }
    }
    return condition + QStringLiteral("结账期间=0");
}

QStringList OpeningBalanceStore::keyOf(const MasterDataRow &row) {
    // A loaded row keeps the key it was read with, so later edits to its key cells do not change
    // which stored row it updates or deletes.
    if (!row.loadedKey.isEmpty())
        return row.loadedKey.mid(0, kKeyCount);
    return typedKey(row);
}

// Cells 4 and 5 are parsed as money and kept in cents; cells 6 and 7 are parsed as plain numbers.
// It stops at the first bad cell, and the reason starts with "的" so the widget can put the row
// number in front of it.
std::optional<QVariantList> OpeningBalanceStore::totalsOf(const MasterDataRow &row,
                                                          QString &reason) {
    QVariantList totals;
    for (int i = kKeyCount; i < kCellCount; ++i) {
        const QString text = row.cell(i);
        const QString field = totalFields().at(i - kKeyCount);
        if (i < kKeyCount + 2) {
            const Money::Parsed amount = Money::parse(text);
            if (!amount) {
                reason =
                    QStringLiteral("的%1“%2”: %3").arg(field, text, Money::errorText(amount.error));
                return std::nullopt;
            }
            totals << amount.value->cents();
        } else {
            const std::optional<double> quantity = formatting::parseNumber(text);
            if (!quantity) {
                reason = QStringLiteral("的%1“%2”不是数值").arg(field, text);
                return std::nullopt;
            }
            totals << *quantity;
        }
    }
    return totals;
}

// The select lists key fields before totals, and rowFrom reads them in that order. Money is shown
// as plain text, and the loaded key and code come from the cells just read.
MasterDataRow OpeningBalanceStore::rowFrom(const QSqlQuery &query) const {
    MasterDataRow row;
    for (int i = 0; i < kKeyCount; ++i)
        row.cells << query.value(i).toString();
    row.cells << Money::fromStored(query.value(kKeyCount)).plainText()
              << Money::fromStored(query.value(kKeyCount + 1)).plainText();
    for (int i = kKeyCount + 2; i < kCellCount; ++i)
        row.cells << formatting::plainNumber(query.value(i).toDouble());
    row.loadedKey = row.cells.mid(0, kKeyCount);
    row.loadedCode = row.cells.first();
    return row;
}

// Search text is ignored. Rows come back in rowid order and are marked "1#", "2#" and so on.
QList<MasterDataRow> OpeningBalanceStore::load(const QString &) const {
    QList<MasterDataRow> rows;
    QSqlQuery query = m_db.exec(
        QStringLiteral("select %1, %2 from 结账 where 结账期间=0 "
                       "order by rowid")
            .arg(keyFields().join(QLatin1Char(',')), totalFields().join(QLatin1Char(','))));
    while (query.next()) {
        MasterDataRow row = rowFrom(query);
        row.marker = QString::number(rows.size() + 1) + QLatin1Char('#');
        rows.append(row);
    }
    return rows;
}

std::optional<MasterDataRow> OpeningBalanceStore::storedMatch(const QStringList &cells) const {
    QStringList key;
    for (int i = 0; i < kKeyCount; ++i)
        key << cells.value(i).trimmed();
    // A sheet row with a blank account never matches a stored row.
    if (key.first().isEmpty())
        return std::nullopt;
    QVariantList values;
    const QString condition = keyCondition(key, Match::Exact, values);
    QSqlQuery query = m_db.exec(QStringLiteral("select %1, %2 from 结账 where %3 order by rowid")
                                    .arg(keyFields().join(QLatin1Char(',')),
                                         totalFields().join(QLatin1Char(',')), condition),
                                values);
    // Compared as the grid shows them: the stored row read back is the row the sheet repeats.
    const MasterDataRow typed(QString(), cells);
    QString reason;
    // Typed totals and stored totals both go through totalsOf, so they are compared as parsed
    // values, not as text. If a typed total does not parse there is no match, and the row stays as
    // imported.
    const std::optional<QVariantList> totals = totalsOf(typed, reason);
    if (!totals)
        return std::nullopt;
    while (query.next()) {
        const MasterDataRow stored = rowFrom(query);
        QString storedReason;
        if (totalsOf(stored, storedReason) == totals)
            return stored;
    }
    return std::nullopt;
}

QString OpeningBalanceStore::codeProblem(const QStringList &key,
                                         QHash<QString, QString> &seen) const {
    // seen is kept for the whole save under "what/code" keys such as "科目/1001". Answers with no
    // problem are cached too, so each distinct code is queried at most once.
    CodeLookup lookup(m_db);
    const auto remembered = [&](const QString &what, const QString &code,
                                const std::function<QString()> &ask) {
        const QString memo = what + QLatin1Char('/') + code;
        const auto found = seen.constFind(memo);
        if (found != seen.constEnd())
            return *found;
        const QString answer = ask();
        seen.insert(memo, answer);
        return answer;
    };
    const QString account = key.value(0);
    const QString accountProblem = remembered(QStringLiteral("科目"), account, [&]() -> QString {
        if (!lookup.exists(LookupTarget::Account, account))
            return QStringLiteral("科目 %1 不存在").arg(account);
        // Every balance sums an account's sub-accounts by code prefix: a row on the parent
        // would add to theirs and show in none of their ledgers.
        QVariantList values;
        // A prefix match plus a longer code finds only strict sub-accounts: account 1001 is
        // refused when 100101 exists, but 1002 is not.
        const QString below = sqlText::startsWith(QStringLiteral("科目编码"), account, values);
        values << account;
        if (m_db.exists(QStringLiteral("select 1 from 科目 where %1 and "
                                       "length(科目编码) > length(?) limit 1")
                            .arg(below),
                        values))
            return QStringLiteral("科目 %1 有下级科目, 期初余额请录入到末级科目").arg(account);
        return {};
    });
    if (!accountProblem.isEmpty())
        return accountProblem;
    for (const KeyCode &code : kKeyCodes) {
        const QString text = key.value(code.cell);
        // Blank optional codes are not checked; only the account must be filled, which save()
        // ensures before this is called.
        if (text.isEmpty())
            continue;
        const QString what = QString::fromUtf8(code.what);
        const QString problem = remembered(what, text, [&]() -> QString {
            return lookup.exists(code.target, text)
                       ? QString()
                       : QStringLiteral("%1 %2 不存在").arg(what, text);
        });
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

// A row is blank only when all eight cells are empty after trimming.
bool OpeningBalanceStore::isBlank(const MasterDataRow &row) const {
    for (int i = 0; i < kCellCount; ++i) {
        if (!row.cell(i).trimmed().isEmpty())
            return false;
    }
    return true;
}

GridStore::SaveReport OpeningBalanceStore::save(const QList<MasterDataRow> &rows) {
    SaveReport report;
    // A missing account and unparsable totals are found before the transaction opens, and both
    // refuse the save before anything is written.
    for (int r = 0; r < rows.size(); ++r) {
        if (!isBlank(rows.at(r)) && rows.at(r).cell(0).trimmed().isEmpty())
            return {SaveResult::Incomplete, r, 0, 0, {}};
    }
    // A cell that is not an amount would be stored as 0: the whole save is refused instead.
    for (int r = 0; r < rows.size(); ++r) {
        QString reason;
        if (!isBlank(rows.at(r)) && !totalsOf(rows.at(r), reason))
            return {SaveResult::BadNumber, r, 0, 0, reason};
    }

    const QStringList fields = keyFields() + totalFields();
    const QString insertSql =
        QStringLiteral("insert into 结账 (结账期间, %1) values (0, %2)")
            .arg(fields.join(QLatin1Char(',')),
                 QStringList(kCellCount, QStringLiteral("?")).join(QLatin1Char(',')));
    QStringList assignments;
    for (const QString &field : totalFields())
        assignments << field + QStringLiteral("=?");

    // One transaction for a clean roll-back on a database failure; a refused duplicate still
    // keeps the rows before it, as the operator is told.
    Transaction transaction(m_db);
    // An opening row on a code the books cannot carry shows in no ledger and puts the balance
    // sheet out by its amount: the whole save is refused before anything is written. Read
    // under the write lock, so the codes cannot go between check and store.
    QHash<QString, QString> seen;
    for (int r = 0; r < rows.size(); ++r) {
        const MasterDataRow &row = rows.at(r);
        if (isBlank(row))
            continue;
        // A new row is checked under its typed key; an edited row is checked under the key it was
        // loaded with, which is the key its update targets.
        const QStringList key = row.marker == QStringLiteral("*") ? typedKey(row) : keyOf(row);
        const QString problem = codeProblem(key, seen);
        if (!problem.isEmpty())
            return {SaveResult::BadCode, r, 0, 0, problem};
    }
    QStringList changed;
    for (int r = 0; r < rows.size(); ++r) {
        const MasterDataRow &row = rows.at(r);
        if (isBlank(row))
            continue;
        QString reason;
        // Totals already passed the check above, so the empty fallback is not reached.
        const QVariantList totals = totalsOf(row, reason).value_or(QVariantList());
        if (row.marker == QStringLiteral("*")) {
            const QStringList key = typedKey(row);
            QVariantList values;
            const QString condition = keyCondition(key, Match::FilledCells, values);
            // A count above 1e-7 means at least one stored opening row matches every filled key
            // cell. Key {"1001","","",""} therefore clashes with any stored 1001 row, whatever its
            // asset or projects. The loop breaks here, and the rows inserted before it are still
            // committed below.
            if (m_db.scalar(QStringLiteral("select count(*) from 结账 where ") + condition, values)
                    .toDouble() > 1e-7) {
                report.result = SaveResult::Duplicate;
                report.failedRow = r;
                break;
            }
            QVariantList inserted;
            for (const QString &code : key)
                inserted << Database::textOrNull(code);
            m_db.exec(insertSql, inserted + totals);
            ++report.inserted;
            changed << key.join(QLatin1Char('/'));
        } else if (row.marker == QStringLiteral("#")) {
            QVariantList values = totals;
            const QString condition = keyCondition(keyOf(row), Match::Exact, values);
            m_db.exec(QStringLiteral("update 结账 set %1 where %2")
                          .arg(assignments.join(QLatin1Char(',')), condition),
                      values);
            ++report.updated;
            changed << keyOf(row).join(QLatin1Char('/'));
        }
    }
    // The log is written only when a row was inserted or updated.
    if (!changed.isEmpty())
        OperationLog::append(m_db, m_by, QStringLiteral("保存期初余额"), QStringLiteral("期初余额"),
                             changed.join(QLatin1Char(',')), ChangedParts().closing(0));
    transaction.commit();
    return report;
}

GridStore::DeleteReport OpeningBalanceStore::removeRows(const QList<MasterDataRow> &rows) {
    DeleteReport report;
    Transaction transaction(m_db);
    QStringList removed;
    for (const MasterDataRow &row : rows) {
        const QStringList key = keyOf(row);
        // A row whose key cells are all blank identifies nothing and is passed over.
        if (key.join(QString()).isEmpty())
            continue;
        QVariantList values;
        const QString condition = keyCondition(key, Match::Exact, values);
        // Only rows actually deleted are counted and logged.
        const int deleted = m_db.exec(QStringLiteral("delete from 结账 where ") + condition, values)
                                .numRowsAffected();
        report.deleted += deleted;
        if (deleted > 0)
            removed << key.join(QLatin1Char('/'));
    }
    if (!removed.isEmpty())
        OperationLog::append(m_db, m_by, QStringLiteral("删除期初余额"), QStringLiteral("期初余额"),
                             removed.join(QLatin1Char(',')), ChangedParts().closing(0));
    transaction.commit();
    return report;
}
