// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PopupComboBox.h"

// The signal goes out before the list opens, so slots that refill the items run first.
void PopupComboBox::showPopup() {
    emit aboutToShowPopup();
    QComboBox::showPopup();
}

#include "moc_PopupComboBox.cpp"
