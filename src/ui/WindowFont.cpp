#include "ui/WindowFont.h"

#include <QApplication>
#include <QFont>

void applyChineseFont(QApplication &app) {
    QFont font = app.font();
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Source Han Sans SC"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei")});
    app.setFont(font);
}
