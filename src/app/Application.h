// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <functional>

// The desktop program's application object. An exception escaping an event handler (Qt does
// not carry exceptions through its event loop) is caught where the event is delivered and
// reported, so the operator reads what went wrong and the program goes on instead of ending
// in std::terminate. Handlers that know their failures still show them themselves
// (Messages::guard); this is the net below them.
class Application : public QApplication {
    Q_OBJECT
public:
    using Report = std::function<void(const QString &text)>;

    Application(int &argc, char **argv);

    // Shows the text of a failure; until set, failures go to standard error.
    void setReport(Report report) { m_report = std::move(report); }
    void report(const std::exception_ptr &error);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    Report m_report;
    bool m_reporting = false; // a failure while one is being shown goes to standard error
};
