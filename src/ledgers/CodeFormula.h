// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A formula of codes as statements and the carry-forward template write them: codes joined by
// "+" (add) or "-" (subtract), a sign allowed in front, blanks around codes ignored
// ("1601 - 1602", "-1602"). Anything else in a term makes that term a code that matches
// nothing, which the caller names to the operator.
class CodeFormula {
public:
    struct Term {
        QString code;
        int sign = 1; // +1 or -1
    };

    explicit CodeFormula(const QString &text);

    bool isEmpty() const { return m_terms.empty(); }
    const std::vector<Term> &terms() const { return m_terms; }

    // The term that speaks for a code holding `code`'s amounts: the longest term code that
    // begins `code` (an account with its sub-accounts), or none. Naming a sub-account beside
    // its parent thereby never counts it twice.
    const Term *termCovering(const QString &code) const;

private:
    std::vector<Term> m_terms;
};
