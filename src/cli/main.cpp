// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/UnexpectedError.h"
#include "cli/Cli.h"
#include "ui/WidgetApplication.h"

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
    if (Cli::drawsCharts(arguments))
        app = makeWidgetApplication(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qorvan"));
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    int status = 1;
    // Whatever escapes a command ends it with a message and status 1, never an abort: the
    // transactions it had open are rolled back as the stack unwinds.
    try {
        Cli cli(in, out, err);
        status = cli.run(QCoreApplication::arguments().mid(1));
    } catch (...) {
        out.flush();
        err << unexpectedErrorText(std::current_exception()) << '\n';
        status = 1;
    }
    out.flush();
    err.flush();
    return status;
}
