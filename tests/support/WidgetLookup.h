// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <gtest/gtest.h>

// The child of `parent` with the object name `name` (a control's Chinese name); a missing one
// fails the test where it is asked for rather than crashing later.
template <typename T> T *namedChild(const QObject &parent, const char *name) {
    T *child = parent.findChild<T *>(QString::fromUtf8(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}
