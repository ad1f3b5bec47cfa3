// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A busy cursor while the object lives: for work the operator waits for (reading a long file,
// the slow hash of a new password), so the window does not seem to ignore the click.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
