// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/BiffScan.h"

#include "exchange/CompoundFile.h"

#include <QtEndian>
#include <algorithm>

namespace {

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kFormula = 0x0006;
// Each record type is the 16-bit value at the start of a record's header; a BOF record's own body
// holds at offset 2 the kind of substream it opens, and kWorksheetBof is the kind the sheet pass
// looks for.
constexpr quint16 kWorksheetBof = 0x0010;

// Little-endian readers that give 0 when the field would run past the end of the bytes, so a short
// record yields zeros instead of reading beyond its data.
quint16 u16(const QByteArray &data, int at) {
    return at + 2 <= data.size() ? qFromLittleEndian<quint16>(data.constData() + at) : 0;
}
quint32 u32(const QByteArray &data, int at) {
    return at + 4 <= data.size() ? qFromLittleEndian<quint32>(data.constData() + at) : 0;
}

struct Record {
    quint16 type = 0;
    QByteArray data;
};

// The next record, or nullopt at the end of the stream.
std::optional<Record> nextRecord(CompoundFile::Stream &stream) {
    // A record header is 4 bytes: type at 0, body length at 2. Near the stream's end the body can
    // come back shorter than declared, so callers check data.size() before reading fields.
    const QByteArray header = stream.read(4);
    if (header.size() < 4)
        return std::nullopt;
    Record record{u16(header, 0), stream.read(u16(header, 2))};
    return record;
}

} // namespace

// Needs formulaCells sorted, which scan() does last. The key packs row and column: row 3, column 2
// gives 3 * 65536 + 2 = 196610.
bool BiffScan::Result::isFormula(int row, int column) const {
    return std::binary_search(formulaCells.begin(), formulaCells.end(),
                              qint64(row) * 65536 + column);
}

std::optional<BiffScan::Result> BiffScan::scan(const QString &path,
                                               const std::function<bool(int column)> &keepColumn) {
    auto file = CompoundFile::open(path);
    if (!file)
        return std::nullopt;
    // Looks for a stream named "Workbook" first and falls back to "Book".
    auto stream = file->stream({QStringLiteral("Workbook"), QStringLiteral("Book")});
    if (!stream)
        return std::nullopt;

    Result result;
    // The globals: where each worksheet's records begin.
    std::vector<qint64> sheetStarts;
    qint64 firstWorksheet = -1;
    // The globals are read from the start of the stream up to their EOF record.
    for (auto record = nextRecord(*stream); record; record = nextRecord(*stream)) {
        if (record->type == kFilePass) {
            // Returned with no formula cells and zero declared cells, since nothing past this
            // record is read.
            result.encrypted = true; // the records past here are enciphered
            return result;
        }
        // A BoundSheet body holds at offset 0 the stream position of that sheet's BOF. The first
        // sheet whose byte 5 is 0 is the one whose formulas are collected.
        if (record->type == kBoundSheet && record->data.size() >= 6) {
            sheetStarts.push_back(u32(record->data, 0));
            if (firstWorksheet < 0 && uchar(record->data.at(5)) == 0)
                firstWorksheet = sheetStarts.back();
        }
        if (record->type == kEof)
            break;
    }

    for (const qint64 start : sheetStarts) {
        // A start past the stream's end, or a BOF that is not a worksheet's, skips that sheet
        // only.
        if (!stream->seek(start))
            continue;
        const auto bof = nextRecord(*stream);
        if (!bof || bof->type != kBof || u16(bof->data, 2) != kWorksheetBof)
            continue;
        const bool first = start == firstWorksheet;
        for (auto record = nextRecord(*stream); record && record->type != kEof;
             record = nextRecord(*stream)) {
            // Without draining the nested substream to its own EOF, that EOF would end the sheet's
            // loop early and the sheet's remaining records would be lost.
            if (record->type == kBof) {
                // An embedded chart's substream: its records are not the sheet's cells.
                for (auto inner = nextRecord(*stream); inner && inner->type != kEof;
                     inner = nextRecord(*stream)) {
                }
            } else if (record->type == kDimensions && record->data.size() >= 12) {
                // Rows come from 32-bit fields at 0 and 4, columns from 16-bit fields at 8 and 10.
                // Rows 0 and 10 with columns 0 and 3 add 10 × 3 = 30 cells. An end below its start
                // counts as 0.
                const qint64 rows = qint64(u32(record->data, 4)) - u32(record->data, 0);
                const qint64 columns = qint64(u16(record->data, 10)) - u16(record->data, 8);
                result.declaredCells += std::max<qint64>(rows, 0) * std::max<qint64>(columns, 0);
            } else if (first && record->type == kFormula && record->data.size() >= 4) {
                // In a FORMULA body the row is at offset 0 and the column at offset 2. Only
                // columns that keepColumn accepts are kept.
                const int column = u16(record->data, 2);
                if (keepColumn(column))
                    result.formulaCells.push_back(qint64(u16(record->data, 0)) * 65536 + column);
            }
        }
    }
    // Sheet records need not come in row order, and isFormula depends on this sort.
    std::sort(result.formulaCells.begin(), result.formulaCells.end());
    return result;
}
