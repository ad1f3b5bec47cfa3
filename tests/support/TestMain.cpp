// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/PasswordHash.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    // Test discovery runs this binary outside ctest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qorvan-tests"));
    // Every test makes books of its own; the slow hash of their empty passwords would be most
    // of the tests' time. PasswordHash tests check the programs' own cost.
    passwordHash::setCost(passwordHash::Cost::Minimal);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
