// The store's presentation row for the mobile app and the online catalog, and the resets of their local
// data.
#include <nlohmann/json.hpp>

#include "base/ModoServidor.h"
#include "base/qzDebugLog.h"
#include "engine/AuxiliaresDM.h"
#include "engine/PrefCatalogo.h"
#include "engine/qzDMServ.h"
#include "objects/qzConfig.h"
#include "objects/qzLang.h"
#include "platform/db/Query.h"
#include "platform/db/TableGuards.h"

namespace {
// A null QChar gives empty text instead of a one-character string holding U+0000, so an unset
// separator is both compared and stored as empty.
QString caractere(QChar c) {
    return c.isNull() ? QString() : QString(c);
}
} // namespace

// Only the first row of tPref is looked at. It is compared with the normalised configuration and
// written when a value differs, or appended with a new UID when the table is empty. The language
// is compared and written in server mode alone, so a run in another mode leaves the stored one as
// it is.
void TDM::Update_qelapp_pref() {
    const TqzConfig &c = ConfigGlobal();
    const bool servidor = ModoServidor();
    const QString country = c.PaisNorm();
    const QString lang = TqzLang::Get().GetLang().toLower();
    const QString simbolo = c.fmt_simbmoeda_norm();
    const int decimais = c.fmt_decimais_norm();
    const QString milhar = caractere(c.fmt_sep_milhar_norm());
    const QString decimal = caractere(c.fmt_sep_decimal_norm());
    const auto f = [&](const char *n) { return tPref.field(QString::fromLatin1(n)); };
    try {
        tPref.refresh();
        tPref.first();
        // A null decimals counts as a difference by itself, so such a row is rewritten even when
        // the configured number is 0.
        if (!tPref.eof() && f("country").asString() == country &&
            (!servidor || f("lang").asString() == lang) && f("currencySymbol").asString() == simbolo &&
            !f("decimals").isNull() && f("decimals").asInt() == decimais &&
            f("groupSep").asString() == milhar && f("decimalSep").asString() == decimal)
            return;
        if (tPref.eof()) {
            tPref.append();
            f("UID").setGuid(qz::Guid::create());
        } else {
            tPref.edit();
        }
        f("country").setString(country);
        if (servidor) f("lang").setString(lang);
        f("currencySymbol").setString(simbolo);
        f("decimals").setInt(decimais);
        f("groupSep").setString(milhar);
        f("decimalSep").setString(decimal);
        tPref.post();
    } catch (const std::exception &e) {
        // An exception between append or edit and post leaves the cursor in that state; cancel
        // drops the half-filled record, so the next user of tPref does not inherit it.
        if (tPref.state() != qz::db::Table::State::Browse) tPref.cancel();
        WriteDebugLog(QStringLiteral("TDM.Update_qelapp_pref - Exception: ") + QString::fromUtf8(e.what()),
                      true);
        // Logged here and passed on, so the caller still has to handle the failure.
        throw;
    }
}

void TDM::loadPreferencesCatalogo(bool &aLocalConfig, TDocCatalogo &aJson) {
    CarregaPrefCatalogo(tQelAppPref_, aLocalConfig, aJson);
}

void TDM::resetCatalogo() {
    // The catalog configuration row: no table, ID "config".
    const QString onde = QStringLiteral(" FROM catalogo_json WHERE ID = :id AND (%1 IS NULL OR %1 = '')")
                             .arg(FDB.dialect().quote(QStringLiteral("Table")));
    // The count and the DELETE share the text in onde, so what is counted is what is removed. The
    // column name goes through the dialect's quoting because TABLE is a reserved word in SQL.
    qz::db::Query q(FDB, QStringLiteral("SELECT COUNT(*)") + onde);
    q.setParam(QStringLiteral("id"), qz::Variant(QStringLiteral("config")));
    q.open();
    if (q.field(0).asInt64() == 0) {
        WriteDebugLog(QStringLiteral("resetCatalogo - sem config"));
        return;
    }
    WriteDebugLog(QStringLiteral("resetCatalogo"));
    ExecQuery(QStringLiteral("DELETE") + onde,
              {{QStringLiteral("id"), qz::Variant(QStringLiteral("config"))}});
    WriteDebugLog(QStringLiteral("resetCatalogo - feito"));
}

// With aOnlyIfCardsEmpty, one row in Card stops the whole reset, post_qelapp included. Past that
// test the reset is recorded in the system log even when both tables were already empty.
void TDM::ResetQelApp(bool aOnlyIfCardsEmpty) {
    const auto temLinhas = [this](const char *tabela) {
        // A table name cannot be a bound parameter, so it is put into the text; the callers below
        // pass literals.
        qz::db::Query q(FDB, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela)));
        q.open();
        return q.field(0).asInt64() > 0;
    };
    const bool temCards = temLinhas("Card");
    if (aOnlyIfCardsEmpty && temCards) return;
    WriteDebugLog(QStringLiteral("ResetQelApp"));
    if (temCards) ExecQuery(QStringLiteral("DELETE FROM Card"));
    if (temLinhas("post_qelapp")) ExecQuery(QStringLiteral("DELETE FROM post_qelapp"));
    sysLog_Add(QStringLiteral("resetQELapp"));
}

QString TDM::lastResetQELapp() {
    // The first of the reset records in the order of I_type_id_ref_status.
    qz::db::Query q(FDB,
                    QStringLiteral("SELECT created_on FROM Card WHERE type = 255 ORDER BY id_ref, status"));
    q.open();
    // Empty text means that there is no row of type 255.
    return q.isEmpty() ? QString() : dm::carimboUTC(q.field(0).asDateTime());
}
