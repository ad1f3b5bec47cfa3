// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/ReportDocument.h"

#include <QString>

// A report document as a one-sheet workbook laid out like the printed form: the merged title,
// the form number, company, date and unit lines, the header rows with their merged cells, the
// body ruled with its amounts as number cells ("#,##0.00"), the signatures; A4, one page
// wide. Empty on success, otherwise the reason for the operator. Written under a temporary
// name and moved into place, so a failure leaves an existing file as it was.
QString writeReportXlsx(const ReportDocument &document, const QString &path);
