// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Session.h"

#include "masterdata/GridStore.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

class Database;
class QSqlQuery;

// The opening balances: the rows of 结账 with 结账期间=0, keyed by 科目编码, 资产编码,
// 主项目编码 and 次项目编码 (the last three empty when the balance is not split), with the
// debit, credit, stock-in and stock-out totals as numbers. Grid cells: the four codes, then
// the four totals as decimal text.
//
// Two key conditions:
// - a new row's duplicate test names only the filled key cells, so a row with only 科目编码
//   matches every opening row of that account, split or not ("此期初重复，保存失败");
// - updating and deleting name every key cell, an empty one matching NULL or an empty text
//   exactly, so a grid row changes only the opening row it shows.
class OpeningBalanceStore : public GridStore {
public:
    enum class Match {
        FilledCells, // only the filled key cells: the duplicate test of new rows
        Exact,       // every key cell; an empty one matches NULL or ''
    };

    // Changes are logged as made by `by`.
    OpeningBalanceStore(Database &db, Operator by) : m_db(db), m_by(std::move(by)) {}

    // The key fields in grid order (columns 1–4) and the total fields (columns 5–8).
    static const QStringList &keyFields();
    static const QStringList &totalFields();

    // All opening rows in stored order; the search text is not used.
    QList<MasterDataRow> load(const QString &search = QString()) const override;
    // Columns 1–8 all empty.
    bool isBlank(const MasterDataRow &row) const override;
    // Refuses the whole save when a row lacks 科目编码; "*" rows are inserted unless the
    // duplicate test finds an opening row, "#" rows update the totals of their own row.
    SaveReport save(const QList<MasterDataRow> &rows) override;
    // Removes the opening row each grid row shows; a row with four empty key cells
    // identifies none. Nothing is ever in use.
    DeleteReport removeRows(const QList<MasterDataRow> &rows) override;

    // The condition on the four key texts, ending with "结账期间=0", and its bound values.
    static QString keyCondition(const QStringList &key, Match match, QVariantList &values);
    // The key of a grid row: the codes it was loaded with, else the key cells it shows, trimmed.
    static QStringList keyOf(const MasterDataRow &row);
    // The four totals of a row ready to bind (amounts in cents); nullopt with the reason when a
    // cell is not a number or not a cent amount.
    static std::optional<QVariantList> totalsOf(const MasterDataRow &row, QString &reason);
    // The opening row with exactly these four key cells and these four totals.
    std::optional<MasterDataRow> storedMatch(const QStringList &cells) const override;

private:
    MasterDataRow rowFrom(const QSqlQuery &query) const;
    // Why the books cannot hold an opening row on this key, or empty: the account must exist
    // without sub-accounts, the asset and the projects, when given, must exist. Answers are
    // kept in `seen` so a sheet with many rows of one code asks the books once.
    QString codeProblem(const QStringList &key, QHash<QString, QString> &seen) const;

    Database &m_db;
    Operator m_by;
};
