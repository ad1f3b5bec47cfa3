// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/OperationLog.h"

#include <QString>
#include <QStringList>
#include <optional>

class ChainWitness;
class Database;
class QTextStream;

// qorvan-cli verify: checks an account set's file without changing it or logging in. Each
// check returns what it found wrong; the books are sound when none finds anything. Checks of
// the books' contents join the list in problems(); the log of the list of account sets is
// checked with them. The log's head is printed after the verdict; it is held against this
// desk's witness and against a head the operator gives (off a backup or a printed form).
class CliVerify {
public:
    CliVerify(QTextStream &out, QTextStream &err, Database &index)
        : m_out(out), m_err(err), m_index(index) {}

    // This desk's witness of the books, under their key: checked, and moved on when sound.
    void setWitness(ChainWitness &witness, const QString &key) {
        m_witness = &witness;
        m_witnessKey = key;
    }
    // A head the log must still hold.
    void setAnchor(const OperationLogHead &anchor) { m_anchor = anchor; }

    // The line after the verdict: the head for people and, in brackets, for --head.
    static QString headLine(const OperationLogHead &head);

    // 0 and "账套完好" when every check passes, otherwise 1 and the problems.
    int run(const QString &databasePath, int year);
    // The same for books on a server: their records only, the server keeps its files.
    int run(Database &books, int year);

private:
    int report(const QStringList &found);
    QStringList problems(const QString &databasePath, int year);

    QStringList listProblems();
    QStringList booksProblems(Database &books, int year);

    QTextStream &m_out;
    QTextStream &m_err;
    Database &m_index;
    ChainWitness *m_witness = nullptr;
    QString m_witnessKey;
    std::optional<OperationLogHead> m_anchor;
    std::optional<OperationLogHead> m_head; // of the books checked, when their log could be read
};
