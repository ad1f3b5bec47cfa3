// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "overview/YearOverview.h"

#include <QString>

// The overview's charts written to a PNG or PDF file, for callers without windows (the
// command line). Needs the widgets' application (ui/WidgetApplication); empty on success,
// otherwise the reason.
QString writeOverviewCharts(const YearOverview::Result &overview, const QString &company,
                            const QString &path);
