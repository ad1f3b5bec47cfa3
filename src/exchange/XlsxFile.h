// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <xlsxwriter.h>

// What every workbook this program writes goes through: written under a temporary name, closed,
// then put in place, so a failure leaves the file that was there.
namespace xlsxFile {

// libxlsxwriter tells its failures in English on standard error ("[ERROR][packager.c:…]");
// the operator is told in Chinese by the returned text, so the library's lines are kept off
// the terminal while it creates and closes files, the calls that can fail that way.
class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

private:
    int m_saved = -1;
};

// Closes the workbook written to `temporary` and, when neither writing (`error`) nor closing
// failed, moves it to `path`. The failure's text for the operator, or empty.
QString finish(lxw_workbook *workbook, lxw_error error, const QString &temporary,
               const QString &path);

} // namespace xlsxFile
