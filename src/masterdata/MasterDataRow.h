// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <utility>

// One data row of a master-data grid as the store sees it.
struct MasterDataRow {
    MasterDataRow(QString marker = {}, QStringList cells = {}, QString loadedCode = {},
                  QStringList loadedKey = {})
        : marker(std::move(marker)), cells(std::move(cells)), loadedCode(std::move(loadedCode)),
          loadedKey(std::move(loadedKey)) {}

    QString marker;     // column 0: "n#" loaded, "#" edited, "*" new, empty blank
    QStringList cells;  // grid columns 1 …; check boxes as "1" or "0"
    QString loadedCode; // the code the row was loaded with; empty for rows not loaded
    // The key cells the row was loaded with (the code alone for the code tables, four codes
    // for the opening balances); empty for rows not loaded.
    QStringList loadedKey;

    bool isLoaded() const { return !loadedKey.isEmpty() || !loadedCode.isEmpty(); }
    // The cell of grid column index + 1; an empty text past the row's end.
    QString cell(int index) const { return index < cells.size() ? cells.at(index) : QString(); }
};
