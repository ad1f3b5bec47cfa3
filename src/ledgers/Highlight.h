// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The background a report cell asks for: green RGB(128, 224, 0) for total lines, orange
// RGB(255, 128, 0) for lines that need attention.
enum class Highlight { None, Total, Attention };
