// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "masterdata/MasterDataRow.h"

#include <QList>
#include <QString>
#include <optional>

// What the master-data grid needs of the data behind it: the rows to show, the blank-row
// test, the save of new ("*") and edited ("#") rows and the deletion of the selected rows.
// The code tables (科目, 项目, 流量) have MasterDataStore, the opening balances
// OpeningBalanceStore. Saving goes top to bottom and stops at the first refused row;
// deleting stops at the first row that may not go. In both the rows before it stay done.
class GridStore {
public:
    enum class SaveResult {
        Saved,
        Incomplete,
        Duplicate,
        BadNumber,
        BadCode, // a code the books do not hold, or one they cannot carry the row on
    };
    struct SaveReport {
        SaveResult result = SaveResult::Saved;
        int failedRow = -1; // index of the refused row
        int inserted = 0;
        int updated = 0;
        QString reason; // BadNumber: which cell and why; BadCode: which code and why
    };

    enum class DeleteResult { Deleted, InUse };
    struct DeleteReport {
        DeleteResult result = DeleteResult::Deleted;
        int failedIndex = -1; // index of the row still in use
        int deleted = 0;
    };

    virtual ~GridStore() = default;

    // The rows to show, marked "1#", "2#" …, each with its loaded key. A store without a
    // search box ignores the text.
    virtual QList<MasterDataRow> load(const QString &search = QString()) const = 0;
    // True when the row holds nothing to store: such a row is dropped before a save.
    virtual bool isBlank(const MasterDataRow &row) const = 0;
    // Blank rows are skipped; a row missing a required cell refuses the whole save.
    virtual SaveReport save(const QList<MasterDataRow> &rows) = 0;
    // Deletes what each selected row shows, in order; rows that identify nothing are
    // passed over.
    virtual DeleteReport removeRows(const QList<MasterDataRow> &rows) = 0;
    // An imported row that repeats a stored row (same code, and every cell the sheet fills
    // agrees): that stored row, so a sheet exported from these books can come back with
    // only its new rows to insert. Empty cells beyond the required ones count as not given.
    virtual std::optional<MasterDataRow> storedMatch(const QStringList &cells) const {
        Q_UNUSED(cells);
        return std::nullopt;
    }
};
