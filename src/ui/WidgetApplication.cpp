#include "ui/WidgetApplication.h"

#include "ui/WindowFont.h"

#include <QApplication>

std::unique_ptr<QCoreApplication> makeWidgetApplication(int &argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto widgets = std::make_unique<QApplication>(argc, argv);
    applyChineseFont(*widgets);
    return widgets;
}

bool widgetApplicationRunning() {
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}
