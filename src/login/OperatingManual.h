#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// The operating manual, an HTML file shipped beside the program.
class OperatingManual {
public:
    enum class Result { Opened, Missing, NotOpened };

    explicit OperatingManual(const QString &programDirectory);

    static QString fileName();
    const QString &path() const { return m_path; }

    // Hands the file to openDocument, which opens it with the program the system associates
    // with it (QDesktopServices::openUrl in the program).
    Result open(const std::function<bool(const QUrl &)> &openDocument) const;

    // What to tell the operator when the manual could not be shown: where the file is.
    QString message(Result result) const;

private:
    QString m_path;
};
