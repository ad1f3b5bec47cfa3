// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/Sheet.h"
#include "exchange/SheetReadLimits.h"
#include "exchange/SheetRequest.h"

#include <algorithm>
#include <vector>

// Keeps what a request asks for as a reader hands a worksheet over row by row, in sheet
// order: the kept columns only, up to the row bound or the first blank row, within the
// cell limit. Reports progress and carries the operator's cancel out as ReadCancelled.
class SheetCollector {
public:
    // total: the reader's measure of the whole read, for progress.
    SheetCollector(const SheetRequest &request, const SheetReadLimits &limits, qint64 total);

    // The result column of a sheet column, or -1 when it is not kept.
    int slotOf(int column) const {
        return column >= 0 && column < int(m_slots.size()) ? m_slots[size_t(column)] : -1;
    }
    // Beyond the rows the request reads; rows come in ascending order.
    bool pastEnd(int row) const;
    // A row begins; false when reading is over (past the bound, or a blank row skipped).
    bool startRow(int row);
    // A kept cell; an empty text is no cell. Throws ReadFailure past the cell limit.
    void add(int row, int slot, const QString &text);
    // A kept cell whose text comes later (a shared string): counts as filled.
    void addPending(int row);
    // The text of a cell added pending, once it is known.
    void fillPending(int row, int slot, const QString &text);
    // The row ends; false when reading is over (the row was blank).
    bool endRow();
    // How far the read has come; reported now and then. Throws ReadCancelled.
    void progress(qint64 done);
    void setTotal(qint64 total) { m_total = std::max<qint64>(total, 1); }

    Sheet &sheet() { return m_sheet; }
    Sheet takeSheet();

private:
    void count();

    SheetRequest m_request;
    std::vector<int> m_slots;
    int m_rowLimit;
    qint64 m_maxCells;
    qint64 m_total;
    qint64 m_reported = -1;
    qint64 m_cells = 0;
    int m_row = -1;
    int m_expectedRow = 0;
    bool m_rowFilled = false;
    bool m_over = false;
    Sheet m_sheet;
};
