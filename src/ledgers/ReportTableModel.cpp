// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/ReportTableModel.h"

#include <QColor>

ReportTableModel::ReportTableModel(QStringList titles, QObject *parent)
    : QAbstractTableModel(parent), m_titles(std::move(titles)) {}

// A full reset. Widest texts given here spare the scan in widestText. The emptied fetcher leaves
// canFetchMore false until rows are staged again.
void ReportTableModel::setRows(int count, CellText text, CellHighlight highlight,
                               WidestTexts widest) {
    beginResetModel();
    m_widestKnown = widest.has_value();
    m_widest = std::move(widest).value_or(QHash<int, QString>());
    m_rows = count;
    m_text = std::move(text);
    m_highlight = std::move(highlight);
    m_fetcher = {};
    m_onDemand = false;
    m_read = 0;
    endResetModel();
}

// The row count is known in advance and rows are read only when text() reaches them. Highlighting
// is off in this mode.
void ReportTableModel::setRowsReadOnDemand(int count, CellText text, Fetcher fetcher,
                                           WidestTexts widest) {
    beginResetModel();
    m_widestKnown = widest.has_value();
    m_widest = std::move(widest).value_or(QHash<int, QString>());
    m_rows = count;
    m_text = std::move(text);
    m_highlight = {};
    m_fetcher = std::move(fetcher);
    m_onDemand = true;
    m_read = 0;
    endResetModel();
}

// readUpTo is called from const readers such as text(). It stages and commits batches until `row`
// is covered, the fetcher has no more, or a batch adds nothing. A call made while a fetch is
// running returns false, so that cell shows empty instead of re-entering the fetcher.
bool ReportTableModel::readUpTo(int row) const {
    if (!m_onDemand || row < m_read)
        return true;
    if (m_fetching)
        return false;
    auto *self = const_cast<ReportTableModel *>(this);
    self->m_fetching = true;
    while (row >= m_read && m_fetcher.more && m_fetcher.more()) {
        const int added = m_fetcher.stage();
        m_fetcher.commit();
        if (added <= 0)
            break;
        m_read += added;
    }
    self->m_fetching = false;
    // If fetching ran dry before `row`, the rows counted beyond what was read are dropped later,
    // outside the current data() call.
    if (row < m_read)
        return true;
    // Fewer lines than counted (changed meanwhile): the empty rows go once the view is done.
    QMetaObject::invokeMethod(
        self, [self, read = m_read] { self->dropRowsAfter(read); }, Qt::QueuedConnection);
    return false;
}

// Ignored once the model has left on-demand mode or nothing is beyond `count`. For example, with
// 100 rows counted and 90 read, rows 90..99 are removed.
void ReportTableModel::dropRowsAfter(int count) {
    if (!m_onDemand || count >= m_rows)
        return;
    beginRemoveRows({}, count, m_rows - 1);
    m_rows = count;
    endRemoveRows();
}

void ReportTableModel::clear() {
    setRows(0, {});
}

// New titles change the column count, so rows, fetcher and widths all go with a full reset.
void ReportTableModel::setTitles(QStringList titles) {
    beginResetModel();
    m_widest.clear();
    m_widestKnown = false;
    m_titles = std::move(titles);
    m_rows = 0;
    m_text = {};
    m_highlight = {};
    m_fetcher = {};
    m_onDemand = false;
    m_read = 0;
    endResetModel();
}

// Empty for any row or column out of range, when no text function is set, or when the row cannot
// be read yet.
QString ReportTableModel::text(int row, int column) const {
    if (!m_text || row < 0 || row >= m_rows || column < 0 || column >= m_titles.size() ||
        !readUpTo(row))
        return {};
    return m_text(row, column);
}

// firstColumn leaves the leading columns out, such as the line numbers. Every row goes through
// text(), so on-demand rows are fetched while exporting.
Sheet ReportTableModel::toSheet(const QString &title, int firstColumn) const {
    Sheet sheet;
    sheet.title = title;
    sheet.addRow(m_titles.mid(firstColumn));
    for (int row = 0; row < m_rows; ++row) {
        QStringList cells;
        for (int column = firstColumn; column < m_titles.size(); ++column)
            cells << text(row, column);
        sheet.addRow(cells);
    }
    return sheet;
}

// The widest text is counted in characters, not pixels. It is computed once and kept until
// setRows, setRowsReadOnDemand, setTitles or fetchMore clears it. In on-demand mode with no widest
// texts given, each column gives an empty text.
QString ReportTableModel::widestText(int column) const {
    if (!m_widestKnown) {
        m_widest.clear();
        m_widestKnown = true;
        // Rows read on demand are not all at hand: their window gives the widest texts.
        if (!m_onDemand) {
            for (int row = 0; row < m_rows; ++row) {
                for (int c = 0; c < m_titles.size(); ++c) {
                    QString shown = text(row, c);
                    if (shown.size() > m_widest.value(c).size())
                        m_widest.insert(c, std::move(shown));
                }
            }
        }
    }
    return m_widest.value(column);
}

int ReportTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int ReportTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant ReportTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_titles.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::ToolTipRole: {
        // A long text may be cut at the column's edge; its tooltip shows it whole.
        const QString shown = text(index.row(), index.column());
        // Only texts longer than kWholeInTooltipFrom characters get a tooltip.
        return shown.size() > kWholeInTooltipFrom ? QVariant(shown) : QVariant();
    }
    case Qt::TextAlignmentRole:
        if (m_rightAligned.contains(index.column()))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
        if (m_highlight) {
            switch (m_highlight(index.row(), index.column())) {
            case Highlight::Total:
                return QColor(128, 224, 0);
            case Highlight::Attention:
                return QColor(255, 128, 0);
            case Highlight::None:
                break;
            }
        }
        return {};
    default:
        return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_titles.size() ? m_titles.at(section) : QVariant();
    // The vertical header numbers rows from 1.
    return section + 1;
}

bool ReportTableModel::canFetchMore(const QModelIndex &parent) const {
    // Only for rows read in batches (not on demand), with more to read, and no fetch running.
    return !parent.isValid() && !m_onDemand && !m_fetching && m_fetcher.more && m_fetcher.more();
}

void ReportTableModel::fetchMore(const QModelIndex &parent) {
    // Views and testers may ask again from inside the insertion signals; the staged batch
    // must reach the lines before another one is read.
    if (parent.isValid() || m_onDemand || !m_fetcher.stage || m_fetching)
        return;
    m_fetching = true;
    // The batch is staged before beginInsertRows so the count is known, and committed inside the
    // insertion so the new lines exist when endInsertRows tells the views. New rows can be wider,
    // so the widest texts are measured again.
    const int added = m_fetcher.stage();
    if (added > 0) {
        beginInsertRows({}, m_rows, m_rows + added - 1);
        m_fetcher.commit();
        m_rows += added;
        m_widestKnown = false;
        endInsertRows();
    }
    m_fetching = false;
}

#include "moc_ReportTableModel.cpp"
