// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/PrintLayout.h"

#include <QString>
#include <array>
#include <optional>

class Database;
struct Operator;

// The one row of 打印设置 (id '1'): read before every print run, edited by the settings window.
class PrintSettings {
public:
    static constexpr int kFieldCount = 12;
    using Texts = std::array<QString, kFieldCount>;

    explicit PrintSettings(Database &db) : m_db(db) {}

    // The stored layout; the defaults when the row is missing.
    PrintLayout load();
    // Stores the layout in the row, putting the row back if it was missing.
    void save(const PrintLayout &layout, const Operator &by);

    static PrintLayout defaults() { return {}; }
    // Column names in box order: six heights, four margins, 记录行数, 纸张类型.
    static const std::array<QString, kFieldCount> &columns();
    // The caption beside each box, in the same order.
    static const std::array<QString, kFieldCount> &captions();

    // The boxes' texts: each value as plain decimal text.
    static Texts texts(const PrintLayout &layout);
    struct Parsed {
        std::optional<PrintLayout> layout;
        int field = -1;  // the refused box
        QString refusal; // why it was refused; empty when layout is set
    };
    // Reads typed boxes (trimmed): every box a number, lengths 0…10000, 记录行数 a whole
    // number 1…1000 (a page needs at least one line), 纸张类型 a paper we can print, and the
    // layout must fit that paper (fits()).
    static Parsed parse(const Texts &texts);
    // Refuses a layout whose page block does not fit its paper, saying what fits: the voucher
    // table between the side margins, and title, company, date, number, header, the
    // rowsPerPage lines, total and signature rows between the top and bottom margins.
    static Parsed fits(const PrintLayout &layout);
    // The height of one page block in 0.1 mm, as VoucherPrintTable lays it out.
    static double blockHeight(const PrintLayout &layout);

private:
    Database &m_db;
};
