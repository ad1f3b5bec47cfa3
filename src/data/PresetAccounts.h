// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

// The level-1 chart of accounts of the small-enterprise accounting standard that every
// new account set starts with.
struct PresetAccount {
    QString code;
    QString name;
    QString category;
    bool cashFlow = false;
    bool asset = false;
    bool quantity = false;
    bool mainProject = false;
    QString voucherDisplay;
};

const std::vector<PresetAccount> &presetAccounts();
