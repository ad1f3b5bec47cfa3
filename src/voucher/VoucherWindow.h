// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/SheetExchange.h"
#include "voucher/CodeLookup.h"
#include "voucher/VoucherMarks.h"
#include "voucher/VoucherStore.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <array>
#include <functional>

class EntryTableView;
class FileDialogs;
class Messages;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class LookupDelegate;
class QTreeWidget;
class Session;
class VoucherLinesModel;

// 凭证: types, saves, browses and deletes vouchers, one at a time.
class VoucherWindow : public QDialog {
    Q_OBJECT
public:
    VoucherWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                  QWidget *parent = nullptr);
    ~VoucherWindow() override;

    // Opens on a stored voucher (from a ledger line).
    void showVoucher(const QDate &date, int number);
    // Opens with prepared lines for the operator to complete (the depreciation voucher).
    void prefillLines(std::vector<VoucherLine> lines);

    void newVoucher();
    void saveVoucher();
    void deleteVoucher();
    // "导出": the grid's header row and every line, columns 摘要, 会计科目, 借方, 贷方, as
    // the sheet "凭证" + the entry date ("凭证2012-3-5").
    void exportVoucher();
    void firstVoucher();
    void previousVoucher();
    void nextVoucher();
    void lastVoucher();
    void queryVouchers();
    void postVoucher();
    void cancelPosting();
    void auditVoucher();
    void cancelAudit();
    // Previews the stored voucher with the shown number and month.
    void printVoucher();

    // Esc or closing with typed lines that are not saved asks first.
    void reject() override;

    // Printing builds on this library, so the main window hands the preview in.
    using PrintHook = std::function<void(Database &, const Session &, Messages &,
                                         const VoucherKey &, QWidget *parent)>;
    static void setPrintHook(PrintHook hook);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct CodeField {
        LookupTarget target;
        QLabel *caption = nullptr;
        QLineEdit *edit = nullptr;
        QLabel *name = nullptr;
    };

    QWidget *buildToolbar();
    QWidget *buildHeader();
    QWidget *buildDetails();
    QWidget *buildFooter();
    void buildLookupList();
    QAction *addAction(const QString &caption, const QString &tip, const QKeySequence &key);

    void shareColumnWidths();
    void focusDetails();
    void onLinesChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void onCurrentCellChanged(const QModelIndex &current);
    void refreshTotals();
    void showDetailsOf(int row);
    void writeDetail(const std::function<void(VoucherLine &)> &change);
    void onCodeEdited(CodeField &field, const QString &code);
    void updateAccountDisplay(VoucherLine &line);
    void openFuzzySearch(CodeField &field);

    void onLookupOpened(QLineEdit *editor, const QModelIndex &index);
    void fillLookupList(const QString &fragment);
    bool lookupIsUntouched() const;
    void stepLookupList(int delta);
    void takeLookupChoice();
    void hideLookup();

    void loadVoucher(const VoucherKey &key);
    void clearVoucher();
    std::vector<VoucherLine> typedLines() const;
    // The lines as loaded or saved, to tell typed input that would be lost.
    void markClean();
    bool hasUnsavedInput();
    void applyEditRight(bool editable);
    bool mayEditVoucher(const Voucher &voucher) const;
    void updateToolbar();
    void adjustRowHeights();
    void insertLine();
    void deleteLine();
    void showGridMenu(const QPoint &position);
    void changeMark(VoucherMarks::Result (VoucherMarks::*change)(const VoucherKey &));
    void showMatch(int index);
    int currentMonth() const;
    int enteredNumber() const;

    Session &m_session;
    Database &m_db;
    Messages &m_messages;
    SheetExchange m_exchange;
    VoucherStore m_store;
    CodeLookup m_lookup;

    VoucherLinesModel *m_model = nullptr;
    EntryTableView *m_grid = nullptr;
    QTreeWidget *m_lookupList = nullptr;
    QPointer<QLineEdit> m_lookupEditor;
    int m_lookupRow = -1;
    bool m_lookupStepped = false;
    int m_lookupOpenings = 0; // tells the editor of the last opening from earlier ones

    QHash<QString, QAction *> m_actions;
    QLineEdit *m_number = nullptr;
    QDateEdit *m_date = nullptr;
    QLabel *m_condition = nullptr;
    QLabel *m_company = nullptr;
    QLabel *m_debitTotal = nullptr;
    QLabel *m_creditTotal = nullptr;
    QLineEdit *m_attachments = nullptr;
    QLabel *m_maker = nullptr;
    QLabel *m_poster = nullptr;
    QLabel *m_auditor = nullptr;

    QLabel *m_quantityInCaption = nullptr;
    QLineEdit *m_quantityIn = nullptr;
    QLabel *m_quantityOutCaption = nullptr;
    QLineEdit *m_quantityOut = nullptr;
    QLabel *m_invoiceCaption = nullptr;
    QComboBox *m_invoice = nullptr;
    std::array<CodeField, 4> m_codeFields;
    bool m_fillingDetails = false;
    QString m_detailsAccount; // the account the detail boxes were shown for
    std::vector<VoucherLine> m_cleanLines;
    QString m_cleanAttachments;

    // The voucher last loaded from the database; a save of the same number and month changes it.
    std::optional<VoucherKey> m_shown;
    LookupDelegate *m_accountDelegate = nullptr;
    QByteArray m_shownState; // the shown voucher's stored lines when loaded
    // Query mode: the matching vouchers and the one shown; empty in number mode.
    std::vector<VoucherStore::Match> m_matches;
    int m_matchIndex = -1;
};
