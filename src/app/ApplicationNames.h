// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Names the running program. Only the application name is set ("qorvan": it names the data
// folder). A display name would be appended by Qt to every window title ("凭证 — …"), and
// the titles are the program's own: the login and main windows carry "Qorvan财务软件".
void nameApplication();
