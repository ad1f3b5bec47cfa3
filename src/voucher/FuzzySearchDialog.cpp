// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/FuzzySearchDialog.h"

#include "ui/Messages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

// The filter box drives the list: each text change refills it, Down moves into it, and Enter or a
// double click picks a row and accepts.
FuzzySearchDialog::FuzzySearchDialog(Database &db, LookupTarget target, Messages &messages,
                                     QWidget *parent)
    : QDialog(parent), m_db(db), m_target(target), m_messages(messages),
      m_filter(new QLineEdit(this)), m_list(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("模糊查询"));
    setWindowTitle(QStringLiteral("模糊查询"));
    m_filter->setObjectName(QStringLiteral("模糊查询编辑框"));
    m_filter->setPlaceholderText(QStringLiteral("输入编码或名称的一部分, ↓ 进入列表, 回车选定"));
    m_list->setObjectName(QStringLiteral("超级列表框1"));
    m_list->setHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称")});
    m_list->setRootIsDecorated(false);
    m_list->header()->resizeSection(0, 140);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    resize(461, 240);

    connect(m_filter, &QLineEdit::textChanged, this, &FuzzySearchDialog::refill);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &FuzzySearchDialog::choose);
    m_filter->installEventFilter(this);
    m_list->installEventFilter(this);
    // textChanged does not fire for the empty starting text, so the list is filled here once with
    // every row.
    refill(QString());
    m_filter->setFocus();
}

std::optional<CodeAndName> FuzzySearchDialog::ask(Database &db, LookupTarget target,
                                                  Messages &messages, QWidget *parent) {
    // The dialog lives on the stack, and its choice is copied out before it is destroyed. The
    // result is empty when the window closes without a pick.
    FuzzySearchDialog dialog(db, target, messages, parent);
    dialog.exec();
    return dialog.choice();
}

bool FuzzySearchDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == m_filter && key == Qt::Key_Down) {
            m_list->setFocus();
            // When no row is current, the first one is selected so that Enter can pick it at once.
            if (!m_list->currentItem() && m_list->topLevelItemCount() > 0)
                m_list->setCurrentItem(m_list->topLevelItem(0));
            return true;
        }
        if (watched == m_list && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            choose(m_list->currentItem());
            // The key is consumed so the dialog's own Enter handling does not also act.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FuzzySearchDialog::refill(const QString &fragment) {
    m_list->clear();
    m_messages.guard([&] {
        // The list is emptied first so rows don't pile up with each keystroke. The fragment is
        // trimmed, so " 1002 " searches for 1002.
        for (const CodeAndName &row : CodeLookup(m_db).search(m_target, fragment.trimmed()))
            new QTreeWidgetItem(m_list, {row.code, row.name});
    });
}

void FuzzySearchDialog::choose(QTreeWidgetItem *item) {
    // Enter on an empty list gives no item, and the dialog then stays open.
    if (!item)
        return;
    m_choice = CodeAndName{item->text(0), item->text(1)};
    accept();
}

#include "moc_FuzzySearchDialog.cpp"
