/*
 * Runs the cash session commands as static calls over the shared TDados: each checks what it needs
 * there, opens a registered dialog and, where there is something to store, sends it through CM().
 * A dialog that answers false ends the command before anything is sent. The open session is known
 * by Estado.CaixaAberto, where a value below 1 means none.
 */
#include "customers/ComandosCaixa.h"

#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "objects/qzLancExtra.h"
#include "platform/db/Table.h"
#include "platform/widgets/FrmCorrigeData.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"

namespace qz::customers {

namespace {

const QString ComandosCaixaSemCaixa = QStringLiteral("Não há caixa aberto");

} // namespace

void ComandosCaixa::ExigeCaixaAberto(const TDados &aDados) {
    if (aDados.Estado.CaixaAberto < 1) throw EVeltrin(ComandosCaixaSemCaixa);
}

bool ComandosCaixa::LancaExtra(TDados &aDados, int aTipo) {
    TqzLancExtra le;
    le.Tipo = aTipo;
    le.Func = aDados.CM().Username;
    le.Vendedor = aDados.CM().Username;
    if (!Dialogo(DialogosDados().TFrmLancExtra_Editar, "TFrmLancExtra.Editar")(true, true, le)) return false;
    aDados.CM().SalvaLancExtra(le);
    return true;
}

void ComandosCaixa::VerTotal(TDados &aDados) {
    const auto &editar = Dialogo(DialogosDados().TFrmCaixa_Editar, "TFrmCaixa.Editar");
    qz::db::Table cx(aDados.Db(), QStringLiteral("Caixa"), QStringLiteral("IID"));
    cx.open();
    // The id is tested first, so the table is not searched without a session; both failures give
    // the same message.
    if (aDados.Estado.CaixaAberto < 1 || !cx.findKey({qz::Variant(aDados.Estado.CaixaAberto)}))
        throw EVeltrin(QStringLiteral("Caixa atual não encontrado"));
    editar(aDados.Estado.CaixaAberto, false);
}

bool ComandosCaixa::AlterarSaldoInicial(TDados &aDados) {
    ExigeCaixaAberto(aDados);
    qz::db::Table cx(aDados.Db(), QStringLiteral("Caixa"), QStringLiteral("IID"));
    cx.open();
    // The id in memory is not enough here: the stored row must exist and still be marked open.
    if (!cx.findKey({qz::Variant(aDados.Estado.CaixaAberto)}) || !cx.field(QStringLiteral("Aberto")).asBool())
        throw EVeltrin(ComandosCaixaSemCaixa);
    return Dialogo(DialogosDados().TFrmEditarCaixa_editar, "TFrmEditarCaixa.editar")();
}

bool ComandosCaixa::CorrigirDataHora(TDados &aDados, QWidget *aDono) {
    ExigeCaixaAberto(aDados);
    qz::DateTime abertura = aDados.Estado.AberturaCaixa;
    if (!TFrmCorrigeData::Editar(abertura, aDono)) return false;
    aDados.CM().CorrigeDataCaixa(aDados.Estado.CaixaAberto, abertura, qz::DateTime());
    // The dialog works on a copy, and the shared state takes the new time only after the request
    // returned, so a request that throws leaves the old opening time in place.
    aDados.Estado.AberturaCaixa = abertura;
    return true;
}

void ComandosCaixa::Configurar(QWidget *aDono) {
    Dialogo(DialogosDados().EditaOpcoesCaixa, "EditaOpcoesCaixa")(aDono);
}

} // namespace qz::customers
