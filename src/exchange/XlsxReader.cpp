// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/XlsxReader.h"

#include "exchange/CellText.h"
#include "exchange/ReadErrors.h"
#include "exchange/SheetCollector.h"
#include "exchange/ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using cellText::DateParts;

struct Relationship {
    QString type;
    QString target; // a part name, resolved against the source part's folder
};

// A part being parsed as it unpacks; a part that stopped early or is not well-formed throws.
class PartXml {
public:
    // m_device is declared before m_xml, so it already exists when the reader is built on it.
    explicit PartXml(std::unique_ptr<ZipPartDevice> device)
        : m_device(std::move(device)), m_xml(m_device.get()) {}

    QXmlStreamReader &xml() { return m_xml; }
    // How far the part's device has got, as ZipPartDevice counts it; the parsers pass this on as
    // read progress.
    qint64 consumed() const { return m_device->consumed(); }
    // Called after parsing. A device failure is raised before the XML check, so a broken entry is
    // reported as such and not as the XML error it caused.
    void finish() const {
        m_device->throwIfFailed();
        if (m_xml.hasError())
            throw ReadFailure{readErrors::damaged()};
    }

private:
    std::unique_ptr<ZipPartDevice> m_device;
    QXmlStreamReader m_xml;
};

// Null when the package has no part of that name. Each caller decides whether that is fatal
// (workbook, worksheet) or gives an empty result (relationships, styles, shared strings).
std::unique_ptr<PartXml> openPart(ZipPackage &package, const QString &name) {
    auto device = package.open(name);
    return device ? std::make_unique<PartXml>(std::move(device)) : nullptr;
}

// "xl/workbook.xml" gives "xl"; a name without a slash, and the empty name of the package root,
// give an empty folder.
QString folderOf(const QString &part) {
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// A leading slash names a part from the package root; any other target is relative to folder, and
// cleanPath folds the dots: "xl/worksheets" with "../sharedStrings.xml" gives
// "xl/sharedStrings.xml".
QString resolve(const QString &folder, const QString &target) {
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(folder.isEmpty() ? target : folder + QLatin1Char('/') + target);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty name gives "_rels/.rels", the
// package's own relationships, which readPackage reads first.
QString relationshipsPartOf(const QString &part) {
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") +
           file + QStringLiteral(".rels");
}

// Relationships of a part by id; empty when the part has none.
QHash<QString, Relationship> readRelationships(ZipPackage &package, const QString &part) {
    QHash<QString, Relationship> result;
    const auto xmlPart = openPart(package, relationshipsPartOf(part));
    if (!xmlPart)
        return result;
    // Targets are resolved against the folder of the part they belong to, not of the .rels file.
    const QString folder = folderOf(part);
    QXmlStreamReader &xml = xmlPart->xml();
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement ||
            xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // External targets point outside the package and name no part to open.
        if (attributes.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        result.insert(attributes.value(QLatin1String("Id")).toString(),
                      {attributes.value(QLatin1String("Type")).toString(),
                       resolve(folder, attributes.value(QLatin1String("Target")).toString())});
    }
    xmlPart->finish();
    return result;
}

// The first relationship whose type ends with the given name, e.g. "/styles".
QString targetOfType(const QHash<QString, Relationship> &relationships, const QString &suffix) {
    // Matched by ending, so the full type URI need not be spelled out; empty when nothing matches.
    for (const Relationship &r : relationships) {
        if (r.type.endsWith(suffix))
            return r.target;
    }
    return {};
}

// "_x000D_" stands for a character XML cannot carry; "_x005F_" for the underscore itself.
QString decodeEscapes(const QString &text) {
    // Text without "_x" holds no escape and is returned unchanged.
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // An escape is seven characters: underscore, x, four hex digits, underscore. The check i +
        // 6 < size keeps the closing underscore in range. In "a_x0041_b" the escape at index 1
        // becomes "A", i moves to 7, and the loop resumes at "b".
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() &&
            text.at(i + 1) == QLatin1Char('x') && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            // Four characters that are not hex leave the underscore as plain text, and the scan
            // goes on from the next character.
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// The text of a string item (<si> or <is>): its runs, without the phonetic hints.
QString readStringItem(QXmlStreamReader &xml) {
    // Called on the start tag of <si> or <is>. Its name is kept so the loop stops at the matching
    // end tag, which leaves the reader there for the caller.
    const QString element = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Runs inside <rPh> are phonetic hints; the counter keeps their <t> text out, while
            // rich-text runs outside it are joined in order.
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == element)
                break;
        }
    }
    // Escapes are decoded over the joined text, so an escape split across two runs is still
    // recognised.
    return decodeEscapes(text);
}

