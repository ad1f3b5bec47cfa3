// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/RecordingFileDialogs.h"
#include "support/RecordingMessages.h"

// Books of any fixture (TestBooks or one built on it) for window tests: messages and file
// dialogs are recorded and answered from a script instead of shown.
template <class Books> class WindowFixture : public Books {
protected:
    RecordingMessages m_messages;
    RecordingFileDialogs m_dialogs;
};
