// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/CompoundFile.h"

#include <QtEndian>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
// Values above kLastRegular are markers, not sector numbers. Every loop below treats only values
// up to it as sectors.
constexpr quint32 kLastRegular = 0xFFFFFFFA;
const QByteArray kMagic = QByteArray::fromHex("d0cf11e0a1b11ae1");

} // namespace

// A stream reads either from m_content, when that is not null, or from the file through the sector
// offsets in pieces.
CompoundFile::Stream::Stream(QFile *file, std::vector<qint64> pieces, int pieceSize, qint64 size,
                             QByteArray content)
    : m_file(file), m_pieces(std::move(pieces)), m_pieceSize(pieceSize), m_size(size),
      m_content(std::move(content)) {}

QByteArray CompoundFile::Stream::read(qint64 size) {
    // Clamps the request to what is left: a negative size or a position at the end gives an empty
    // result.
    size = std::max<qint64>(0, std::min(size, m_size - m_position));
    if (!m_content.isNull()) {
        const QByteArray out = m_content.mid(m_position, size);
        m_position += out.size();
        return out;
    }
    QByteArray out;
    while (size > 0) {
        // With 512-byte pieces and position 1300, this is piece 2 at offset 276. Up to 236 bytes
        // come from there, and the loop goes on into piece 3.
        const size_t piece = size_t(m_position / m_pieceSize);
        const qint64 within = m_position % m_pieceSize;
        // A missing piece, a failed seek or an empty file read ends the loop, so the read comes
        // back short.
        if (piece >= m_pieces.size() || !m_file->seek(m_pieces[piece] + within))
            break;
        const QByteArray part = m_file->read(std::min<qint64>(size, m_pieceSize - within));
        if (part.isEmpty())
            break;
        out += part;
        m_position += part.size();
        size -= part.size();
    }
    return out;
}

bool CompoundFile::Stream::seek(qint64 position) {
    // Seeking to exactly m_size is allowed and leaves nothing to read.
    if (position < 0 || position > m_size)
        return false;
    m_position = position;
    return true;
}

std::optional<CompoundFile> CompoundFile::open(const QString &path) {
    CompoundFile file;
    file.m_file = std::make_unique<QFile>(path);
    if (!file.m_file->open(QIODevice::ReadOnly) || !file.load())
        return std::nullopt;
    return file;
}

// A short block yields kEndOfChain, so a chain or DIFAT walk over truncated data stops instead of
// going on.
quint32 CompoundFile::u32(const QByteArray &bytes, int at) const {
    return at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + at)
                                  : kEndOfChain;
}

QByteArray CompoundFile::sector(quint32 index) {
    // Marker values, indexes past the file's sectors and failed seeks all give an empty block.
    if (index > kLastRegular || qint64(index) >= m_sectorCount ||
        !m_file->seek(sectorOffset(index)))
        return {};
    return m_file->read(qint64(1) << m_sectorShift);
}

// Follows table[s] from start until it hits a marker or an index outside the table. A walk longer
// than the table must revisit a sector: with table {1, 2, 0} from 0 it would go 0, 1, 2, 0, so the
// result is empty.
std::vector<quint32> CompoundFile::chain(quint32 start, const std::vector<quint32> &table) const {
    std::vector<quint32> sectors;
    // A chain longer than the table loops: damage.
    for (quint32 s = start; s <= kLastRegular && s < table.size(); s = table[s]) {
        if (sectors.size() >= table.size())
            return {};
        sectors.push_back(s);
    }
    return sectors;
}

