// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"
#include "printing/PrintLayout.h"
#include "printing/PrintTable.h"

#include <QDate>

struct Voucher;

// Lays vouchers out as printed pages: per group of rowsPerPage lines a page block of title,
// company, date, "凭证号:N     k/n", column headers, the lines, filler rows on the last page,
// "合计" (the totals on the last page only) and the signature row.
class VoucherPrintTable {
public:
    VoucherPrintTable(const PrintLayout &layout, QString companyName);

    void append(const Voucher &voucher);
    const PrintTable &table() const { return m_table; }

    // The date row: 2012年3月5日.
    static QString dateText(const QDate &date);

private:
    void appendBlockHeader(const Voucher &voucher, int page, int pages);
    void appendTotal(bool last, Money debit, Money credit);
    void appendSignature(const Voucher &voucher);

    int m_totalRowHeight;
    int m_titleRowHeight;
    int m_companyRowHeight;
    int m_dateRowHeight;
    int m_headerRowHeight;
    int m_signatureRowHeight;
    int m_rowsPerPage;
    QString m_company;
    PrintTable m_table;
};