// What each cell style (index of <xf> in <cellXfs>) shows of a date serial.
QList<DateParts> readStyleDateParts(ZipPackage &package, const QString &part) {
    QList<DateParts> styles;
    // A missing styles part gives an empty list, and every numeric cell then stays a number.
    const auto xmlPart = part.isEmpty() ? nullptr : openPart(package, part);
    if (!xmlPart)
        return styles;
    // Custom formats are keyed by numFmtId and are found only for an <xf> that follows them in the
    // part; any other id is looked up as a built-in format.
    QHash<int, DateParts> customFormats;
    bool inCellXfs = false;
    QXmlStreamReader &xml = xmlPart->xml();
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                customFormats.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                                     cellText::formatParts(
                                         attributes.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == QLatin1String("cellXfs")) {
                // <xf> also appears outside <cellXfs>; a cell's s attribute indexes only those
                // inside it, hence the flag.
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                styles.append(customFormats.contains(id) ? customFormats.value(id)
                                                         : cellText::builtinFormatParts(id));
            }
        } else if (token == QXmlStreamReader::EndElement &&
                   xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    xmlPart->finish();
    return styles;
}

// "B12" → column 1, row 11. False when the reference is not a cell address.
bool parseReference(QStringView reference, int &row, int &column) {
    // "AA1" gives col 1 * 26 + 1 = 27 and r 1, stored as column 26 and row 0.
    int i = 0;
    int letters = 0;
    qint64 col = 0;
    // At most three letters are read, so a fourth letter fails the digit test. Lower case passes
    // through toUpper; letters of other scripts fail the A to Z test.
    while (i < reference.size() && reference.at(i).isLetter() && letters < 3) {
        const char16_t c = reference.at(i).toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return false;
        col = col * 26 + (c - u'A' + 1);
        ++i;
        ++letters;
    }
    // A reference needs at least one letter, then one to seven digits, which keeps r well within
    // int. Row numbers start at 1, so "A0" is refused.
    if (letters == 0 || i == reference.size() || reference.size() - i > 7)
        return false;
    qint64 r = 0;
    for (; i < reference.size(); ++i) {
        if (!reference.at(i).isDigit())
            return false;
        r = r * 10 + reference.at(i).digitValue();
    }
    if (r < 1)
        return false;
    row = int(r - 1);
    column = int(col - 1);
    return true;
}

struct WorkbookInfo {
    QString sheetName;
    QString sheetPart;
    bool date1904 = false;
};

