#pragma once
// What the store server checks in a transaction that a terminal sends (SalvaMovEst) before the engine posts
// it: every right, limit, reference and bound that the sale editor and the other screens check before they
// send, so that a terminal that skips its screens can move no money or stock they forbid. Fields that only
// the server may set (the author, the identity of a stored transaction) are set here from the session user
// and the stored row.
#include <cstdint>

#include <QString>

#include "platform/db/Database.h"

class TqzMovEst;
class TqzUsuario;

namespace qz::engine {

struct CheckResult {
    std::int32_t code = 0; // 0: the request may be posted
    QString why;           // for the server's log
};

class PostingCheck {
public:
    // The longest text a note, extra or item note may carry, and a purchase's NF-e XML.
    static constexpr int MaxMemo = 64 * 1024;
    static constexpr int MaxXml = 2 * 1024 * 1024;

    PostingCheck(db::Database &db, const TqzUsuario &user) : m_db(db), m_user(user) {}
    // Under the store configuration in force; may rewrite Func and Vendedor.
    CheckResult movEst(TqzMovEst &me);

private:
    struct Stored {
        bool found = false;
        std::int32_t tipo = 0;
        std::int32_t cliente = 0;
        bool pagPend = false;
        bool cancelado = false;
        QString func, vendedor;
        Currency aberto; // what the stored transaction leaves in debt
    };

    bool has(int right) const;
    CheckResult shape(const TqzMovEst &me) const;
    CheckResult references(const TqzMovEst &me) const;
    CheckResult identity(TqzMovEst &me, const Stored &st) const;
    CheckResult discount(const TqzMovEst &me) const;
    CheckResult prices(const TqzMovEst &me) const;
    CheckResult quote(const TqzMovEst &me) const;
    CheckResult debt(const TqzMovEst &me, const Stored &st) const;
    Stored stored(std::int32_t id) const;
    bool exists(const char *sql, std::int64_t id) const;

    db::Database &m_db;
    const TqzUsuario &m_user;
};

} // namespace qz::engine
