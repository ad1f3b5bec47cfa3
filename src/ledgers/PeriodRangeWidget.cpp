// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/PeriodRangeWidget.h"

#include "ui/Messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QLabel *label(const QString &name, const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// Each list runs from startPeriod to max(startPeriod, currentPeriod), so it holds at least one
// period. Each item carries its period number as data.
PeriodRangeWidget::PeriodRangeWidget(int startPeriod, int currentPeriod, QWidget *parent)
    : QWidget(parent), m_from(new QComboBox(this)), m_to(new QComboBox(this)) {
    m_from->setObjectName(QStringLiteral("组合框1"));
    m_to->setObjectName(QStringLiteral("组合框2"));
    for (int period = startPeriod; period <= std::max(startPeriod, currentPeriod); ++period) {
        m_from->addItem(QString::number(period), period);
        m_to->addItem(QString::number(period), period);
    }
    // Both lists start on the current period. If that period is not listed, select falls back to
    // the first item.
    select(currentPeriod, currentPeriod);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label(QStringLiteral("第透明标签"), QStringLiteral("第"), this));
    layout->addWidget(m_from);
    layout->addWidget(label(QStringLiteral("期到第透明标签"), QStringLiteral("期到第"), this));
    layout->addWidget(m_to);
    layout->addWidget(label(QStringLiteral("期透明标签"), QStringLiteral("期"), this));
}

// The period comes from the item's data, not its text.
int PeriodRangeWidget::from() const {
    return m_from->currentData().toInt();
}

int PeriodRangeWidget::to() const {
    return m_to->currentData().toInt();
}

void PeriodRangeWidget::select(int from, int to) {
    // findData gives −1 for a period not listed; max turns that into the first item rather than no
    // selection.
    m_from->setCurrentIndex(std::max(0, m_from->findData(from)));
    m_to->setCurrentIndex(std::max(0, m_to->findData(to)));
}

bool PeriodRangeWidget::acceptRange(Messages &messages) {
    // Equal periods pass: a single period is a valid range.
    if (from() <= to())
        return true;
    messages.info(QStringLiteral("第%1期到第%2期: 起始期间不能晚于结束期间, 请重新选择期间")
                      .arg(from())
                      .arg(to()),
                  QStringLiteral("系统消息"));
    m_from->setFocus();
    return false;
}

#include "moc_PeriodRangeWidget.cpp"
