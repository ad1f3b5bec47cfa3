// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/PasswordHash.h"
#include <QCoreApplication>

#include <gtest/gtest.h>

// The logic tests run without widgets: the core application is all they get.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qorvan-tests"));
    // Every test makes books of its own; the slow hash of their empty passwords would be most
    // of the tests' time. PasswordHash tests check the programs' own cost.
    passwordHash::setCost(passwordHash::Cost::Minimal);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
