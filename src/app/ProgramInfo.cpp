// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramInfo.h"

#include "app/Version.h"

namespace programInfo {

QString name() {
    return QStringLiteral("Qorvan财务软件");
}

QString version() {
    // QORVAN_VERSION has to expand to a string literal for QStringLiteral to accept it.
    return QStringLiteral(QORVAN_VERSION);
}

QString aboutText() {
    // arg(name(), version()) fills %1 and %2 in a single pass.
    return QStringLiteral("%1\n版本 %2\n\n小企业的桌面记账软件: 凭证、账簿、报表和固定资产。")
        .arg(name(), version());
}

} // namespace programInfo
