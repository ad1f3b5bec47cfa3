// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/ReportDocument.h"

#include <QString>

// A report document written to a PDF file on A4, its Chinese font embedded and its text
// searchable. Declares nothing of QtGui, so the command line calls it; it needs the GUI
// application (fonts) and is implemented by qorvan_printing_paper. Empty on success,
// otherwise the reason for the operator.
QString writeReportPdf(const ReportDocument &document, const QString &path);
