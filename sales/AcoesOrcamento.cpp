/*
 * Takes a quote's UID as text, turns it into a valid key, finds the header row by that key and
 * tests the stored status against the wanted action. Confere runs this path outside any
 * transaction, so its answer may be out of date by the time the user replies; Muda therefore runs
 * the same tests again right beside its write. Refusals leave as EVeltrin with a text for the
 * user, while a sale handed to Muda is a caller's mistake and raises std::logic_error.
 */
#include "sales/AcoesOrcamento.h"

#include <optional>

#include "objects/qzErros.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "sales/LeOrcamento.h"
#include "sales/TransacaoDB.h"

namespace {

// Text that is no GUID gets the same message as a missing quote. The parsed value is written out
// again, so the key searches use one spelling however the caller wrote it.
QString UIDOrcamento(const QString &aUID) {
    const std::optional<qz::Guid> g = qz::Guid::tryParse(aUID);
    if (!g) throw EVeltrin(LeOrcamento::MsgNaoEncontrado(aUID));
    return g->toString();
}

// Positions the header; the Part's message when it went.
void LocalizaOrcamento(qz::db::Table &t, const QString &aUID) {
    if (!t.isOpen()) t.open();
    if (!t.findKey({aUID})) throw EVeltrin(LeOrcamento::MsgNaoEncontrado(aUID));
}

void ConfereStatus(int aStatus, AcoesOrcamento::Acao aAcao) {
    // Sold is tested first and blocks every action. Other statuses stay open: a refused quote (3)
    // can still be approved, and an approved one (1) refused.
    if (aStatus == AcoesOrcamento::soVendido)
        throw EVeltrin(QStringLiteral("Já foi realizado a venda para esse orçamento"));
    if (aAcao == AcoesOrcamento::Acao::Aprovar && aStatus == AcoesOrcamento::soAprovado)
        throw EVeltrin(QStringLiteral("Esse orçamento já foi aprovado"));
}

} // namespace

QString AcoesOrcamento::NomeStatus(int aStatus) {
    switch (aStatus) {
    case soPendente:
        return QStringLiteral("Pendente");
    case soAprovado:
        return QStringLiteral("Aprovado");
    case soVendido:
        return QStringLiteral("Vendido");
    case soRecusado:
        return QStringLiteral("Recusado");
    case soExpirado:
        return QStringLiteral("Expirado");
    default:
        return {};
    }
}

QString AcoesOrcamento::Confere(const QString &aUID, Acao aAcao) {
    const QString uid = UIDOrcamento(aUID);
    qz::db::Table t(FDB, QStringLiteral("Orcamento"), QStringLiteral("IUID"));
    LocalizaOrcamento(t, uid);
    ConfereStatus(t.field(QStringLiteral("Status")).asInt(), aAcao);
    qz::db::Query q(FDB, QStringLiteral("SELECT Nome FROM Cliente WHERE ID = :c"));
    q.setParam(QStringLiteral("c"), t.field(QStringLiteral("Cliente")).asInt64());
    q.open();
    // A customer that no longer exists gives an empty name, not an error.
    return q.eof() ? QString() : q.field(0).asString();
}

void AcoesOrcamento::Muda(const QString &aUID, Acao aAcao) {
    // A sale marks its quote on the store server, inside the sale.
    if (aAcao == Acao::Vender) throw std::logic_error("AcoesOrcamento::Muda: a venda marca o orçamento");
    const QString uid = UIDOrcamento(aUID);
    EmTransacaoDB(FDB, {QStringLiteral("Orcamento")}, [&] {
        qz::db::Table t(FDB, QStringLiteral("Orcamento"), QStringLiteral("IUID"));
        LocalizaOrcamento(t, uid);
        ConfereStatus(t.field(QStringLiteral("Status")).asInt(), aAcao);
        t.edit();
        // Vender was turned away above, so whatever is not Aprovar here is Recusar.
        t.field(QStringLiteral("Status")).setInt(aAcao == Acao::Aprovar ? soAprovado : soRecusado);
        t.post();
    });
}

void AcoesOrcamento::Apaga(const QString &aUID) {
    const QString uid = UIDOrcamento(aUID);
    EmTransacaoDB(FDB, {QStringLiteral("Orcamento"), QStringLiteral("IOrcamento")}, [&] {
        qz::db::Table h(FDB, QStringLiteral("Orcamento"), QStringLiteral("IUID"));
        LocalizaOrcamento(h, uid);
        qz::db::Table i(FDB, QStringLiteral("IOrcamento"), QStringLiteral("IOrcamento_UID"));
        i.open();
        // The same UID at both ends keeps the cursor on this quote's lines; without the range the
        // loop below would delete the lines of other quotes too.
        i.setRange({uid}, {uid});
        i.first();
        // There is no step forward in the loop: each deletion brings up the following line, and an
        // added next() would skip lines.
        while (!i.eof())
            i.deleteRecord();
        h.deleteRecord();
    });
}
