// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Session.h"

#include "masterdata/GridStore.h"
#include "masterdata/MasterDataDefinition.h"
#include "masterdata/MasterDataRow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;
class QSqlQuery;

// Loading, saving and deleting the rows of one master-data table keyed by a single code
// (accounts, projects, cash-flow items). Saving inserts new rows and updates edited ones top
// to bottom and stops at the first duplicate code; deleting stops at the first code still in
// use. In both the rows before the refused one stay done.
class MasterDataStore : public GridStore {
public:
    // Changes are logged as made by `by`.
    MasterDataStore(Database &db, const MasterDataDefinition &definition, Operator by)
        : m_db(db), m_definition(definition), m_by(std::move(by)) {}

    // All rows ordered by code, or those whose code or name contains the search text.
    QList<MasterDataRow> load(const QString &search = QString()) const override;
    // True when the required cells are all blank: such a row is dropped before a save.
    bool isBlank(const MasterDataRow &row) const override;
    // Blank rows are skipped; a row missing a required cell refuses the whole save.
    SaveReport save(const QList<MasterDataRow> &rows) override;
    // Empty codes (blank rows) identify nothing and are passed over.
    DeleteReport remove(const QStringList &codes);
    // The code each row was loaded with, or the code its cell shows for rows not loaded.
    DeleteReport removeRows(const QList<MasterDataRow> &rows) override;
    std::optional<MasterDataRow> storedMatch(const QStringList &cells) const override;

    // An imported check-box text: "1", "是", "√", "TRUE", "Y" (any case) set the flag.
    static bool flagFromText(const QString &text);

private:
    QVariantList storedValues(const MasterDataRow &row) const;
    QString selectSql() const;
    MasterDataRow rowFrom(const QSqlQuery &query) const;
    bool inUse(const QString &code);

    Database &m_db;
    const MasterDataDefinition &m_definition;
    Operator m_by;
};
