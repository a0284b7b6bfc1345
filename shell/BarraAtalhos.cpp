#include "shell/BarraAtalhos.h"

const std::vector<TAtalhoPri> &AtalhosPri() {
    static const std::vector<TAtalhoPri> atalhos{
        {0, "cmVendas", "Vendas", "TfbVendas2", "", TAtalhoPri::Sempre, false, true, 1},
        {8, "cmOrcamentos", "Orçamentos", "TfbOrcamento", "feOrc", 66, false, true, 2},
        {1, "cmClientes", "Clientes", "TfbClientes", "feCli", 102, false, true, 3},
        {2, "cmProdutos", "Produtos", "TfbProdEst", "feProd", 103, false, true, 4},
        {11, "cmCatalogo", "Catálogo Online", "TfbCatalogo", "", 111, true, true, 5},
        {3, "cmCP", "Contas a Pagar", "TfrmCP2", "feFor", 90, false, true, 6},
        {5, "cmCaixa", "Caixa", "TfbCaixa", "feCX", TAtalhoPri::Sempre, false, true, 7},
        {6, "cmUsuarios", "Usuários", "TfbUserGrupo", "feUsuarios", TAtalhoPri::SoAdmin, false, true, 8},
        {7, "cmEstatisticas", "Estatísticas", "TfbEst", "feEst", 43, false, true, 9},
        {9, "cmNFe", "Nota Fiscal", "TfbNFCupom", "feNF", TAtalhoPri::AlgumDireitoNF, false, true, ImgNFe},
        {10, "cmTEF", "TEF", "TfrmTEF", "feTEF", 107, true, false, 10},
    };
    return atalhos;
}

const TAtalhoPri *AtalhoPorTag(int aTag) {
    for (const TAtalhoPri &a : AtalhosPri())
        if (a.Tag == aTag) return &a;
    return nullptr;
}

TEstadoComandos CalculaDireitos(const TEntradaDireitos &e) {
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
            c.Habilitado = tem(75) || tem(99) || tem(84) || tem(86) || tem(78);
            break;
        default:
            c.Habilitado = tem(a.Direito);
        }
        if (a.SoBrasil) c.Visivel = e.PaisBrasil;
        r.insert(QString::fromLatin1(a.Nome), c);
    }
    TEstadoComando &nfe = r[QStringLiteral("cmNFe")];
    TEstadoComando reativar;
    if (e.PaisBrasil) {
        nfe.Visivel = !e.RemoverNFCe;
        reativar.Visivel = e.RemoverNFCe;
    } else {
        nfe.Visivel = false;
        reativar.Visivel = false;
    }
    r.insert(QStringLiteral("cmReativarNF"), reativar);
    r.insert(QStringLiteral("cmImprimir"), {true, tem(51)});
    r.insert(QStringLiteral("cmExportar"), {true, tem(51)});
    r.insert(QStringLiteral("cmAbreGaveta"), {e.GavetaDisponivel, tem(72)});
    r.insert(QStringLiteral("cmDEV"), {e.Dev, true});
    return r;
}
