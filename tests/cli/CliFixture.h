// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/Cli.h"
#include "support/TestBooks.h"

#include <QTextStream>

// Books with the command line run in-process on their data folder.
class CliFixture : public TestBooks {
protected:
    // The status Cli::run returned and all it wrote to standard output and standard error.
    struct Run {
        int status;
        QString out;
        QString err;
    };
    // Puts --data-dir and the fixture's data folder in front of the words.
    Run cli(const QStringList &words, const QString &input = {}) {
        return cliRaw(QStringList{QStringLiteral("--data-dir"), m_directory->root()} + words,
                      input);
    }
    // Exactly these words, without the data folder in front.
    Run cliRaw(const QStringList &words, const QString &input = {}) {
        QString in = input;
        QString out;
        QString err;
        QTextStream inStream(&in);
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // Input is read from a copy of the given text; both output streams are flushed before
        // returning, so buffered text reaches the strings.
        const int status = Cli(inStream, outStream, errStream).run(words);
        outStream.flush();
        errStream.flush();
        return {status, out, err};
    }
    // Puts the set and user options in front of the words; the set defaults to the test books.
    static QStringList asUser(const QString &user, const QStringList &words,
                              const QString &set = QStringLiteral("测试账套")) {
        return QStringList{QStringLiteral("--set"), set, QStringLiteral("--user"), user} + words;
    }
};
