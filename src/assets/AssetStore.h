// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class Database;
struct AccountSetInfo;
class Session;

// The asset cards of table 资产 as the two asset grids show them: the asset list (no opening
// values) and the opening assets (entry date before the start period, opening values).
// Saving inserts new rows and updates edited ones from the top; an asset that vouchers or
// depreciation already use keeps its life, residual rate and method.
class AssetStore {
public:
    enum class Layout { List, Opening };

    // One data row of an asset grid.
    struct Row {
        QString marker;     // column 0: "n#" loaded, "#" edited, "*" new, empty blank
        QStringList cells;  // grid columns 1 …
        QString loadedCode; // the code the row was loaded with; empty for rows not loaded
    };

    enum class SaveResult {
        Saved,
        Incomplete,
        NotANumber,
        BadAmount,
        NotADate,
        DateNotBeforeStart,
        Duplicate
    };
    struct SaveReport {
        SaveResult result = SaveResult::Saved;
        int failedRow = -1;    // index of the refused row
        int failedColumn = -1; // grid column of the refused cell (NotANumber, NotADate)
        // Opening assets: new rows whose code exists are passed over and the save goes on.
        QList<int> duplicateRows;
        int inserted = 0;
        int updated = 0;
        QString reason; // why an amount was refused (BadAmount)
    };

    enum class DeleteResult { Deleted, InUse };
    struct DeleteReport {
        DeleteResult result = DeleteResult::Deleted;
        int failedIndex = -1;
        int deleted = 0;
    };

    // Changes are logged as made by the session's operator.
    AssetStore(Database &db, const Session &session);

    // Headers of grid columns 1 … of a layout.
    static QStringList headers(Layout layout);
    // Grid column (1 …) of the depreciation code, of the entry date (0 when none).
    static int methodColumn(Layout layout);
    static int dateColumn(Layout layout);

    // List: every asset in stored order, or those whose code or name contains the text.
    // Opening: the assets entered before the start period, optionally by name.
    QList<Row> load(Layout layout, const QString &search = QString()) const;
    static bool isBlank(const Row &row);
    // An imported row that repeats a stored asset of the layout, every cell agreeing (numbers
    // as numbers): that asset's row, so an exported list comes back with only its new rows
    // to insert.
    std::optional<Row> storedMatch(Layout layout, const QStringList &cells) const;
    // Grid columns (1 …) of the amounts and quantities of a layout.
    static QList<int> numberColumns(Layout layout);
    SaveReport save(Layout layout, const QList<Row> &rows);
    // Stops at the first asset that vouchers or depreciation rows use; empty codes are skipped.
    DeleteReport remove(const QStringList &codes);
    bool isUsed(const QString &code);

    // True when the date lies before the account set's start period.
    bool isOpeningDate(const QDate &date) const;

private:
    SaveReport check(Layout layout, const QList<Row> &rows) const;
    QVariantList values(Layout layout, const Row &row) const;

    Database &m_db;
    const Session &m_session;
    const AccountSetInfo &m_accountSet;
};
