// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowFont.h"

#include <QApplication>
#include <QFont>

QFont chineseFont(const QFont &base) {
    QFont font = base;
    // Qt tries the families in this order and takes the first one installed; the size and style of
    // `base` stay as they were.
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Source Han Sans SC"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei")});
    return font;
}

void applyChineseFont(QApplication &app) {
    app.setFont(chineseFont(app.font()));
}
