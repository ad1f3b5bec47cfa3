// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/PasswordHash.h"

#include <gtest/gtest.h>

TEST(PasswordHash, HashIsSaltedAndVerifiesOnlyTheSameText) {
    const QString first = passwordHash::hash(QStringLiteral("密码'1"));
    const QString second = passwordHash::hash(QStringLiteral("密码'1"));
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains(QStringLiteral("密码")));
    EXPECT_TRUE(passwordHash::verify(QStringLiteral("密码'1"), first));
    EXPECT_FALSE(passwordHash::verify(QStringLiteral("密码'2"), first));
    EXPECT_FALSE(passwordHash::verify(QString(), first));
}

TEST(PasswordHash, EmptyPasswordWorksHashedAndAsEmptyStoredValue) {
    EXPECT_TRUE(passwordHash::verify(QString(), passwordHash::hash(QString())));
    EXPECT_FALSE(passwordHash::verify(QStringLiteral("x"), passwordHash::hash(QString())));
    EXPECT_TRUE(passwordHash::verify(QString(), QString()));
    EXPECT_FALSE(passwordHash::verify(QStringLiteral("x"), QString()));
}

TEST(PasswordHash, ProgramsHashAtTheInteractiveCostAndVerifyEitherCost) {
    passwordHash::setCost(passwordHash::Cost::Interactive);
    const QString stored = passwordHash::hash(QStringLiteral("p"));
    passwordHash::setCost(passwordHash::Cost::Minimal);
    // libsodium's encoding names the memory (KiB) and passes: 64 MiB, two passes.
    EXPECT_TRUE(stored.contains(QStringLiteral("$m=65536,t=2,"))) << stored.toStdString();
    EXPECT_TRUE(passwordHash::verify(QStringLiteral("p"), stored));
    EXPECT_FALSE(passwordHash::verify(QStringLiteral("q"), stored));
}
