#include "exchange/XlsxReader.h"

#include "exchange/CellText.h"
#include "exchange/ReadErrors.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QXmlStreamReader>
#include <cmath>
#include <zip.h>

namespace {

struct ReadFailure {
    QString reason;
};

using cellText::DateParts;

// The parts of one package, unpacked on demand within a byte budget shared by all parts.
class Package {
public:
    Package(const QByteArray &bytes, qint64 budget) : m_budget(budget) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source =
            zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source)
            m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        if (!m_zip) {
            if (source)
                zip_source_free(source);
            throw ReadFailure{code == ZIP_ER_NOZIP ? readErrors::notWorkbook()
                                                   : readErrors::damaged()};
        }
    }
    ~Package() { zip_discard(m_zip); }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    // The unpacked part, or nullopt when the package has no such part.
    std::optional<QByteArray> read(const QString &name) {
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return std::nullopt;
        zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!file) {
            const int code = zip_error_code_zip(zip_get_error(m_zip));
            if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
                throw ReadFailure{readErrors::encrypted()};
            throw ReadFailure{readErrors::damaged()};
        }
        QByteArray content;
        char buffer[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                zip_fclose(file);
                throw ReadFailure{readErrors::damaged()};
            }
            if (n == 0)
                break;
            // The declared sizes may lie; count what really comes out.
            m_budget -= n;
            if (m_budget < 0) {
                zip_fclose(file);
                throw ReadFailure{readErrors::tooLarge()};
            }
            content.append(buffer, qsizetype(n));
        }
        zip_fclose(file);
        return content;
    }

private:
    zip_t *m_zip = nullptr;
    qint64 m_budget;
};

struct Relationship {
    QString type;
    QString target; // a part name, resolved against the source part's folder
};

void failOnXmlError(const QXmlStreamReader &xml) {
    if (xml.hasError())
        throw ReadFailure{readErrors::damaged()};
}

QString folderOf(const QString &part) {
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString resolve(const QString &folder, const QString &target) {
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(folder.isEmpty() ? target : folder + QLatin1Char('/') + target);
}

QString relationshipsPartOf(const QString &part) {
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") +
           file + QStringLiteral(".rels");
}

// Relationships of a part by id; empty when the part has none.
QHash<QString, Relationship> readRelationships(Package &package, const QString &part) {
    QHash<QString, Relationship> result;
    const auto xmlText = package.read(relationshipsPartOf(part));
    if (!xmlText)
        return result;
    const QString folder = folderOf(part);
    QXmlStreamReader xml(*xmlText);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement ||
            xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        result.insert(attributes.value(QLatin1String("Id")).toString(),
                      {attributes.value(QLatin1String("Type")).toString(),
                       resolve(folder, attributes.value(QLatin1String("Target")).toString())});
    }
    failOnXmlError(xml);
    return result;
}

// The first relationship whose type ends with the given name, e.g. "/styles".
QString targetOfType(const QHash<QString, Relationship> &relationships, const QString &suffix) {
    for (const Relationship &r : relationships) {
        if (r.type.endsWith(suffix))
            return r.target;
    }
    return {};
}

// "_x000D_" stands for a character XML cannot carry; "_x005F_" for the underscore itself.
QString decodeEscapes(const QString &text) {
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() &&
            text.at(i + 1) == QLatin1Char('x') && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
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
    const QString element = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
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
    return decodeEscapes(text);
}

QStringList readSharedStrings(Package &package, const QString &part) {
    QStringList strings;
    if (part.isEmpty())
        return strings;
    const auto xmlText = package.read(part);
    if (!xmlText)
        return strings;
    QXmlStreamReader xml(*xmlText);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings.append(readStringItem(xml));
    }
    failOnXmlError(xml);
    return strings;
}

// What each cell style (index of <xf> in <cellXfs>) shows of a date serial.
QList<DateParts> readStyleDateParts(Package &package, const QString &part) {
    QList<DateParts> styles;
    if (part.isEmpty())
        return styles;
    const auto xmlText = package.read(part);
    if (!xmlText)
        return styles;
    QHash<int, DateParts> customFormats;
    bool inCellXfs = false;
    QXmlStreamReader xml(*xmlText);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                customFormats.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                                     cellText::formatParts(
                                         attributes.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == QLatin1String("cellXfs")) {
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
    failOnXmlError(xml);
    return styles;
}

// "B12" → column 1, row 11. False when the reference is not a cell address.
bool parseReference(QStringView reference, int &row, int &column) {
    int i = 0;
    int letters = 0;
    qint64 col = 0;
    while (i < reference.size() && reference.at(i).isLetter() && letters < 3) {
        const char16_t c = reference.at(i).toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return false;
        col = col * 26 + (c - u'A' + 1);
        ++i;
        ++letters;
    }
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

WorkbookInfo readWorkbook(Package &package, const QString &workbookPart) {
    const auto xmlText = package.read(workbookPart);
    if (!xmlText)
        throw ReadFailure{readErrors::damaged()};
    const QHash<QString, Relationship> relationships = readRelationships(package, workbookPart);
    WorkbookInfo info;
    QXmlStreamReader xml(*xmlText);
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
                if (attribute.name() == QLatin1String("id") && !attribute.namespaceUri().isEmpty())
                    id = attribute.value().toString();
            }
            const Relationship target = relationships.value(id);
            // Chart sheets hold no cells; worksheet 1 is the first sheet with cells.
            if (target.type.endsWith(QLatin1String("/worksheet")) && !target.target.isEmpty()) {
                info.sheetName = attributes.value(QLatin1String("name")).toString();
                info.sheetPart = target.target;
            }
        }
    }
    failOnXmlError(xml);
    if (info.sheetPart.isEmpty())
        throw ReadFailure{readErrors::noWorksheet()};
    return info;
}

