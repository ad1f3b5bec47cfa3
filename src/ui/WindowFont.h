// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;
class QFont;

// `base` with a font list that has Simplified Chinese glyphs first, so the text never falls
// back to a Japanese CJK face. For texts that do not take the application's font (charts).
QFont chineseFont(const QFont &base);
// Sets that font list as the application's font.
void applyChineseFont(QApplication &app);
