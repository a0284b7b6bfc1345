// The sales list's rules that need no store: scopes, record filters, tab captions, drawn cell texts, the
// transaction-type filter dialog, and the payment and cancel checks of the main data module.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>

#include "FormatoLoja.h"
#include "objects/CatalogoDireitos.h"
#include "platform/core/StringList.h"
#include "sales/BotoesVendas.h"
#include "sales/CelulasVendas.h"
#include "sales/EscopoVendas.h"
#include "sales/RegraPagamentoVendas.h"
#include "sales/qzaFrmTipos.h"
#include "sales/qzafbVendas2.h"
#include "shell/Dados.h"

namespace qz::test {
namespace {

// Joins a range's values with commas, so one string comparison checks their number, order and
// values. A boolean shows up as "True" or "False", which is how the tables below spell it.
QString faixa(const std::vector<Variant> &f) {
    QStringList out;
    for (const Variant &v : f)
        out << v.toString();
    return out.join(QLatin1Char(','));
}

// Walks through the eight combinations of the three switches. The expected range follows the parts
// of the index name from left to right: ICanceladoCaixaVenDevDataHora takes the cancelled flag,
// the session and the sale-or-return flag, giving "False,7,True".
TEST(ListaVendasRegras, EachScopeReadsItsIndexAndRange) {
    struct Caso {
        bool todos, cancelados, devolucoes;
        int sessao;
        const char *resumo, *detalhe, *faixa;
    };
    const Caso casos[] = {
        {true, true, true, 7, "IVenDevDataHora", "IVenDevDataHora", "True"},
        {true, true, false, 7, "ITipoDataHora", "ITipoTranDataHora", "4"},
        {true, false, true, 7, "ICanceladoVenDevDataHora", "ICanceladoVenDevDataHora", "False,True"},
        {true, false, false, 7, "ICanceladoTipoDataHora", "ICanceladoTipoTranDataHora", "False,4"},
        {false, true, true, 7, "ICaixaVenDevDataHora", "ICaixaVenDevDataHora", "7,True"},
        {false, true, false, 7, "ICaixaTipoDataHora", "ICaixaTipoTranDataHora", "7,4"},
        {false, false, true, 7, "ICanceladoCaixaVenDevDataHora", "ICanceladoCaixaVenDevDataHora",
         "False,7,True"},
        {false, false, false, -1, "ICanceladoCaixaTipoDataHora", "ICanceladoCaixaTipoTranDataHora",
         "False,-1,4"},
    };
    for (const Caso &c : casos) {
        const TEscopoVendas e = EscopoVendas(c.todos, c.cancelados, c.devolucoes, c.sessao);
        EXPECT_EQ(e.IndiceResumo, QLatin1String(c.resumo));
        EXPECT_EQ(e.IndiceDetalhe, QLatin1String(c.detalhe));
        EXPECT_EQ(faixa(e.Faixa), QLatin1String(c.faixa)) << c.resumo;
    }
}

// The fixed condition and the caller's filter each get their own parentheses. Without them an OR
// typed in the grid filter would bind wrongly and bring back the rows that the fixed condition
// hides.
TEST(ListaVendasRegras, GridFilterJoinsTheViewsOwnFilter) {
    EXPECT_EQ(FiltroResumo(QString()), QStringLiteral("(PagPend=False)"));
    EXPECT_EQ(FiltroResumo(QStringLiteral("ID > 5")), QStringLiteral("((PagPend=False)) AND (ID > 5)"));
    // A filter of blanks alone counts as no filter. The comparison is on the exact text, including
    // the trailing blank after the ComboFilho condition and the missing one in "AND(" below.
    EXPECT_EQ(FiltroDetalhe(QStringLiteral("  ")), QStringLiteral("(Pend=False) AND (ComboFilho = False) "));
    EXPECT_EQ(FiltroDetalhe(QStringLiteral("Quant > 1")),
              QStringLiteral("((Pend=False) AND (ComboFilho = False) ) AND(Quant > 1)"));
}

// Zero drops the number, one takes the singular and two the plural. The link caption puts its
// count in parentheses and leaves them out at zero. The surrounding blanks are part of the
// captions.
TEST(ListaVendasRegras, TabCaptionsCountOrdersAndLinks) {
    EXPECT_EQ(CaptionPedidos(0), QStringLiteral("  Pedidos em Aberto  "));
    EXPECT_EQ(CaptionPedidos(1), QStringLiteral("  1 Pedido em Aberto  "));
    EXPECT_EQ(CaptionPedidos(2), QStringLiteral("  2 Pedidos em Aberto  "));
    EXPECT_EQ(CaptionLinks(0), QStringLiteral("Link de Pagamento  "));
    EXPECT_EQ(CaptionLinks(3), QStringLiteral("Link de Pagamento (3)  "));
}

TEST(ListaVendasRegras, ItemSummarySplitsAtTheFirstXOfAnyCase) {
    // The lines differ on purpose: a small x without a blank before it, a line with no x, and a
    // name with an X of its own. The last one must split into "10" and "Caixa X-Tudo".
    const QString texto = QString::fromUtf8("3x Pão\r\n2 X Café\r\nBrinde\r\n10 X Caixa X-Tudo");
    // "Brinde" has no quantity but still yields an empty entry, so quantities and items both have
    // four entries and stay paired by position.
    EXPECT_EQ(QuantidadesDaDescricao(texto),
              (QStringList{QStringLiteral("3"), QStringLiteral("2"), QString(), QStringLiteral("10")}));
    EXPECT_EQ(ItensDaDescricao(texto),
              (QStringList{QString::fromUtf8("Pão"), QString::fromUtf8("Café"), QStringLiteral("Brinde"),
                           QStringLiteral("Caixa X-Tudo")}));
    // An item text is cut at 500 characters; the 600 letters after the quantity come back as 500.
    EXPECT_EQ(ItensDaDescricao(QStringLiteral("1 X") + QString(600, u'a')).value(0).size(), 500);

    // Five items with three lines shown: collapsed keeps three, expanded all; exactly three has no more.
    const QString cinco = QStringLiteral("1 X A\n1 X B\n1 X C\n1 X D\n1 X E");
    EXPECT_TRUE(DescricaoTemMais(cinco, 3));
    EXPECT_EQ(DescricaoVisivel(cinco, 3, false), QStringLiteral("1 X A\n1 X B\n1 X C"));
    EXPECT_EQ(DescricaoVisivel(cinco, 3, true), cinco);
    // The boundary case: three lines with a limit of three must not be offered for opening.
    EXPECT_FALSE(DescricaoTemMais(QStringLiteral("1 X A\n1 X B\n1 X C"), 3));
}

// The expected texts have decimal commas, so the FormatoBrasil object has to stay alive until the
// last call that formats an amount.
TEST(ListaVendasRegras, TotalCellShowsTheDiscountLineAndRoomForEachIcon) {
    FormatoBrasil br;
    const auto din = [](const char *v) { return Currency::fromString(QString::fromLatin1(v)); };
    // The arguments here are the final total 90, the gross 100, the discount 10 and one payment
    // kind. That gives two lines, the total and "(100,00 - 10,00)"; the single icon needs no
    // further line.
    const QString comDesconto = TextoTotal(din("90"), din("100"), din("10"), QStringLiteral("1"), {});
    EXPECT_EQ(comDesconto.section(u'\n', 1), QStringLiteral("(100,00 - 10,00)"));
    EXPECT_EQ(comDesconto.count(u'\n'), 1);
    // Three payment kinds, no discount: three lines, two of them blank.
    const QString tres = TextoTotal(din("45.37"), din("45.37"), Currency(), QStringLiteral("1,2,d"), {});
    EXPECT_EQ(tres.split(u'\n').size(), 3);
    // A filler line holds one blank and is not empty, so comparing it with an empty string would
    // fail.
    EXPECT_EQ(tres.split(u'\n').value(1), QStringLiteral(" "));
    // Both options off: the total alone, even with a discount.
    EXPECT_EQ(
        TextoTotal(din("90"), din("100"), din("10"), QStringLiteral("1,2"), {false, false}).count(u'\n'), 0);
    // A zero sale without a discount shows nothing but its icons' room.
    EXPECT_EQ(TextoTotal(Currency(), Currency(), Currency(), QString(), {}), QString());

    // Multiplying by ten keeps the results of this lookup apart from fixed image numbers. Kind 3
    // becomes 30 through it, while "d" and "c" give 5 and 4 without it, and the unknown "x" gives
    // -1.
    const auto img = [](int id) { return id * 10; };
    EXPECT_EQ(IconesPagamento(QStringLiteral("3,d,c,x"), img), (std::vector<int>{30, 5, 4, -1}));
}

// Salvar writes a "1" or "0" for each box when some but not all are ticked, and leaves the list
// empty otherwise. Ler does the reverse, so the two have to agree on the keys, which are the type
// codes as text.
TEST(ListaVendasRegras, TypeFilterKeepsOnlyAPartialChoice) {
    TFrmTipos dlg;
    ASSERT_EQ(dlg.Caixas.size(), 14u);
    StringList lista;
    dlg.Caixas.at(4)->setChecked(true);
    dlg.Salvar(lista);
    EXPECT_EQ(lista.value(QStringLiteral("4")), QStringLiteral("1"));
    // One ticked box out of 14 leaves 13 zeros. A code missing from the list would read as an
    // empty text and not be counted, so this also proves that clear boxes are written out.
    int zeros = 0;
    for (const auto &[codigo, cb] : dlg.Caixas)
        zeros += lista.value(QString::number(codigo)) == QLatin1String("0") ? 1 : 0;
    EXPECT_EQ(zeros, 13);

    // Reading back ticks what the list shows; an empty list shows every box clear.
    TFrmTipos outro;
    outro.Ler(lista);
    EXPECT_TRUE(outro.Caixas.at(4)->isChecked());
    EXPECT_FALSE(outro.Caixas.at(18)->isChecked());
    // The same dialog had box 4 ticked a moment ago, so this shows that Ler also clears boxes and
    // does not merely add ticks.
    outro.Ler(StringList());
    EXPECT_FALSE(outro.Caixas.at(4)->isChecked());

    // The list starts with an old entry for code 5. A count of zero therefore means that Salvar
    // removed it, not just that it wrote nothing.
    for (bool todos : {true, false}) {
        StringList l;
        l.setValue(QStringLiteral("5"), QStringLiteral("1"));
        for (const auto &[codigo, cb] : dlg.Caixas)
            cb->setChecked(todos);
        dlg.Salvar(l);
        EXPECT_EQ(l.count(), 0) << "all or none means no filter";
    }
}

// Starts from a payment that may be saved and changes a little at a time, so each expected answer
// can be put down to the fields just set.
TEST(ListaVendasRegras, PaymentMaySaveOnlyInAnOpenRegisterWithoutAnIssuedDocument) {
    using C = TDados::TCondicaoPagamento;
    struct Caso {
        C c;
        bool pode;
        const char *porque;
    };
    // The sale belongs to register session 5, which is the open one, and both rights are held.
    // Fields not set here keep their defaults.
    const auto base = [] {
        C c;
        c.Caixa = 5;
        c.CaixaAberto = 5;
        c.Direito61 = c.Direito62 = true;
        return c;
    };
    std::vector<Caso> casos;
    casos.push_back({base(), true, "sale of the open register"});
    C c = base();
    c.Caixa = 4;
    casos.push_back({c, false, "closed register"});
    // The sale still belongs to session 4; being paid in session 5, the open one, is enough to
    // allow saving.
    c.CaixaPag = 5;
    casos.push_back({c, true, "paid in the open register"});
    c = base();
    c.Caixa = 4;
    // A pending order passes although its session 4 is not the open one and right 62 is missing.
    // Taking away right 61 as well then refuses it.
    c.PagPend = true;
    c.Direito62 = false;
    casos.push_back({c, true, "an order needs right 61 only"});
    c.Direito61 = false;
    casos.push_back({c, false, "order without right 61"});
    c = base();
    c.Direito62 = false;
    casos.push_back({c, false, "re-pay without right 62"});
    c = base();
    // A status alone does not block: 50 leaves the payment editable, 100 locks it.
    c.StatusNFE = 50;
    casos.push_back({c, true, "rejected document"});
    c.StatusNFE = 100;
    casos.push_back({c, false, "approved document"});
    c = base();
    c.Cancelado = true;
    casos.push_back({c, false, "cancelled"});
    c = base();
    // Both sessions are -1 here, so a plain equality test would wrongly take the sale for one of
    // the open register.
    c.CaixaAberto = -1;
    c.Caixa = -1;
    casos.push_back({c, false, "no register open"});
    for (const Caso &k : casos)
        EXPECT_EQ(TDados::PodeSalvarPagamento(k.c), k.pode) << k.porque;
}

// An empty text means that the edit is allowed; otherwise the text is the message shown. The
// fiscal refusal needs both a document kind other than zero and a complete key, and the rejected
// page skips both that check and right 62.
TEST(ListaVendasRegras, PaymentEditFollowsOneRuleOnEveryPageButTheRejectedOne) {
    const QString chave = QStringLiteral("35261212345678000190650010001234561123456780"); // 44 digits
    const QString fiscal = QString::fromUtf8(
        "Não é possível editar a forma de pagamento das transações fiscais (NF-e, NFC-e ou S@T).");
    const QString direito = QStringLiteral("Este usuário não pode alterar o pagamento das transações");
    struct Caso {
        int pagina;
        int tipoNFE;
        QString chave;
        bool pagPend;
        bool direito62;
        QString recusa;
    };
    using V = TfbVendas2;
    // The last row would be refused on the sales page twice over, by its key and by the missing
    // right 62, yet passes on the rejected page. The row with kind 3 shows that a pending order
    // gets no exemption from the fiscal check.
    const std::vector<Caso> casos{
        {V::pgVendas, 0, {}, false, true, {}},
        {V::pgVendas, 1, chave, false, true, fiscal},
        {V::pgVendas, 1, chave.left(40), false, true, {}}, // 40 characters: no document issued
        {V::pgVendas, 0, chave, false, true, {}},          // a key without a document kind
        {V::pgVendas, 0, {}, false, false, direito},
        {V::pgCont, 1, chave, false, true, fiscal},
        {V::pgCont, 0, {}, false, false, direito},
        {V::pgPend, 0, {}, true, false, {}}, // an order is concluded under right 61
        {V::pgPend, 3, chave, true, true, fiscal},
        {V::pgRej, 1, chave, false, false, {}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(RecusaEditarPagamento({c.pagina, c.tipoNFE, c.chave, c.pagPend}, c.direito62), c.recusa)
            << "page " << c.pagina << ", kind " << c.tipoNFE << ", key " << c.chave.size() << ", pending "
            << c.pagPend << ", right 62 " << c.direito62;
}

// An empty message means that cancelling may go on. The second argument matters for status 20,
// which blocks with 1 and passes with 2; status 1 blocks even with 2.
TEST(ListaVendasRegras, CancelIsBlockedByFiscalStatusInProductionOnly) {
    EXPECT_FALSE(TDados::MsgStatusNFE(1, 2).isEmpty());
    EXPECT_FALSE(TDados::MsgStatusNFE(2, 1).isEmpty());
    EXPECT_TRUE(TDados::MsgStatusNFE(20, 1).startsWith(
        QString::fromUtf8("Essa venda está com a NFC-e em contingência")));
    EXPECT_TRUE(TDados::MsgStatusNFE(20, 2).isEmpty()) << "homologation may cancel again";
    EXPECT_TRUE(TDados::MsgStatusNFE(100, 1).isEmpty());
    // Of the cancellation states tried here, 1 (in progress) and 5 (done) give a message, while 0
    // and 2 let a new cancellation start.
    EXPECT_EQ(TDados::MsgStatusCanc(1, 1),
              QString::fromUtf8("Já existe um cancelamento em andamento para essa transação"));
    EXPECT_TRUE(TDados::MsgStatusCanc(2, 2).isEmpty());
    EXPECT_EQ(TDados::MsgStatusCanc(5, 2), QString::fromUtf8("Essa transação já foi cancelada"));
    EXPECT_TRUE(TDados::MsgStatusCanc(0, 1).isEmpty());
}

TEST(ListaVendasRegras, PrintButtonsFollowThePageAndTheFocusedDocument) {
    struct Caso {
        int pagina;
        bool vazio, nf;
        int status, tipo;
        // receipt visible/enabled, order visible/enabled, fiscal visible/enabled and its caption
        bool rv, re, pv, pe, dv, de;
        const char *danfe;
        const char *porque;
    };
    using V = TfbVendas2;
    // On an empty page the caption comes from the active document type, otherwise from the row's
    // kind: 3 gives NF-e and 2 gives CF-e. Kind 9 matches nothing, so the fiscal button is hidden.
    const Caso casos[] = {
        {V::pgVendas, true, false, 0, 0, true, true, false, false, false, false, "",
         "empty, no fiscal issuing"},
        {V::pgRej, true, false, 0, 0, true, false, false, false, false, false, "",
         "receipt acts on sales only"},
        {V::pgVendas, true, true, 0, 0, false, false, false, false, true, true, "Imprimir NFC-e",
         "empty, fiscal issuing: the active document"},
        {V::pgRej, true, true, 0, 0, false, false, false, false, true, false, "Imprimir NFC-e",
         "fiscal print acts on pages 0 and 4 only"},
        {V::pgVendas, false, true, 100, 3, false, false, false, false, true, true, "Imprimir NF-e",
         "the row's own kind"},
        {V::pgCont, false, true, 20, 2, false, false, false, false, true, true, "Imprimir CF-e",
         "contingency"},
        {V::pgVendas, false, true, 100, 9, false, false, false, false, false, false, "", "unknown kind"},
        {V::pgVendas, false, false, 0, 0, true, true, false, false, false, false, "", "plain sale"},
        {V::pgPend, false, false, 0, 0, false, false, true, true, false, false, "", "an order prints as one"},
        {V::pgVqAberto, false, false, 0, 0, false, false, true, true, false, false, "", "payment-link order"},
        {V::pgPend, true, false, 0, 0, false, false, true, false, false, false, "", "no order to print"},
        {V::pgCont, false, false, 0, 0, true, false, false, false, false, false, "",
         "the order print is not offered where it does nothing"},
    };
    for (const Caso &c : casos) {
        TEntradaBotoes e;
        e.Pagina = c.pagina;
        e.Vazio = c.vazio;
        // One table column switches both flags on together, so the rows cannot tell them apart;
        // the checks after the loop do that.
        e.NFAtivo = e.NFCeAtivo = c.nf;
        e.StatusNFE = c.status;
        e.TipoNFE = c.tipo;
        const TEstadoBotoes s = AjustaBotoes(e);
        EXPECT_EQ(s.ImpRecibo.Visivel, c.rv) << c.porque;
        EXPECT_EQ(s.ImpRecibo.Habilitado, c.re) << c.porque;
        EXPECT_EQ(s.ImpPedido.Visivel, c.pv) << c.porque;
        EXPECT_EQ(s.ImpPedido.Habilitado, c.pe) << c.porque;
        EXPECT_EQ(s.Danfe.Visivel, c.dv) << c.porque;
        EXPECT_EQ(s.Danfe.Habilitado, c.de) << c.porque;
        // The caption counts only while the button shows; rows that hide it leave an empty text in
        // the table.
        if (c.dv) {
            EXPECT_EQ(s.Danfe.Caption, QString::fromUtf8(c.danfe)) << c.porque;
        }
    }
    // SAT changes the caption only together with NFC-e issuing. With NFCeAtivo off and SAT still
    // on, the button falls back to NF-e.
    TEntradaBotoes sat;
    sat.NFAtivo = sat.NFCeAtivo = sat.SAT = true;
    EXPECT_EQ(AjustaBotoes(sat).Danfe.Caption, QStringLiteral("Imprimir CF-e"));
    sat.NFCeAtivo = false;
    EXPECT_EQ(AjustaBotoes(sat).Danfe.Caption, QStringLiteral("Imprimir NF-e"));
}

TEST(ListaVendasRegras, RightsDecideScopesPagesActionsAndFinancialColumns) {
    // The rights are copied into a vector that the predicate holds by value. The array behind an
    // initializer_list ends with the call, while the predicate lives on in the returned input.
    const auto com = [](std::initializer_list<int> direitos) {
        TEntradaBotoes e;
        const std::vector<int> d(direitos);
        e.TemDireito = [d](int r) { return std::find(d.begin(), d.end(), r) != d.end(); };
        return e;
    };
    // This single right shows the sales page with one scope button and leaves cancelling and the
    // counter sale disabled.
    TEntradaBotoes e = com({drVendasCaixaAtual});
    TEstadoBotoes s = AjustaBotoes(e);
    EXPECT_TRUE(s.SoCaixaAtual.Visivel);
    EXPECT_FALSE(s.TodosCaixas.Visivel);
    EXPECT_TRUE(s.PaginaVendas);
    EXPECT_TRUE(s.Paginas);
    EXPECT_FALSE(s.Cancelar.Habilitado);
    EXPECT_FALSE(s.VendaCaixa.Habilitado);

    s = AjustaBotoes(com({drVerPedidos}));
    EXPECT_FALSE(s.PaginaVendas) << "no scope right: no sales sheet";
    EXPECT_TRUE(s.Paginas) << "the orders page still shows";
    EXPECT_FALSE(AjustaBotoes(com({drCancelarTran})).Paginas) << "without 68, 69 and 70 no page at all";

    s = AjustaBotoes(com({drVendaCaixa, drRealizarPedido, drCancelarTran, drPagarPedido}));
    EXPECT_TRUE(s.VendaCaixa.Habilitado && s.Novo.Habilitado && s.Cancelar.Habilitado &&
                s.Pagamento.Habilitado);

    // Cost and commission: the right, and the option turned on; the options themselves act on the items.
    e = com({drVerCustoLucro});
    e.Resumido = false;
    s = AjustaBotoes(e);
    EXPECT_TRUE(s.ColunasFin);
    EXPECT_FALSE(s.ColunasComissao);
    EXPECT_TRUE(s.OpMostrarFin.Habilitado);
    EXPECT_FALSE(s.OpMostrarComissao.Visivel);
    // The right is still held; switching the option off is enough to hide the columns. In the
    // summary the option itself is disabled, as the next check shows.
    e.MostrarFin = false;
    EXPECT_FALSE(AjustaBotoes(e).ColunasFin);
    e.Resumido = true;
    EXPECT_FALSE(AjustaBotoes(e).OpMostrarFin.Habilitado);
    e = com({drComissao});
    EXPECT_TRUE(AjustaBotoes(e).ColunasComissao);

    // E-mail hidden while NF-e issuing is on; the Japanese receipt in Japan only.
    e = com({});
    e.NFeAtivo = true;
    EXPECT_FALSE(AjustaBotoes(e).Email.Visivel);
    EXPECT_FALSE(AjustaBotoes(e).Ryoshusho.Visivel);
    e.NFeAtivo = false;
    e.Japao = true;
    EXPECT_TRUE(AjustaBotoes(e).Email.Visivel);
    EXPECT_TRUE(AjustaBotoes(e).Ryoshusho.Visivel);
}

} // namespace
} // namespace qz::test
