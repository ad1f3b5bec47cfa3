#pragma once

#include "exchange/Sheet.h"

#include <QStringList>

class Database;
class Session;

// Stores the vouchers of a sheet whose header row names 凭证 columns. Every voucher is
// checked as the voucher window checks a save; the whole sheet is stored or nothing.
class VoucherImport {
public:
    struct Outcome {
        int vouchers = 0;
        int lines = 0;
        QStringList errors; // "第N行: …", N the sheet row
        bool ok() const { return errors.isEmpty(); }
    };

    VoucherImport(Database &db, const Session &session) : m_db(db), m_session(session) {}

    Outcome run(const Sheet &sheet);

private:
    Database &m_db;
    const Session &m_session;
};
