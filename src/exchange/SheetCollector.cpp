// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/SheetCollector.h"

#include "exchange/GridImport.h"
#include "exchange/ReadErrors.h"

#include <algorithm>

// m_slots maps each sheet column to its result column. With no requested columns it is the
// identity up to maxColumns. Otherwise it holds each column's position j in request.columns, and
// -1 elsewhere. Columns {3, 0} give slots[3] = 0 and slots[0] = 1; a repeated column keeps its
// last position, and a column beyond the limit is dropped.
SheetCollector::SheetCollector(const SheetRequest &request, const SheetReadLimits &limits,
                               qint64 total)
    : m_request(request), m_rowLimit(limits.maxRows), m_maxCells(limits.maxCells),
      m_total(std::max<qint64>(total, 1)) {
    if (request.maxRows > 0)
        m_rowLimit = std::min(m_rowLimit, request.maxRows);
    const int columnLimit = std::max(0, limits.maxColumns);
    if (request.columns.isEmpty()) {
        for (int column = 0; column < columnLimit; ++column)
            m_slots.push_back(column);
    } else {
        m_slots.assign(size_t(columnLimit), -1);
        for (int j = 0; j < request.columns.size(); ++j) {
            const int column = request.columns.at(j);
            if (column >= 0 && column < columnLimit)
                m_slots[size_t(column)] = j;
        }
    }
}

bool SheetCollector::pastEnd(int row) const {
    return m_over || row >= m_rowLimit;
}

bool SheetCollector::startRow(int row) {
    if (pastEnd(row))
        return false;
    // A row missing from the file is a blank one.
    if (m_request.untilBlankRow && row > m_expectedRow) {
        m_over = true;
        return false;
    }
    m_row = row;
    m_rowFilled = false;
    return true;
}

void SheetCollector::count() {
    // Each kept cell counts, pending ones included; the read fails as soon as the count goes above
    // maxCells.
    if (++m_cells > m_maxCells)
        throw ReadFailure{readErrors::tooLarge()};
}

void SheetCollector::add(int row, int slot, const QString &text) {
    if (text.isEmpty() || slot < 0 || pastEnd(row))
        return;
    count();
    m_sheet.setCell(row, slot, text);
    // Only a cell of the current row can mark that row filled. Text made only of blanks is still
    // stored but does not fill the row.
    if (row == m_row && !GridImport::isBlank(text))
        m_rowFilled = true;
}

void SheetCollector::addPending(int row) {
    if (pastEnd(row))
        return;
    count();
    if (row == m_row)
        m_rowFilled = true;
}

void SheetCollector::fillPending(int row, int slot, const QString &text) {
    // There is no counting and no bound check here, because addPending already counted this cell.
    if (!text.isEmpty() && slot >= 0)
        m_sheet.setCell(row, slot, text);
}

bool SheetCollector::endRow() {
    // If no row is open, nothing changes; this only reports whether reading may go on.
    if (m_row < 0)
        return !m_over;
    m_expectedRow = std::max(m_expectedRow, m_row + 1);
    if (m_request.untilBlankRow && !m_rowFilled) {
        // The blank row and whatever blanks it held stay out.
        if (m_sheet.rows.size() > m_row)
            m_sheet.rows.resize(m_row);
        m_over = true;
    }
    m_row = -1;
    return !m_over;
}

void SheetCollector::progress(qint64 done) {
    // A hundred steps: a smooth bar at next to no cost.
    if (!m_request.progress || (m_reported >= 0 && done - m_reported < m_total / 100))
        return;
    m_reported = done;
    if (!m_request.progress(std::min(done, m_total), m_total))
        throw ReadCancelled{};
}

Sheet SheetCollector::takeSheet() {
    // A last report at 100%; cancelling here still throws, so the caller gets no sheet.
    if (m_request.progress && !m_request.progress(m_total, m_total))
        throw ReadCancelled{};
    return std::move(m_sheet);
}
