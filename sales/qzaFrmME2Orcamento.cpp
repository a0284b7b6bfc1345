// The sale editor's sale of a quote: a new order filled from the quote's header and lines.
#include "objects/TipoTran.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/db/Query.h"
#include "sales/LancaItemME.h"
#include "sales/LeOrcamento.h"
#include "sales/qzaFrmIME_Root.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmTotal3.h"
#include "shell/Dados.h"

std::uint32_t TFrmME2::VenderOrcamento(const QString &aUID, bool aEntregar) {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return 0;
    TqzMovEst me;
    me.SetTipo(ttVenda);
    me.SetFunc(d->UsuarioAtual());
    me.SetPagPend(true);
    me.SetEntregar(aEntregar);
    me.CriaUID();
    me.SetOperacao(1);
    TFrmME2 frm;
    frm.FOrcamento = aUID;
    if (frm.Editar(true, me, true) == 0) return 0;
    qz::db::Query q(d->Db(), QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"));
    q.setParam(QStringLiteral("u"), me.UID());
    q.open();
    return q.eof() ? 0 : std::uint32_t(q.field(0).asInt64());
}

void TFrmME2::CarregaOrcamento() {
    LeOrcamento(TDados::Dados()->Db()).Le(FOrcamento, LeOrcamento::Modo::Venda, *FME);
    FTot->SetSubTotal({});
    for (int i = 0; i < FME->Itens().Count(); ++i)
        SomaItem(*FME->Itens().GetItem(i));
    FME->SetTotalBruto(FME->Itens().calcTotalBruto());
    DescontoSegueItens(*FME);
    FME->SalvaDescPago();
    // The payment and the save read the note and the discount from the panel.
    FTot->SetObs(FME->Obs());
    PassaDescontoAoTotal();
}
