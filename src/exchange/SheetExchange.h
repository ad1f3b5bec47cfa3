// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/GridImport.h"
#include "exchange/Sheet.h"
#include "exchange/SheetRequest.h"
#include "exchange/XlsxWriter.h"

#include <optional>

class FileDialogs;
class Messages;

// The one export and import service of every list window. A window states its layout: for
// an export the sheet title and the rows of texts (header first), for an import the last
// grid column and how column 0 is marked.
class SheetExchange {
public:
    SheetExchange(Messages &messages, FileDialogs &dialogs)
        : m_messages(messages), m_dialogs(dialogs) {}

    // Asks where to save (proposing the title + ".xlsx"), writes worksheet 1, says where the
    // file is and offers to open it. True when the file was written.
    bool exportSheet(const Sheet &sheet, const XlsxWriter::Progress &progress = {});
    // Asks for an .xlsx or .xls workbook and takes worksheet 1 over, reading only the grid's
    // columns up to the first blank row. progress is called as the file is read; when it
    // returns false the import stops and the grid keeps what it held. nullopt when the
    // operator cancelled, or the file could not be used (the operator has been told).
    std::optional<GridImport::Result> importGrid(int lastColumn, GridImport::Mode mode,
                                                 const ReadProgress &progress = {});

    // The proposed file name: the title with characters file systems refuse replaced.
    static QString defaultFileName(const QString &title);

private:
    Messages &m_messages;
    FileDialogs &m_dialogs;
};