WorkbookInfo readWorkbook(ZipPackage &package, const QString &workbookPart) {
    // Relationships are read first, because each <sheet> names its part only by relationship id.
    const QHash<QString, Relationship> relationships = readRelationships(package, workbookPart);
    const auto xmlPart = openPart(package, workbookPart);
    if (!xmlPart)
        throw ReadFailure{readErrors::damaged()};
    WorkbookInfo info;
    QXmlStreamReader &xml = xmlPart->xml();
    // Parsing stops at the first worksheet found. A workbookPr placed after that sheet is not
    // seen, and date1904 then stays false.
    while (!xml.atEnd() && info.sheetPart.isEmpty()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr")) {
            const auto value = attributes.value(QLatin1String("date1904"));
            info.date1904 = value == QLatin1String("1") || value == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            // The relationship id is the attribute "id" of the relationships namespace.
            QString id;
            for (const QXmlStreamAttribute &attribute : attributes) {
                // Matching the local name with a non-empty namespace takes r:id and ignores a
                // plain id attribute.
                if (attribute.name() == QLatin1String("id") && !attribute.namespaceUri().isEmpty())
                    id = attribute.value().toString();
            }
            // An id without a relationship gives an empty type, so that sheet is passed over.
            const Relationship target = relationships.value(id);
            // Chart sheets hold no cells; worksheet 1 is the first sheet with cells.
            if (target.type.endsWith(QLatin1String("/worksheet")) && !target.target.isEmpty()) {
                info.sheetName = attributes.value(QLatin1String("name")).toString();
                info.sheetPart = target.target;
            }
        }
    }
    xmlPart->finish();
    // A workbook with no worksheet, only chart sheets for example, is refused by that reason and
    // not as damaged.
    if (info.sheetPart.isEmpty())
        throw ReadFailure{readErrors::noWorksheet()};
    return info;
}

// A kept cell whose text is the shared string of that index.
struct SharedCell {
    int row;
    int slot;
    quint32 index;
};

// One <c> element as read: its text, or the shared string it names.
struct CellValue {
    QString text;
    // Set only for a cell of type s with a readable index; the text stays empty until
    // resolveSharedStrings fills it.
    std::optional<quint32> shared;
};

// Walks <sheetData> as it unpacks and hands the kept cells to the collector; cells of other
// columns are skipped unread. Shared strings are only noted here and looked up afterwards.
class SheetParser {
public:
    // styles is held by reference and must outlive the parser, as readPackage's local list does.
    SheetParser(SheetCollector &collector, const QList<DateParts> &styles, bool date1904)
        : m_collector(collector), m_styles(styles), m_date1904(date1904) {}

    // Returns the shared-string cells for resolveSharedStrings; m_shared is moved out, so each
    // parser is used for one parse.
    std::vector<SharedCell> parse(PartXml &part) {
        QXmlStreamReader &xml = part.xml();
        // Rows and cells may omit r and then take the place after the previous one: a <row r="3">
        // followed by a bare <row> gives row indexes 2 and 3.
        int nextRow = 0;
        int nextColumn = 0;
        int row = 0;
        bool inRow = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            // Progress is reported at each row's end, and a false from endRow ends the parse.
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("row")) {
                inRow = false;
                m_collector.progress(part.consumed());
                if (!m_collector.endRow())
                    break;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("row")) {
                bool ok = false;
                const qint64 r = xml.attributes().value(QLatin1String("r")).toLongLong(&ok);
                // A missing, unreadable or out-of-range number (outside 1 to 1048576, the row
                // limit) falls back to the next row in order.
                row = ok && r >= 1 && r <= 1048576 ? int(r - 1) : nextRow;
                nextRow = row + 1;
                nextColumn = 0;
                if (!m_collector.startRow(row))
                    break;
                inRow = true;
            } else if (xml.name() == QLatin1String("c")) {
                int cellRow = row;
                int column = nextColumn;
                const auto reference = xml.attributes().value(QLatin1String("r"));
                // A cell's own reference overrides its row; a reference that does not parse falls
                // back to the current row and the next column.
                if (!reference.isEmpty() && !parseReference(reference, cellRow, column)) {
                    cellRow = row;
                    column = nextColumn;
                }
                nextColumn = column + 1;
                const int slot = m_collector.slotOf(column);
                // Cells in columns without a slot, or past where the collector stops, are skipped
                // without their contents being read.
                if (slot < 0 || m_collector.pastEnd(cellRow)) {
                    xml.skipCurrentElement();
                    continue;
                }
                const CellValue value = readCell(xml, cellRow, column);
                if (value.shared) {
                    // A shared-string cell is registered with the collector as pending and noted
                    // for the lookup after the sheet is done.
                    m_collector.addPending(cellRow);
                    m_shared.push_back({cellRow, slot, *value.shared});
                } else {
                    m_collector.add(cellRow, slot, value.text);
                }
            }
        }
        // When the stream ends inside a row, on an XML error for example, that row is still closed
        // before finish reports the error.
        if (inRow)
            m_collector.endRow();
        part.finish();
        return std::move(m_shared);
    }