class SheetParser {
public:
    SheetParser(const SheetReadLimits &limits, const QStringList &sharedStrings,
                const QList<DateParts> &styles, bool date1904)
        : m_limits(limits), m_shared(sharedStrings), m_styles(styles), m_date1904(date1904) {}

    void parse(const QByteArray &xmlText, Sheet &sheet) {
        QXmlStreamReader xml(xmlText);
        int nextRow = 0;
        int nextColumn = 0;
        int row = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("row")) {
                bool ok = false;
                const qint64 r = xml.attributes().value(QLatin1String("r")).toLongLong(&ok);
                row = ok && r >= 1 && r <= 1048576 ? int(r - 1) : nextRow;
                nextRow = row + 1;
                nextColumn = 0;
            } else if (xml.name() == QLatin1String("c")) {
                int cellRow = row;
                int column = nextColumn;
                const auto reference = xml.attributes().value(QLatin1String("r"));
                if (!reference.isEmpty() && !parseReference(reference, cellRow, column)) {
                    cellRow = row;
                    column = nextColumn;
                }
                nextColumn = column + 1;
                const QString text = readCell(xml);
                if (!text.isEmpty() && cellRow < m_limits.maxRows && column < m_limits.maxColumns) {
                    if (++m_cells > m_limits.maxCells)
                        throw ReadFailure{readErrors::tooLarge()};
                    sheet.setCell(cellRow, column, text);
                }
            }
        }
        failOnXmlError(xml);
    }

private:
    // Reads one <c> element up to its end and gives the text it shows.
    QString readCell(QXmlStreamReader &xml) {
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString type = attributes.value(QLatin1String("t")).toString();
        bool styleOk = false;
        const int style = attributes.value(QLatin1String("s")).toInt(&styleOk);
        QString value;
        QString inlineText;
        bool hasValue = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText(QXmlStreamReader::SkipChildElements);
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = readStringItem(xml);
                } else {
                    xml.skipCurrentElement(); // the formula and extensions
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c")) {
                break;
            }
        }
        if (type == QLatin1String("inlineStr"))
            return inlineText;
        if (!hasValue)
            return {};
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            return ok && index >= 0 && index < m_shared.size() ? m_shared.at(index) : QString();
        }
        if (type == QLatin1String("str"))
            return decodeEscapes(value);
        if (type == QLatin1String("b"))
            return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                         : QStringLiteral("FALSE");
        if (type == QLatin1String("e"))
            return value;
        if (type == QLatin1String("d"))
            return cellText::isoDateText(value);
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return value;
        const DateParts parts =
            styleOk && style >= 0 && style < m_styles.size() ? m_styles.at(style) : DateParts::None;
        if (parts != DateParts::None) {
            const QString date = cellText::dateSerial(number, m_date1904, parts);
            if (!date.isEmpty())
                return date;
        }
        return cellText::number(number);
    }

    const SheetReadLimits &m_limits;
    const QStringList &m_shared;
    const QList<DateParts> &m_styles;
    bool m_date1904;
    qint64 m_cells = 0;
};

Sheet readPackage(Package &package, const SheetReadLimits &limits) {
    QString workbookPart =
        targetOfType(readRelationships(package, QString()), QStringLiteral("/officeDocument"));
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    const WorkbookInfo info = readWorkbook(package, workbookPart);
    const QHash<QString, Relationship> relationships = readRelationships(package, workbookPart);
    const QStringList shared =
        readSharedStrings(package, targetOfType(relationships, QStringLiteral("/sharedStrings")));
    const QList<DateParts> styles =
        readStyleDateParts(package, targetOfType(relationships, QStringLiteral("/styles")));
    const auto sheetXml = package.read(info.sheetPart);
    if (!sheetXml)
        throw ReadFailure{readErrors::damaged()};
    Sheet sheet;
    sheet.title = info.sheetName;
    SheetParser(limits, shared, styles, info.date1904).parse(*sheetXml, sheet);
    return sheet;
}

} // namespace

SheetReadResult XlsxReader::readFile(const QString &path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SheetReadResult::failure(readErrors::cannotOpen(path));
    if (file.size() > m_limits.maxFileBytes)
        return SheetReadResult::failure(readErrors::tooLarge());
    return readBytes(file.readAll());
}

SheetReadResult XlsxReader::readBytes(const QByteArray &bytes) const {
    if (bytes.size() < 4 || !bytes.startsWith("PK"))
        return SheetReadResult::failure(readErrors::notWorkbook());
    try {
        Package package(bytes, m_limits.maxUnpackedBytes);
        return {readPackage(package, m_limits), QString()};
    } catch (const ReadFailure &failure) {
        return SheetReadResult::failure(failure.reason);
    } catch (const std::bad_alloc &) {
        return SheetReadResult::failure(readErrors::tooLarge());
    }
}
