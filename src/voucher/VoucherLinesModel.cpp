// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/VoucherLinesModel.h"

#include "data/Formatting.h"

namespace {

// Empty amount cells add nothing, so a grid with no amounts totals zero.
template <typename Field> Money sumOf(const std::vector<VoucherLine> &lines, Field field) {
    Money total;
    for (const VoucherLine &line : lines)
        total += (line.*field).value_or(Money());
    return total;
}

} // namespace

VoucherLinesModel::VoucherLinesModel(QObject *parent) : QAbstractTableModel(parent) {
    // Even a new model starts with kMinimumLines empty rows, because setLines pads to that count.
    clear();
}

int VoucherLinesModel::rowCount(const QModelIndex &parent) const {
    // A flat table: only the invalid root index has rows, so views never look for children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int VoucherLinesModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VoucherLinesModel::data(const QModelIndex &index, int role) const {
    // Guards against stale indexes, for example a view still holding a row that removeRows has
    // just taken away.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const VoucherLine &line = m_lines[index.row()];
    // Display and edit return the same value, so an editor opens on the text as shown. Amounts are
    // formatted text, and an empty cell gives the text for no amount.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case Summary:
            return line.summary;
        case Account:
            return line.accountDisplay;
        case Debit:
            return formatting::optionalAmountText(line.debit);
        case Credit:
            return formatting::optionalAmountText(line.credit);
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && (index.column() == Debit || index.column() == Credit))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // The tooltip shows the code and plain name, which the column itself does not show when the
    // display adds a detail name.
    if (role == Qt::ToolTipRole && index.column() == Account && !line.accountCode.isEmpty())
        return line.accountCode + QLatin1Char(' ') + line.accountName;
    return {};
}

bool VoucherLinesModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    // Only EditRole writes are taken; other roles report failure without changing anything.
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    VoucherLine &line = m_lines[index.row()];
    const QString text = value.toString();
    switch (index.column()) {
    case Summary:
        line.summary = text;
        break;
    case Account:
        // An account comes from the lookup; here it can only be emptied.
        if (!text.trimmed().isEmpty())
            return false;
        line.accountCode.clear();
        line.accountName.clear();
        line.accountDisplay.clear();
        break;
    case Debit:
    case Credit: {
        std::optional<Money> amount;
        // Blank text stores no amount, which empties the cell, rather than storing a zero.
        if (!text.trimmed().isEmpty()) {
            const Money::Parsed parsed = Money::parse(text);
            if (!parsed) {
                // The view is told why through amountRefused, and returning false leaves the old
                // amount in the cell.
                emit amountRefused(index, Money::errorText(parsed.error));
                return false;
            }
            amount = parsed.value;
        }
        (index.column() == Debit ? line.debit : line.credit) = amount;
        break;
    }
    default:
        return false;
    }
    // Only the edited cell is reported; totals must be asked for again through debitTotal and
    // creditTotal.
    emit dataChanged(index, index);
    return true;
}

QVariant VoucherLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    static const char *const headers[] = {"", "摘要", "会计科目", "借方", "贷方"};
    // A section outside 0..4 gets an empty header rather than reading past the table.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(headers[section]) : QString();
}

Qt::ItemFlags VoucherLinesModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The marker column is never editable. setEditable switches the other columns all at once.
    if (m_editable && index.column() != Marker)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool VoucherLinesModel::insertRows(int row, int count, const QModelIndex &parent) {
    // row may equal rowCount(), which appends. A count below 1 is refused.
    if (parent.isValid() || row < 0 || row > rowCount() || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    m_lines.insert(m_lines.begin() + row, count, VoucherLine{});
    endInsertRows();
    return true;
}

bool VoucherLinesModel::removeRows(int row, int count, const QModelIndex &parent) {
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_lines.erase(m_lines.begin() + row, m_lines.begin() + row + count);
    endRemoveRows();
    // Removing rows never leaves fewer than kMinimumLines. For example, removing 3 of 8 rows
    // leaves 5, and 2 empty rows are appended to make 7.
    if (rowCount() < kMinimumLines)
        insertRows(rowCount(), kMinimumLines - rowCount());
    return true;
}

void VoucherLinesModel::setLines(std::vector<VoucherLine> lines) {
    beginResetModel();
    m_lines = std::move(lines);
    // Longer inputs are kept whole; shorter ones are padded with empty lines.
    if (m_lines.size() < size_t(kMinimumLines))
        m_lines.resize(kMinimumLines);
    endResetModel();
}

void VoucherLinesModel::updateLine(int row, const VoucherLine &line) {
    // Out-of-range rows are ignored silently. The whole row is reported changed, because the
    // replaced line may differ in any column.
    if (row < 0 || row >= rowCount())
        return;
    m_lines[row] = line;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void VoucherLinesModel::appendLine() {
    insertRows(rowCount(), 1);
}

void VoucherLinesModel::setEditable(bool editable) {
    // A repeated call with the same value emits nothing.
    if (m_editable == editable)
        return;
    m_editable = editable;
    // Every cell is reported changed, because flags() depends on m_editable. The model always has
    // at least seven rows, so the range is never empty.
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

Money VoucherLinesModel::debitTotal() const {
    return sumOf(m_lines, &VoucherLine::debit);
}

Money VoucherLinesModel::creditTotal() const {
    return sumOf(m_lines, &VoucherLine::credit);
}

#include "moc_VoucherLinesModel.cpp"