private:
    // Reads one <c> element up to its end.
    CellValue readCell(QXmlStreamReader &xml, int row, int column) {
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString type = attributes.value(QLatin1String("t")).toString();
        bool styleOk = false;
        const int style = attributes.value(QLatin1String("s")).toInt(&styleOk);
        QString value;
        QString inlineText;
        bool hasValue = false;
        bool formula = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText(QXmlStreamReader::SkipChildElements);
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = readStringItem(xml);
                } else {
                    // Any other child, the formula among them, is skipped whole, so its text never
                    // reaches the value.
                    formula = formula || xml.name() == QLatin1String("f");
                    xml.skipCurrentElement(); // the formula and extensions
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c")) {
                break;
            }
        }
        // Inline strings are returned first, even when the cell also carries a formula.
        if (type == QLatin1String("inlineStr"))
            return {inlineText, std::nullopt};
        // A formula the writing program never computed (openpyxl writes them so): its value
        // is not in the file, and an empty cell would pass for a real blank.
        if (formula && !hasValue)
            throw ReadFailure{readErrors::formulaCell(row, column)};
        if (!hasValue)
            return {};
        if (type == QLatin1String("s")) {
            bool ok = false;
            // A shared index that is not a number gives a blank cell rather than an error.
            const quint32 index = value.trimmed().toUInt(&ok);
            return ok ? CellValue{QString(), index} : CellValue{};
        }
        if (type == QLatin1String("str"))
            return {decodeEscapes(value), std::nullopt};
        if (type == QLatin1String("b"))
            return {value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                          : QStringLiteral("FALSE"),
                    std::nullopt};
        // Error cells keep their stored code text, such as #N/A.
        if (type == QLatin1String("e"))
            return {value, std::nullopt};
        if (type == QLatin1String("d"))
            return {cellText::isoDateText(value), std::nullopt};
        // Whatever type is left is read as a number; when storedNumber makes nothing of it, the
        // stored text is kept unchanged.
        const QString number = cellText::storedNumber(value);
        if (number.isEmpty())
            return {value, std::nullopt};
        // A style index that is absent, negative or beyond the styles read counts as no date
        // format.
        const DateParts parts =
            styleOk && style >= 0 && style < m_styles.size() ? m_styles.at(style) : DateParts::None;
        if (parts != DateParts::None) {
            // With s="3" and styles[3] a date format, v="45000" goes through dateSerial in the
            // workbook's date system; if that yields no text, the plain number is kept.
            const QString date =
                cellText::dateSerial(value.trimmed().toDouble(), m_date1904, parts);
            if (!date.isEmpty())
                return {date, std::nullopt};
        }
        return {number, std::nullopt};
    }

    SheetCollector &m_collector;
    const QList<DateParts> &m_styles;
    bool m_date1904;
    std::vector<SharedCell> m_shared;
};

