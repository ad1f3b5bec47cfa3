// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/DamagedFile.h"

#include "data/Database.h"

#include <QFile>
#include <gtest/gtest.h>

void overwriteIndexPage(const QString &path, const QString &table) {
    qint64 pageSize = 0;
    qint64 rootPage = 0;
    {
        Database db(path, Database::OpenMode::Existing);
        pageSize = db.scalar(QStringLiteral("pragma page_size")).toLongLong();
        rootPage = db.scalar(QStringLiteral("select rootpage from sqlite_master where "
                                            "type='index' and tbl_name=? order by name limit 1"),
                             {table})
                       .toLongLong();
    }
    ASSERT_GT(pageSize, 0);
    // Page 1 holds the schema itself, so an index root page is always above 1.
    ASSERT_GT(rootPage, 1) << "the table has no index";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1: with 4096-byte pages, root page 3 starts at byte 8192.
    ASSERT_TRUE(file.seek((rootPage - 1) * pageSize));
    ASSERT_EQ(file.write(QByteArray(pageSize, char(0xA5))), pageSize);
}
