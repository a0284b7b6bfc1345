/*
 * Corrects a customer's loyalty points or credit in fixed steps: check the right, read the stored
 * row, ask the user, send the request through CM(). A missing right or customer throws, while a
 * dialog answered with false returns false with nothing sent. Neither function writes to the
 * customer table itself.
 */
#include "customers/CorrecoesCliente.h"

#include "customers/qzaFrmAjustaFid.h"
#include "customers/qzaFrmCorrigeCredito.h"
#include "objects/CatalogoDireitos.h"
#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "objects/qzSalvaCredito.h"
#include "platform/db/Table.h"
#include "shell/Dados.h"

namespace qz::customers {

namespace {

// The customer's row as stored now; throws when it is gone.
std::unique_ptr<qz::db::Table> linhaCliente(TDados &aDados, std::int32_t aCliente) {
    auto t = std::make_unique<qz::db::Table>(aDados.Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    // Only these fields are loaded, so a correction that needs another one must add it here.
    t->setReadFields(QStringLiteral("ID;Nome;FidPontos;ValorCred"));
    t->open();
    // An ID of zero or less is refused without a search.
    if (aCliente <= 0 || !t->findKey({Variant(qint64(aCliente))}))
        throw EVeltrin(QStringLiteral("Cliente não encontrado."));
    return t;
}

void exigeDireito(TDados &aDados, int aDireito) {
    if (!aDados.TemDireitoAtual(aDireito))
        throw EVeltrin(QStringLiteral("Você não possui direito de executar essa operação"));
}

} // namespace

bool corrigePontos(TDados &aDados, std::int32_t aCliente) {
    exigeDireito(aDados, drCorrigirPontos);
    const auto t = linhaCliente(aDados, aCliente);
    double pontos = 0;
    QString obs;
    std::int8_t fator = 1;
    if (!TFrmAjustaFid::Editar(true, true, t->field(QStringLiteral("Nome")).asString(), pontos, obs, fator,
                               t->field(QStringLiteral("FidPontos")).asDouble()))
        return false;
    aDados.CM().AjustaPontosFid(aCliente, fator, pontos, obs);
    return true;
}

bool corrigeCredito(TDados &aDados, std::int32_t aCliente) {
    exigeDireito(aDados, drCorrigirCredito);
    const auto t = linhaCliente(aDados, aCliente);
    const Currency atual = t->field(QStringLiteral("ValorCred")).asCurrency();
    Currency novo;
    QString obs;
    if (!TFrmCorrigeCredito::Editar(t->field(QStringLiteral("Nome")).asString(), atual, novo, obs))
        return false;
    TqzSalvaCredito c;
    c.Adicionar = novo > atual;
    // The request carries a direction and an amount that is never negative: from 50.00 to 30.00
    // gives Adicionar false and Valor 20.00, from 30.00 to 50.00 gives true and 20.00. The
    // difference is taken from the balance the dialog was given.
    c.Valor = c.Adicionar ? novo - atual : atual - novo;
    c.Func = aDados.UsuarioAtual();
    c.Cliente = std::uint32_t(aCliente);
    c.Obs = obs;
    aDados.CM().SalvaCredito(c);
    return true;
}

} // namespace qz::customers
