/*
 * Keeps one table of the list shortcuts and derives the state of the window's commands from it.
 * CalculaDireitos walks the table, turning each entry's right into an enabled flag and its country
 * flag into visibility, and then sets the commands that follow other rules. It reads nothing but
 * its argument and the table, so the caller must run it again when a right, the country or a
 * switch changes.
 */
#include "shell/BarraAtalhos.h"

#include "objects/CatalogoDireitos.h"

const std::vector<TAtalhoPri> &AtalhosPri() {
    static const std::vector<TAtalhoPri> atalhos{
        {0, "cmVendas", "Vendas", "TfbVendas2", "", TAtalhoPri::Sempre, false, true, 1},
        {8, "cmOrcamentos", "Orçamentos", "TfbOrcamento", "feOrc", drOrcamentos, false, true, 2},
        {1, "cmClientes", "Clientes", "TfbClientes", "feCli", drClientes, false, true, 3},
        {2, "cmProdutos", "Produtos", "TfbProdEst", "feProd", drProdutos, false, true, 4},
        {11, "cmCatalogo", "Catálogo Online", "TfbCatalogo", "", drCatalogoOnline, true, true, 5},
        {3, "cmCP", "Contas a Pagar", "TfrmCP2", "feFor", drContasPagar, false, true, 6},
        {5, "cmCaixa", "Caixa", "TfbCaixa", "feCX", TAtalhoPri::Sempre, false, true, 7},
        {6, "cmUsuarios", "Usuários", "TfbUserGrupo", "feUsuarios", TAtalhoPri::SoAdmin, false, true, 8},
        {7, "cmEstatisticas", "Estatísticas", "TfbEst", "feEst", drEstatisticas, false, true, 9},
        {9, "cmNFe", "Nota Fiscal", "TfbNFCupom", "feNF", TAtalhoPri::AlgumDireitoNF, false, true, ImgNFe},
        {10, "cmTEF", "TEF", "TfrmTEF", "feTEF", drTEF, true, false, 10},
    };
    return atalhos;
}

// Searches by Tag because tags are not positions: tag 8 stands at index 1. An unknown tag gives
// null.
const TAtalhoPri *AtalhoPorTag(int aTag) {
    for (const TAtalhoPri &a : AtalhosPri())
        if (a.Tag == aTag) return &a;
    return nullptr;
}

TEstadoComandos CalculaDireitos(const TEntradaDireitos &e) {
    // An administrator passes without the function being called; for anyone else an empty
    // TemDireito refuses every right.
    auto tem = [&e](int n) { return e.Admin || (e.TemDireito && e.TemDireito(n)); };
    TEstadoComandos r;
    for (const TAtalhoPri &a : AtalhosPri()) {
        TEstadoComando c;
        switch (a.Direito) {
        case TAtalhoPri::Sempre:
            break;
        case TAtalhoPri::SoAdmin:
            c.Habilitado = e.Admin;
            break;
        case TAtalhoPri::AlgumDireitoNF:
            c.Habilitado =
                tem(drCartaCorrecao) || tem(drVerNotas) || tem(drInutilizarNF) || tem(drDFe) || tem(drSped);
            break;
        // A plain right number. It must differ from 0, -1 and -2, which the cases above take.
        default:
            c.Habilitado = tem(a.Direito);
        }
        if (a.SoBrasil) c.Visivel = e.PaisBrasil;
        r.insert(QString::fromLatin1(a.Nome), c);
    }
    // Replaces the visibility set in the loop and leaves the enabled flag alone. The reference is
    // used only before the next insert, which may move the hash's entries.
    TEstadoComando &nfe = r[QStringLiteral("cmNFe")];
    TEstadoComando reativar;
    if (e.PaisBrasil) {
        // In Brazil exactly one of the two shows: with RemoverNFCe set, cmNFe hides and
        // cmReativarNF appears.
        nfe.Visivel = !e.RemoverNFCe;
        reativar.Visivel = e.RemoverNFCe;
    } else {
        nfe.Visivel = false;
        reativar.Visivel = false;
    }
    r.insert(QStringLiteral("cmReativarNF"), reativar);
    r.insert(QStringLiteral("cmImprimir"), {true, tem(drImprimirExportar)});
    r.insert(QStringLiteral("cmExportar"), {true, tem(drImprimirExportar)});
    r.insert(QStringLiteral("cmAbreGaveta"), {e.GavetaDisponivel, tem(drAbrirGaveta)});
    r.insert(QStringLiteral("cmDEV"), {e.Dev, true});
    return r;
}
