#include "printing/PrintSettings.h"

#include "data/Database.h"
#include "data/Transaction.h"
#include "ui/Formatting.h"

#include <QStringList>
#include <cmath>

namespace {

constexpr int kRowsPerPage = 10;
constexpr int kPaperType = 11;

std::array<double, PrintSettings::kFieldCount> valuesOf(const PrintLayout &l) {
    return {l.totalRowHeight,  l.titleRowHeight,     l.companyRowHeight,    l.dateRowHeight,
            l.headerRowHeight, l.signatureRowHeight, l.topMargin,           l.bottomMargin,
            l.leftMargin,      l.rightMargin,        double(l.rowsPerPage), double(l.paperType)};
}

PrintLayout layoutOf(const std::array<double, PrintSettings::kFieldCount> &v) {
    PrintLayout l;
    l.totalRowHeight = v[0];
    l.titleRowHeight = v[1];
    l.companyRowHeight = v[2];
    l.dateRowHeight = v[3];
    l.headerRowHeight = v[4];
    l.signatureRowHeight = v[5];
    l.topMargin = v[6];
    l.bottomMargin = v[7];
    l.leftMargin = v[8];
    l.rightMargin = v[9];
    l.rowsPerPage = int(v[kRowsPerPage]);
    l.paperType = int(v[kPaperType]);
    return l;
}

QString columnList() {
    return QStringList(PrintSettings::columns().begin(), PrintSettings::columns().end())
        .join(QStringLiteral(", "));
}

} // namespace

const std::array<QString, PrintSettings::kFieldCount> &PrintSettings::columns() {
    static const std::array<QString, kFieldCount> names = {
        QStringLiteral("记录合计行高"), QStringLiteral("记账凭证行高"),
        QStringLiteral("单位名称行高"), QStringLiteral("日期行高"),
        QStringLiteral("科目摘要行高"), QStringLiteral("记账复核行高"),
        QStringLiteral("上边距"),       QStringLiteral("下边距"),
        QStringLiteral("左边距"),       QStringLiteral("右边距"),
        QStringLiteral("记录行数"),     QStringLiteral("纸张类型")};
    return names;
}

const std::array<QString, PrintSettings::kFieldCount> &PrintSettings::captions() {
    static const std::array<QString, kFieldCount> names = [] {
        auto c = columns();
        c[5] = QStringLiteral("记账审核行高");
        return c;
    }();
    return names;
}

PrintLayout PrintSettings::load() {
    QSqlQuery query = m_db.exec(QStringLiteral("select %1 from 打印设置 where id='1' order by "
                                               "rowid limit 1")
                                    .arg(columnList()));
    if (!query.next())
        return defaults();
    std::array<double, kFieldCount> values{};
    for (int i = 0; i < kFieldCount; ++i)
        values[i] = query.value(i).toDouble();
    return layoutOf(values);
}

void PrintSettings::save(const PrintLayout &layout) {
    QStringList assignments;
    QVariantList values;
    const auto numbers = valuesOf(layout);
    for (int i = 0; i < kFieldCount; ++i) {
        assignments << columns()[i] + QStringLiteral("=?");
        if (i == kRowsPerPage || i == kPaperType)
            values << int(numbers[i]);
        else
            values << numbers[i];
    }
    Transaction transaction(m_db);
    const int updated = m_db.exec(QStringLiteral("update 打印设置 set %1 where id='1'")
                                      .arg(assignments.join(QLatin1Char(','))),
                                  values)
                            .numRowsAffected();
    if (updated == 0)
        m_db.exec(
            QStringLiteral("insert into 打印设置 (id, %1) values ('1',?,?,?,?,?,?,?,?,?,?,?,?)")
                .arg(columnList()),
            values);
    transaction.commit();
}

PrintSettings::Texts PrintSettings::texts(const PrintLayout &layout) {
    Texts texts;
    const auto numbers = valuesOf(layout);
    for (int i = 0; i < kFieldCount; ++i)
        texts[i] = formatting::plainNumber(numbers[i]);
    return texts;
}

PrintSettings::Parsed PrintSettings::parse(const Texts &texts) {
    std::array<double, kFieldCount> values{};
    for (int i = 0; i < kFieldCount; ++i) {
        const QString caption = captions()[i];
        bool ok = false;
        const double value = texts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return {std::nullopt, i, QStringLiteral("“%1”必须是数字,设置未保存").arg(caption)};
        if (i == kRowsPerPage) {
            if (value != std::floor(value) || value < 1 || value > kMaxRowsPerPage)
                return {std::nullopt, i,
                        QStringLiteral("“%1”必须是 1 到 %2 之间的整数,设置未保存")
                            .arg(caption)
                            .arg(kMaxRowsPerPage)};
        } else if (i == kPaperType) {
            if (value != std::floor(value) || std::fabs(value) > 1e9)
                return {std::nullopt, i, QStringLiteral("“%1”必须是整数,设置未保存").arg(caption)};
        } else if (value < 0 || value > kMaxLength) {
            return {std::nullopt, i,
                    QStringLiteral("“%1”必须是 0 到 %2 之间的数字,设置未保存")
                        .arg(caption)
                        .arg(kMaxLength)};
        }
        values[i] = value;
    }
    return {layoutOf(values), -1, QString()};
}
