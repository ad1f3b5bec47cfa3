// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/ChainWitness.h"

#include "app/Clock.h"
#include "app/Session.h"
#include "data/Database.h"
#include "data/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>

namespace {

// A missing, unreadable or non-object file gives an empty object, so a desk without a witness file
// behaves as one that has seen nothing.
QJsonObject readAll(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

QString ChainWitness::pathIn(const QString &dataRoot) {
    return QDir(dataRoot).filePath(QStringLiteral("witness.json"));
}

QString ChainWitness::keyOf(const Session &session) {
    return session.onServer() ? serverKey(session.serverSchema)
                              : localKey(session.accountSet.databaseName);
}

// A key with no entry gives nullopt, and the checks then find nothing.
std::optional<OperationLogHead> ChainWitness::seen(const QString &key) const {
    const QJsonObject entry = readAll(m_path).value(key).toObject();
    if (entry.isEmpty())
        return std::nullopt;
    return OperationLogHead::parse(entry.value(QStringLiteral("head")).toString());
}

QString ChainWitness::mismatch(const OperationLogHead &anchor, bool mine) {
    const QString hash = OperationLogHead::shortHash(anchor.hash);
    // `mine` picks the wording: a head this desk recorded, or one given from a head file. The
    // count fills both %1 places.
    return mine ? QStringLiteral(
                      "操作日志在第 %1 条处与本机记录不符 (本机曾见到 %1 条, 末条哈希 %2)")
                      .arg(anchor.count)
                      .arg(hash)
                : QStringLiteral("操作日志在第 %1 条处与给出的链头不符 (链头为 %1 条, 末条哈希 %2)")
                      .arg(anchor.count)
                      .arg(hash);
}

QStringList ChainWitness::problems(Database &books, const QString &key) const {
    const auto witnessed = seen(key);
    // No mismatch is reported without a witness, without a log table, or when the log still holds
    // the witnessed head.
    if (!witnessed || !books.hasTable(QStringLiteral("操作日志")) ||
        OperationLog::holds(books, *witnessed))
        return {};
    return {mismatch(*witnessed, true)};
}

QStringList ChainWitness::checkAndRecord(Database &books, const QString &key, bool chainSound) {
    const QStringList found = problems(books, key);
    // The witness moves on only when nothing differs, the caller found the chain sound, and the
    // log exists.
    if (found.isEmpty() && chainSound && books.hasTable(QStringLiteral("操作日志")))
        record(key, OperationLog::head(books));
    return found;
}

void ChainWitness::record(const QString &key, const OperationLogHead &head) {
    QJsonObject all = readAll(m_path);
    const auto before =
        OperationLogHead::parse(all.value(key).toObject().value(QStringLiteral("head")).toString());
    // Only forward: the caller has checked the log holds the old head.
    if (head.count == 0 || (before && before->count >= head.count))
        return;
    all.insert(key, QJsonObject{{QStringLiteral("head"), head.machineText()}});
    // Written whole beside it and renamed over it: a desk cut off mid-write keeps the old one.
    QSaveFile file(m_path);
    // The private file is created before QSaveFile writes; commit renames the new content over it.
    if (!privateFile::create(m_path) || !file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(all).toJson());
    file.commit();
}

namespace headFile {

namespace {
const QString kHeadLabel = QStringLiteral("链头: ");
}

// Returns an empty string when written, else the message to show; books without a log write the
// default head.
QString writeFor(const QString &copy, const QString &path, const QString &setName) {
    OperationLogHead head;
    try {
        Database books(copy, Database::OpenMode::Existing);
        // Books older than the log have none: their head is the empty one.
        if (books.hasTable(QStringLiteral("操作日志")))
            head = OperationLog::head(books);
    } catch (const DatabaseError &error) {
        return error.message();
    }
    QFile file(path);
    if (!privateFile::create(path) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("无法写入 %1").arg(QDir::toNativeSeparators(path));
    QTextStream out(&file);
    // The label line carries the head's machine text, which read finds by the same label and
    // parses back.
    out << QStringLiteral("账套: ") << setName << '\n'
        << QStringLiteral("时间: ") << Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        << '\n'
        << kHeadLabel << head.machineText() << '\n'
        << head.text() << '\n';
    out.flush();
    return file.error() == QFileDevice::NoError
               ? QString()
               : QStringLiteral("无法写入 %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
}

std::optional<OperationLogHead> read(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // The first line starting with the label is parsed; a file without one, or one that cannot be
    // opened, gives nullopt.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(kHeadLabel))
            return OperationLogHead::parse(line.mid(kHeadLabel.size()));
    }
    return std::nullopt;
}

} // namespace headFile
