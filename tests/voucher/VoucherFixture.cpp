// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/VoucherFixture.h"

std::optional<Money> VoucherFixture::amountOf(const QString &text) {
    // Blank text means no amount.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const Money::Parsed parsed = Money::parse(text);
    // Text that Money::parse refuses fails the test at this point, but its value is still
    // returned.
    EXPECT_TRUE(parsed) << qPrintable(text);
    return parsed.value;
}

VoucherLine VoucherFixture::debitLine(const QString &account, const QString &amount,
                                      const QString &summary) {
    VoucherLine line;
    line.summary = summary;
    line.accountCode = account;
    line.debit = amountOf(amount);
    return line;
}

VoucherLine VoucherFixture::creditLine(const QString &account, const QString &amount,
                                       const QString &summary) {
    VoucherLine line;
    line.summary = summary;
    line.accountCode = account;
    line.credit = amountOf(amount);
    return line;
}

void VoucherFixture::saveSimple(int number, const QDate &date, const QString &amount) {
    Voucher voucher;
    voucher.number = number;
    voucher.date = date;
    // Debit and credit carry the same amount, so the voucher balances. The ASSERT below only
    // leaves this helper, so the calling test carries on.
    voucher.lines = {debitLine(QStringLiteral("1002"), amount),
                     creditLine(QStringLiteral("5001"), amount)};
    ASSERT_EQ(store().save(voucher).result, VoucherStore::SaveResult::Saved);
}

int VoucherFixture::lineCount(const QString &where) {
    // where is appended as raw SQL. The default 1=1 counts every line.
    return m_db->scalar(QStringLiteral("select count(*) from 凭证 where ") + where).toInt();
}
