#include "cli/Cli.h"
#include "ui/WindowFont.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Only charts need the widgets' application; without a display they are drawn off screen.
    std::unique_ptr<QCoreApplication> app;
    if (Cli::drawsCharts(arguments)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
            qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto widgets = std::make_unique<QApplication>(argc, argv);
        applyChineseFont(*widgets);
        app = std::move(widgets);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("qorvan"));
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Cli cli(in, out, err);
    const int status = cli.run(QCoreApplication::arguments().mid(1));
    out.flush();
    err.flush();
    return status;
}