// Fills in the shared strings the kept cells name, reading the table only up to the last
// of them and holding no other string.
void resolveSharedStrings(ZipPackage &package, const QString &part, std::vector<SharedCell> cells,
                          SheetCollector &collector, qint64 progressBase) {
    // With no cells to resolve, the shared strings part is never opened.
    if (cells.empty())
        return;
    // Sorted by index so the table is read once, front to back. Equal indexes take the same text,
    // so their order after sorting does not matter.
    std::sort(cells.begin(), cells.end(),
              [](const SharedCell &a, const SharedCell &b) { return a.index < b.index; });
    const auto xmlPart = part.isEmpty() ? nullptr : openPart(package, part);
    // Without a shared strings part, the pending cells stay as the collector holds them.
    if (!xmlPart)
        return;
    QXmlStreamReader &xml = xmlPart->xml();
    quint32 index = 0;
    size_t next = 0;
    // Reading stops once the last wanted index is filled, so the rest of a large table is never
    // parsed; indexes beyond the table's end leave their cells unfilled.
    while (!xml.atEnd() && next < cells.size()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("si"))
            continue;
        // index counts <si> items in order. cells[next] is the smallest index still wanted, and
        // every smaller wanted index has already been filled.
        if (index == cells[next].index) {
            const QString text = readStringItem(xml);
            for (; next < cells.size() && cells[next].index == index; ++next)
                collector.fillPending(cells[next].row, cells[next].slot, text);
        } else {
            // Unwanted items are skipped whole, so their text is never held.
            xml.skipCurrentElement();
        }
        ++index;
        // Progress is reported every 1024 items, offset by the sheet part's size so it carries on
        // from where the sheet pass ended.
        if (index % 1024 == 0)
            collector.progress(progressBase + xmlPart->consumed());
    }
    xmlPart->finish();
}

Sheet readPackage(ZipPackage &package, const SheetReadLimits &limits, const SheetRequest &request) {
    // The root relationships name the workbook part; a package without them falls back to the
    // usual location.
    QString workbookPart =
        targetOfType(readRelationships(package, QString()), QStringLiteral("/officeDocument"));
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    const WorkbookInfo info = readWorkbook(package, workbookPart);
    const QHash<QString, Relationship> relationships = readRelationships(package, workbookPart);
    const QString sharedPart = targetOfType(relationships, QStringLiteral("/sharedStrings"));
    const QList<DateParts> styles =
        readStyleDateParts(package, targetOfType(relationships, QStringLiteral("/styles")));
    const auto sheetXml = openPart(package, info.sheetPart);
    if (!sheetXml)
        throw ReadFailure{readErrors::damaged()};

    // The progress total is the declared size of the sheet part plus the shared strings part, the
    // two parts read in turn.
    const qint64 sheetSize = package.declaredSize(info.sheetPart);
    const qint64 sharedSize = sharedPart.isEmpty() ? 0 : package.declaredSize(sharedPart);
    SheetCollector collector(request, limits, sheetSize + sharedSize);
    // The sheet is parsed first, so only the shared strings that its kept cells name are looked
    // up.
    std::vector<SharedCell> shared = SheetParser(collector, styles, info.date1904).parse(*sheetXml);
    resolveSharedStrings(package, sharedPart, std::move(shared), collector, sheetSize);
    collector.sheet().title = info.sheetName;
    return collector.takeSheet();
}

template <typename Open>
SheetReadResult readGuarded(const SheetReadLimits &limits, const SheetRequest &request, Open open) {
    // open runs inside guarded, so whatever opening the package throws also becomes the result.
    return SheetReadResult::guarded([&] { return readPackage(*open(), limits, request); });
}

} // namespace

// The file is opened only to check that it opens and to check its size, and it is closed before
// ZipPackage reads it by path.
SheetReadResult XlsxReader::readFile(const QString &path, const SheetRequest &request) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SheetReadResult::failure(readErrors::cannotOpen(path));
    if (file.size() > m_limits.maxFileBytes)
        return SheetReadResult::failure(readErrors::tooLarge());
    file.close();
    return readGuarded(m_limits, request,
                       [&] { return ZipPackage::fromFile(path, m_limits.maxUnpackedBytes); });
}

SheetReadResult XlsxReader::readBytes(const QByteArray &bytes, const SheetRequest &request) const {
    // Fewer than four bytes, or bytes not starting with PK, are refused as no workbook without any
    // unpacking.
    if (bytes.size() < 4 || !bytes.startsWith("PK"))
        return SheetReadResult::failure(readErrors::notWorkbook());
    return readGuarded(m_limits, request,
                       [&] { return ZipPackage::fromBytes(bytes, m_limits.maxUnpackedBytes); });
}