bool CompoundFile::load() {
    const QByteArray header = m_file->read(512);
    if (header.size() < 512 || !header.startsWith(kMagic))
        return false;
    m_sectorShift = qFromLittleEndian<quint16>(header.constData() + 0x1E);
    m_miniShift = qFromLittleEndian<quint16>(header.constData() + 0x20);
    // Only 512- or 4096-byte sectors with 64-byte mini sectors are accepted.
    if ((m_sectorShift != 9 && m_sectorShift != 12) || m_miniShift != 6)
        return false;
    m_miniCutoff = u32(header, 0x38);
    const qint64 sectorSize = qint64(1) << m_sectorShift;
    // The header takes the first sector-sized block, which is why sectorOffset adds 1. A 5000-byte
    // file with 512-byte sectors rounds up to 10 blocks, minus the header gives 9 sectors.
    m_sectorCount = (m_file->size() + sectorSize - 1) / sectorSize - 1;
    const quint32 perSector = quint32(sectorSize / 4);

    // The sectors of the allocation table: 109 named in the header, the rest in a chain.
    std::vector<quint32> fatSectors;
    // The header lists up to 109 allocation table sectors from 0x4C on; marker values are skipped.
    for (int i = 0; i < 109; ++i) {
        const quint32 s = u32(header, 0x4C + 4 * i);
        if (s <= kLastRegular)
            fatSectors.push_back(s);
    }
    quint32 difat = u32(header, 0x44);
    // Each DIFAT sector holds perSector - 1 sector numbers, and its last slot names the next DIFAT
    // sector. The guard caps the walk at the sector count, so a looping DIFAT chain still ends.
    for (qint64 guard = 0; difat <= kLastRegular && guard < m_sectorCount; ++guard) {
        const QByteArray block = sector(difat);
        if (block.size() < sectorSize)
            return false;
        for (quint32 i = 0; i + 1 < perSector; ++i) {
            const quint32 s = u32(block, int(4 * i));
            if (s <= kLastRegular)
                fatSectors.push_back(s);
        }
        difat = u32(block, int(sectorSize - 4));
    }
    // A table that claims more sectors than the file has is rejected before any of them is read.
    if (qint64(fatSectors.size()) > m_sectorCount)
        return false;
    for (quint32 s : fatSectors) {
        const QByteArray block = sector(s);
        if (block.size() < sectorSize)
            return false;
        for (quint32 i = 0; i < perSector; ++i)
            m_fat.push_back(u32(block, int(4 * i)));
    }

    // The directory chain starts at the sector given at 0x30, and each 128-byte entry is decoded
    // in order. The name length at 0x40 counts bytes including the terminator, capped at 64:
    // "Workbook" is 18 bytes, giving 9 - 1 = 8 characters.
    for (quint32 s : chain(u32(header, 0x30), m_fat)) {
        const QByteArray block = sector(s);
        for (int at = 0; at + 128 <= block.size(); at += 128) {
            Entry entry;
            const int nameBytes =
                std::min<int>(64, qFromLittleEndian<quint16>(block.constData() + at + 0x40));
            entry.name =
                QString::fromUtf16(reinterpret_cast<const char16_t *>(block.constData() + at),
                                   std::max(0, nameBytes / 2 - 1));
            entry.type = uchar(block.at(at + 0x42));
            entry.start = u32(block, at + 0x74);
            entry.size = qint64(u32(block, at + 0x78));
            // The high 32 bits of the size are read only for 4096-byte sectors.
            if (m_sectorShift == 12)
                entry.size |= qint64(u32(block, at + 0x7C)) << 32;
            // Entries keep directory order. stream() relies on the front entry being the root,
            // whose stream holds the mini stream.
            m_entries.push_back(entry);
        }
    }
    if (m_entries.empty())
        return false;
    // The mini allocation table starts at the sector given at 0x3C. If that chain is empty, the
    // mini FAT stays empty and every small stream reads as empty.
    for (quint32 s : chain(u32(header, 0x3C), m_fat)) {
        const QByteArray block = sector(s);
        for (int i = 0; i + 4 <= block.size(); i += 4)
            m_miniFat.push_back(u32(block, i));
    }
    return true;
}

std::optional<CompoundFile::Stream> CompoundFile::stream(const QStringList &names) {
    const Entry *found = nullptr;
    // The names are tried in the order given, so an earlier name wins even if a later name's entry
    // comes first in the directory.
    for (const QString &name : names) {
        for (const Entry &entry : m_entries) {
            // Only entries of type 2 are matched, and the match ignores case.
            if (entry.type == 2 && entry.name.compare(name, Qt::CaseInsensitive) == 0) {
                found = &entry;
                break;
            }
        }
        if (found)
            break;
    }
    if (!found || found->size < 0)
        return std::nullopt;
    const int sectorSize = 1 << m_sectorShift;
    // Streams at or above the cutoff live in regular sectors. Their size is clamped to what the
    // chain actually covers.
    if (found->size >= m_miniCutoff) {
        std::vector<qint64> offsets;
        for (quint32 s : chain(found->start, m_fat))
            offsets.push_back(sectorOffset(s));
        const qint64 size = std::min(found->size, qint64(offsets.size()) * sectorSize);
        return Stream(m_file.get(), std::move(offsets), sectorSize, size, QByteArray());
    }
    // A small stream lives in the mini stream, itself the stream of the root entry.
    const int miniSize = 1 << m_miniShift;
    std::vector<qint64> offsets;
    for (quint32 s : chain(m_entries.front().start, m_fat))
        offsets.push_back(sectorOffset(s));
    // The root stream is read through the FAT. A mini sector s sits at s × 64 within it.
    const qint64 rootSize = std::min(m_entries.front().size, qint64(offsets.size()) * sectorSize);
    Stream root(m_file.get(), std::move(offsets), sectorSize, rootSize, QByteArray());
    QByteArray content;
    for (quint32 s : chain(found->start, m_miniFat)) {
        // Stops once the stream's size is reached or a mini sector lies past the root stream's
        // end.
        if (content.size() >= found->size || !root.seek(qint64(s) * miniSize))
            break;
        content += root.read(miniSize);
    }
    // The last mini sector may be only partly used: a 100-byte stream collects 128 bytes and is
    // cut back to 100.
    content.truncate(int(std::min<qint64>(found->size, content.size())));
    // The result has no pieces, so reads come only from the content held in memory.
    return Stream(m_file.get(), {}, sectorSize, content.size(), content);
}
