// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/CodeFormula.h"

CodeFormula::CodeFormula(const QString &text) {
    QString code;
    int sign = 1;
    auto finish = [&] {
        const QString trimmed = code.trimmed();
        if (!trimmed.isEmpty())
            m_terms.push_back({trimmed, sign});
        code.clear();
    };
    // Each sign closes the pending code and sets the sign of the next. "1601 - 1602" gives (1601,
    // +1) and (1602, -1). "-1602" first closes an empty code, which finish drops. With two signs
    // in a row, the last one counts.
    for (const QChar c : text) {
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            finish();
            sign = c == QLatin1Char('-') ? -1 : 1;
        } else {
            code += c;
        }
    }
    finish();
}

const CodeFormula::Term *CodeFormula::termCovering(const QString &code) const {
    const Term *best = nullptr;
    for (const Term &term : m_terms) {
        // On a tie the earlier term is kept. With terms 1601 and 160101, code 16010102 goes to
        // 160101.
        if (code.startsWith(term.code) && (!best || term.code.size() > best->code.size()))
            best = &term;
    }
    return best;
}
