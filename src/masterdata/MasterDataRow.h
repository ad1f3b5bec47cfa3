#pragma once

#include <QString>
#include <QStringList>

// One data row of a master-data grid as the store sees it.
struct MasterDataRow {
    QString marker;     // column 0: "n#" loaded, "#" edited, "*" new, empty blank
    QStringList cells;  // grid columns 1 …; check boxes as "1" or "0"
    QString loadedCode; // the code the row was loaded with; empty for rows not loaded
};
