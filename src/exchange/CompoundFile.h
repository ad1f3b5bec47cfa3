// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The streams of an OLE compound file (the container of a legacy .xls), read sector by
// sector from the file so a large workbook never sits in memory whole. Damage gives nullopt
// or a short read, never a crash or an endless loop.
class CompoundFile {
public:
    // nullopt when the file is no readable compound file.
    static std::optional<CompoundFile> open(const QString &path);

    // One stream, read front to back.
    class Stream {
    public:
        // Up to size bytes from the current position; fewer at the end or where damaged.
        QByteArray read(qint64 size);
        // Moves to a position; false past the end.
        bool seek(qint64 position);
        qint64 position() const { return m_position; }
        qint64 size() const { return m_size; }

    private:
        friend class CompoundFile;
        Stream(QFile *file, std::vector<qint64> pieces, int pieceSize, qint64 size,
               QByteArray content);

        QFile *m_file;
        std::vector<qint64> m_pieces; // file offsets of the stream's sectors, in order
        int m_pieceSize;
        qint64 m_size;
        qint64 m_position = 0;
        QByteArray m_content; // a small stream, kept whole (it lives in the mini stream)
    };

    // The first stream of one of the names (case-insensitive), or nullopt.
    std::optional<Stream> stream(const QStringList &names);

    CompoundFile(CompoundFile &&) = default;
    CompoundFile &operator=(CompoundFile &&) = default;

private:
    struct Entry {
        QString name;
        int type = 0;
        quint32 start = 0;
        qint64 size = 0;
    };

    CompoundFile() = default;
    bool load();
    quint32 u32(const QByteArray &bytes, int at) const;
    QByteArray sector(quint32 index);
    std::vector<quint32> chain(quint32 start, const std::vector<quint32> &table) const;
    qint64 sectorOffset(quint32 index) const { return qint64(index + 1) << m_sectorShift; }

    std::unique_ptr<QFile> m_file;
    int m_sectorShift = 9;
    int m_miniShift = 6;
    quint32 m_miniCutoff = 4096;
    qint64 m_sectorCount = 0;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    std::vector<Entry> m_entries;
};
