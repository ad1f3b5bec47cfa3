// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"

#include "app/UnexpectedError.h"

#include <cstdio>

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        // Exceptions are caught here because this is where every event reaches its handler.
        return QApplication::notify(receiver, event);
    } catch (...) {
        report(std::current_exception());
        // The event is treated as not handled.
        return false;
    }
}

void Application::report(const std::exception_ptr &error) {
    const QString text = unexpectedErrorText(error);
    // With no reporter set, or while a failure is already being shown, the text goes to standard
    // error, so a failure raised while showing one cannot recurse.
    if (!m_report || m_reporting) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    m_reporting = true;
    // A reporter that throws falls back to standard error as well.
    try {
        m_report(text);
    } catch (...) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    // Cleared again so that later failures are shown.
    m_reporting = false;
}

#include "moc_Application.cpp"
