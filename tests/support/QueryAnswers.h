// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "voucher/QueryConditions.h"
#include "voucher/QueryDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

// Answers the next modal 查询 window: adds `conditions` one by one, then presses 查询, or closes
// the window when `run` is false. Call it before the action that opens the window.
inline void answerQuery(std::vector<QueryConditions::Condition> conditions, bool run = true) {
    QTimer::singleShot(0, [conditions, run] {
        auto *dialog = qobject_cast<QueryDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (const auto &c : conditions) {
            dialog->findChild<QComboBox *>(QStringLiteral("字段名组合框"))->setCurrentText(c.field);
            dialog->findChild<QComboBox *>(QStringLiteral("比较符组合框"))
                ->setCurrentText(c.comparison);
            dialog->findChild<QLineEdit *>(QStringLiteral("字段值编辑框"))->setText(c.value);
            dialog->findChild<QPushButton *>(QStringLiteral("添加条件按钮"))->click();
        }
        if (run)
            dialog->findChild<QPushButton *>(QStringLiteral("查询按钮"))->click();
        else
            dialog->reject();
    });
}
