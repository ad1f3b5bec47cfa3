#pragma once

class QApplication;

// Sets an application font list with Simplified Chinese glyphs first, so the text never
// falls back to a Japanese CJK face.
void applyChineseFont(QApplication &app);
