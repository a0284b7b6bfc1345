// The payment split without widgets: from a store's kinds, a split and what the cashier types to the rows,
// the summary page, the lines written and the debt, credit and credit used of the split.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "FormatoLoja.h"
#include "TestHelpers.h"
#include "objects/qzConfig.h"
#include "objects/qzEspecie.h"
#include "objects/qzPagEspecie.h"
#include "platform/core/Currency.h"
#include "sales/ModeloPagamento.h"
#include "sales/ValorDigitado.h"

using qz::Currency;
using qz::test::M;

namespace {

// These values are the ids given to the kinds in especiesLoja, not their types; the type is the
// second argument of add. Card and voucher share type 1, so the tests look rows up by id.
enum : std::uint16_t { Dinheiro = 1, Cartao = 2, Vale = 3, Link = 4, Cheque = 5 };

// Cash, a card that gives no change, a voucher whose surplus may stay as credit, a payment link, a cheque.
void especiesLoja(TqzEspecies &l, bool comDinheiro = true, bool cartaoDaTroco = false) {
    // Each kind carries two independent switches: troco lets its surplus go back as change, cred
    // lets it stay as credit. Cash has both, the voucher only cred, and the link and the cheque
    // have neither.
    auto add = [&](std::uint16_t id, std::uint8_t tipo, const char *nome, bool troco, bool cred) {
        TqzEspecie *e = l.NewItem();
        e->SetID(id);
        e->SetTipo(tipo);
        e->SetNome(QString::fromUtf8(nome));
        e->SetPermiteTroco(troco);
        e->SetPermiteCred(cred);
    };
    // Without cash the card becomes the first kind, which lets the cases ask who gives change when
    // no cash row exists.
    if (comDinheiro) add(Dinheiro, 0, "Dinheiro", true, true);
    add(Cartao, 1, "Cartão de Crédito", cartaoDaTroco, false);
    add(Vale, 1, "Vale Presente", false, true);
    add(Link, 4, "Link de Pagamento", false, false);
    add(Cheque, 2, "Cheque", false, false);
}

// One expected payment line. The amounts stay as text so that the case table is easy to read and a
// failure prints them as they were written.
struct Linha {
    std::uint16_t especie;
    const char *valor;
    const char *troco;
    // Amounts are compared as numbers, because comparing the pointers would compare addresses. "0"
    // therefore equals "0.00".
    bool operator==(const Linha &o) const {
        return especie == o.especie && M(valor) == M(o.valor) && M(troco) == M(o.troco);
    }
};
// GoogleTest finds this operator when it prints a vector of lines that differ; otherwise a failure
// would show raw bytes.
std::ostream &operator<<(std::ostream &os, const Linha &l) {
    return os << "{" << l.especie << ", " << l.valor << ", " << l.troco << "}";
}

// The index of the n-th row of a kind.
int linha(const TModeloPagamento &m, std::uint16_t especie, int n = 0) {
    // n counts down only on rows that match, since && stops before n-- on the others. With n = 1
    // the first cash row turns n into 0 and the second is returned. Rows with a negative Tipo are
    // passed over whatever their kind.
    for (int i = 0; i < int(m.Linhas().size()); ++i)
        if (m.Linhas()[std::size_t(i)].Especie == especie && m.Linhas()[std::size_t(i)].Tipo >= 0 && n-- == 0)
            return i;
    // Callers hand the result straight to SetFoco, SetValor or an index, so a case must ask only
    // for a row it knows to exist.
    return -1;
}
// Typing starts with the focus, as it does for a cashier, and the focus alone may already move the
// automatic amount to this row. The typed value must come second to replace it. Texts use a
// decimal comma whatever the format in force.
void digita(TModeloPagamento &m, int row, const char *texto) {
    m.SetFoco(row);
    m.SetValor(row, LeValorDigitado(QString::fromUtf8(texto), u',', u'.'));
}

// One row of the table test. Only nome and devido must be given; a case names just what differs
// from a plain new sale that saves without a message. Designated initializers have to follow the
// order of declaration, so a new field's place decides where cases may write it.
struct Caso {
    const char *nome;
    const char *devido;
    const char *credito = "0"; // the customer's credit; > 0 or cliente: customer 7 is chosen
    bool cliente = false;
    bool novo = true;
    // Lines already in the split before the model is built. Their troco is not copied in, only the
    // kind and the amount.
    std::vector<Linha> existentes = {};
    // Left empty, the case checks the rows just as Monta leaves them.
    std::function<void(TModeloPagamento &)> acoes = {};
    TPaginaPagamento pagina = TPaginaPagamento::Ok;
    TModeloPagamento::TResultado resultado = TModeloPagamento::TResultado::Ok;
    const char *mensagem = "";
    // These lines and the three figures debito, creditoSalvo and credUsado are compared only when
    // the expected and actual result is Ok, so a refused case need not fill them.
    std::vector<Linha> linhas = {};
    const char *debito = "0";
    const char *creditoSalvo = "0";
    const char *credUsado = "0";
    // The Novo in here is overwritten by the field novo, so setting it through ctx has no effect.
    TContextoPagamento ctx = {};
    bool comDinheiro = true;
    bool cartaoDaTroco = false;
    // Handed to Carrega as its last argument. In the case that uses it, 70.00 on the card against
    // 50.00 due leaves 20.00 over; the page shows that as change, yet the save refuses it.
    const char *trocoCC = "0";
};

// ConfirmarDebito keeps its default, so the cases with this context show that the right alone is
// not enough: the debt box has to be ticked too.
TContextoPagamento comDireito() {
    TContextoPagamento c;
    c.DireitoDebito = true;
    return c;
}
// Without confirmation the right decides alone: with it the missing 40.00 turns into debt unasked,
// without it the save is refused even when the box is ticked.
TContextoPagamento semConfirmar(bool direito) {
    TContextoPagamento c;
    c.ConfirmarDebito = false;
    c.DireitoDebito = direito;
    return c;
}

// Three refusals share this text: the card over the amount due, the voucher surplus not kept as
// credit, and change that no kind can give.
const char *MsgMaior = "Valor pago não pode ser maior que o valor a pagar";

// 60.00 in cash and the debt box ticked.
void sessentaEmDebito(TModeloPagamento &m) {
    // Of 100.00 due this leaves 40.00, the debt expected where a customer and the right are
    // present. The cases without one of them reuse the same steps and expect a refusal or the
    // customer check.
    digita(m, linha(m, Dinheiro), "60,00");
    m.SetDebitar(true);
}

// Each case gets its own kinds, split and model, so nothing carries over. The steps run in the
// order of a real payment: load the amounts, build the rows, type, read the page, save, and then
// read the split back.
TEST(ModeloPagamento, RowsAmountsAndSavesGiveTheExpectedLinesAndFigures) {
    // Messages such as "Falta R$ 40,00" are compared letter by letter, so the Brazilian format has
    // to be in place before the first case runs.
    qz::test::FormatoBrasil formato;
    using R = TModeloPagamento::TResultado;
    using P = TPaginaPagamento;
    const Caso casos[] = {
        {.nome = "a new sale opens with the amount due in cash",
         .devido = "100.00",
         .linhas = {{Dinheiro, "100.00", "0"}}},
        {.nome = "cash over the amount due gives change in the cash line",
         .devido = "100.00",
         .acoes = [](TModeloPagamento &m) { digita(m, linha(m, Dinheiro), "150,00"); },
         .pagina = P::Troco,
         .linhas = {{Dinheiro, "150.00", "50.00"}}},
        {.nome = "a surplus of 0.009 is no change",
         .devido = "100.00",
         .acoes = [](TModeloPagamento &m) { digita(m, linha(m, Dinheiro), "100,009"); },
         .linhas = {{Dinheiro, "100.009", "0"}}},
        {.nome = "a card that gives no change cannot be over the amount due",
         .devido = "100.00",
         .acoes = [](TModeloPagamento &m) { digita(m, linha(m, Cartao), "150,00"); },
         .pagina = P::Erro,
         .resultado = R::Recusado,
         .mensagem = MsgMaior},
        {.nome = "a voucher's surplus is refused unless kept as credit",
         .devido = "100.00",
         .cliente = true,
         .acoes = [](TModeloPagamento &m) { digita(m, linha(m, Vale), "150,00"); },
         .pagina = P::Troco,
         .resultado = R::Recusado,
         .mensagem = MsgMaior},
        {.nome = "a voucher's surplus kept as credit",
         .devido = "100.00",
         .cliente = true,
         .acoes =
             [](TModeloPagamento &m) {
                 // 150.00 on 100.00 leaves 50.00. Since the box keeps it as credit, the line
                 // stores the full 150.00 with no change and the 50.00 appears in the credit of
                 // the split.
                 digita(m, linha(m, Vale), "150,00");
                 m.SetCreditar(true);
             },
         .pagina = P::Troco,
         .linhas = {{Vale, "150.00", "0"}},
         .creditoSalvo = "50.00"},
        {.nome = "60.00 of 100.00 left as debt",
         .devido = "100.00",
         .cliente = true,
         .acoes = sessentaEmDebito,
         .pagina = P::Falta,
         .linhas = {{Dinheiro, "60.00", "0"}},
         .debito = "40.00",
         .ctx = comDireito()},
        {.nome = "60.00 of 100.00 without the debt box",
         .devido = "100.00",
         .cliente = true,
         .acoes = [](TModeloPagamento &m) { digita(m, linha(m, Dinheiro), "60,00"); },
         .pagina = P::Falta,
         .resultado = R::Recusado,
         .mensagem = "Falta R$ 40,00",
         .ctx = comDireito()},
        {.nome = "a debt without a customer goes to the customer check",
         .devido = "100.00",
         .acoes = sessentaEmDebito,
         .pagina = P::Falta,
         .resultado = R::Validar,
         .mensagem = "É necessário informar um cliente",
         .ctx = comDireito()},
        {.nome = "without confirmation a missing amount becomes debt by itself",
         .devido = "100.00",
         .cliente = true,
         .acoes = [](TModeloPagamento &m) { digita(m, linha(m, Dinheiro), "60,00"); },
         .pagina = P::Falta,
         .linhas = {{Dinheiro, "60.00", "0"}},
         .debito = "40.00",
         .ctx = semConfirmar(true)},
        {.nome = "without right 106 no debt, even without confirmation",
         .devido = "100.00",
         .cliente = true,
         .acoes = sessentaEmDebito,
         .pagina = P::Falta,
         .resultado = R::Recusado,
         .mensagem = "Falta R$ 40,00",
         .ctx = semConfirmar(false)},
        {.nome = "a row of 0.005 deletes its old line",
         .devido = "100.00",
         .novo = false,
         .existentes = {{Dinheiro, "80.00", "0"}, {Cartao, "20.00", "0"}},
         .acoes =
             [](TModeloPagamento &m) {
                 // The old split was 80.00 and 20.00. Once the card row counts as nothing, cash
                 // has to rise to the whole 100.00, or the save would stop at a missing amount
                 // before showing that the card line is gone.
                 digita(m, linha(m, Cartao), "0,005");
                 digita(m, linha(m, Dinheiro), "100,00");
             },
         .linhas = {{Dinheiro, "100.00", "0"}}},
        {.nome = "two cash rows: the change goes to the first",
         .devido = "100.00",
         .acoes =
             [](TModeloPagamento &m) {
                 digita(m, linha(m, Dinheiro), "50,00");
                 // The row to repeat is the focused one, and digita has just left the focus on
                 // cash. The two rows then add up to 120.00, so 20.00 is change.
                 ASSERT_TRUE(m.InsereLinha());
                 digita(m, linha(m, Dinheiro, 1), "70,00");
             },
         .pagina = P::Troco,
         .linhas = {{Dinheiro, "50.00", "20.00"}, {Dinheiro, "70.00", "0"}}},
        {.nome = "a payment link of 50.00 of 100.00 is refused, cash or not",
         .devido = "100.00",
         .acoes =
             [](TModeloPagamento &m) {
                 // The two rows add up to exactly 100.00, so the page reports no problem; the
                 // refusal comes only from the save.
                 digita(m, linha(m, Link), "50,00");
                 digita(m, linha(m, Dinheiro), "50,00");
             },
         .resultado = R::Recusado,
         .mensagem =
             "Não é possível finalizar a venda utilizando o Link de Pagamento, o valor total do Link de "
             "Pagamento não corresponde ao valor da venda."},
        {.nome = "a payment link of the whole amount",
         .devido = "100.00",
         .acoes = [](TModeloPagamento &m) { digita(m, linha(m, Link), "100,00"); },
         .linhas = {{Link, "100.00", "0"}}},
        {.nome = "credit 30.00 of 100.00: the credit row and 70.00 in cash",
         .devido = "100.00",
         .credito = "30.00",
         .linhas = {{Dinheiro, "70.00", "0"}},
         .credUsado = "30.00"},
        {.nome = "40.00 of credit 30.00 is refused",
         .devido = "100.00",
         .credito = "30.00",
         .acoes = [](TModeloPagamento &m) { digita(m, 0, "40,00"); },
         .pagina = P::Erro,
         .resultado = R::Recusado,
         .mensagem = "O valor pago com crédito não pode ser maior que o crédito disponivel do cliente"},
        {.nome = "without a cash kind the change goes to a kind that gives it",
         .devido = "100.00",
         .acoes = [](TModeloPagamento &m) { digita(m, linha(m, Cartao), "120,00"); },
         .pagina = P::Troco,
         .linhas = {{Cartao, "120.00", "20.00"}},
         .comDinheiro = false,
         .cartaoDaTroco = true},
        {.nome = "change with no kind to give it is refused",
         .devido = "50.00",
         .acoes = [](TModeloPagamento &m) { digita(m, linha(m, Cartao), "70,00"); },
         .pagina = P::Troco,
         .resultado = R::Recusado,
         .mensagem = MsgMaior,
         .comDinheiro = false,
         .trocoCC = "30.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TqzEspecies especies;
        especiesLoja(especies, c.comDinheiro, c.cartaoDaTroco);
        TqzPagEspecies split;
        for (const Linha &l : c.existentes) {
            // The type is taken from the kind itself, so the line fits the store. GetPorID is used
            // without a test for null, which means existentes may name only kinds that
            // especiesLoja has added.
            TqzPagEspecie *pe = split.NewItem();
            pe->peEspecie = l.especie;
            pe->peTipo = especies.GetPorID(l.especie)->Tipo();
            pe->peValor = M(l.valor);
        }
        TContextoPagamento ctx = c.ctx;
        ctx.Novo = c.novo;
        TModeloPagamento m(especies, split, ctx);
        // The customer is set before the rows are built so that the credit can already count: with
        // 30.00 of credit and 100.00 due, cash opens at 70.00 without any typing. Old and new
        // customer are the same, so no change of customer is involved.
        if (c.cliente || M(c.credito) > Currency()) {
            m.Validator().SetOldCli(7, {}, {}, M(c.credito), {});
            m.Validator().SetNewCli(7, qz::Variant(M("1000.00")), M(c.credito), {});
        }
        m.Carrega(M(c.devido), {}, {}, 0, false, M(c.trocoCC));
        m.Monta();
        if (c.acoes) c.acoes(m);
        // An ASSERT inside an action leaves only the lambda, so the test has to look for its
        // failure and stop here by itself.
        if (c.acoes && ::testing::Test::HasFatalFailure()) return;
        // The page is read before the save, since the two may differ: a voucher surplus shows as
        // change but is refused when saved.
        EXPECT_EQ(m.Pagina(), c.pagina) << m.Erro().toStdString();
        const auto r = m.Salvar();
        EXPECT_EQ(r, c.resultado);
        EXPECT_EQ(m.Mensagem(), QString::fromUtf8(c.mensagem));
        // After a refusal the split is left unread. It may hold lines written before the save
        // stopped, as the test with the declined card shows.
        if (r != TModeloPagamento::TResultado::Ok) continue;
        std::vector<Linha> lidas;
        // Linha holds bare pointers, so these strings own the text. All of them are stored before
        // any c_str() is taken, because a growing vector would move the strings and leave earlier
        // pointers dangling.
        std::vector<std::string> textos;
        for (int i = 0; i < split.Count(); ++i) {
            textos.push_back(split.GetItem(i)->peValor.toString().toStdString());
            textos.push_back(split.GetItem(i)->peTroco.toString().toStdString());
        }
        // Each line put two texts into the list, the amount at t and the change at t + 1, hence
        // the step of two.
        std::size_t t = 0;
        for (int i = 0; i < split.Count(); ++i, t += 2)
            lidas.push_back({split.GetItem(i)->peEspecie, textos[t].c_str(), textos[t + 1].c_str()});
        EXPECT_EQ(lidas, c.linhas);
        EXPECT_EQ(split.Debito(), M(c.debito));
        EXPECT_EQ(split.Credito(), M(c.creditoSalvo));
        EXPECT_EQ(split.CreditoUsado(), M(c.credUsado));
    }
}

// The rows do not follow the numeric order of the types: the link, type 4, stands between cash,
// type 0, and the two kinds of type 1. The inactive cheque gets no row.
TEST(ModeloPagamento, RowsFollowTypeOrderAndOfferThePaymentLinkOnlyToANewSaleInBrazil) {
    TqzEspecies especies;
    especiesLoja(especies);
    especies.GetPorID(Cheque)->SetInativo(true);
    struct {
        bool novo;
        bool brasil;
        std::vector<std::uint16_t> ordem;
    } casos[] = {
        {true, true, {Dinheiro, Link, Cartao, Vale}},
        {false, true, {Dinheiro, Cartao, Vale}},
        {true, false, {Dinheiro, Cartao, Vale}},
    };
    for (const auto &c : casos) {
        TqzPagEspecies split;
        TContextoPagamento ctx;
        ctx.Novo = c.novo;
        ctx.Brasil = c.brasil;
        TModeloPagamento m(especies, split, ctx);
        m.Carrega(M("10.00"), {}, {}, 0, false);
        m.Monta();
        std::vector<std::uint16_t> ordem;
        for (const TLinhaPagamento &l : m.Linhas())
            ordem.push_back(l.Especie);
        EXPECT_EQ(ordem, c.ordem) << "novo " << c.novo << " brasil " << c.brasil;
    }
    // The default context serves here for a new sale in Brazil, because the link row has to exist
    // before it can be focused.
    TqzPagEspecies split;
    TModeloPagamento m(especies, split, {});
    m.Carrega(M("10.00"), {}, {}, 0, false);
    m.Monta();
    m.SetFoco(linha(m, Link));
    EXPECT_FALSE(m.InsereLinha()) << "a payment link is never doubled";
    EXPECT_EQ(m.Linhas().size(), 4u);
}

TEST(ModeloPagamento, AutomaticDistributionFollowsTheFocusUntilTheCashierTypesAnotherAmount) {
    TqzEspecies especies;
    especiesLoja(especies);
    TqzPagEspecies split;
    TModeloPagamento m(especies, split, {});
    // The first two amounts add up: 85.30 and 4.70 make the 90.00 that the rows share out.
    m.Carrega(M("85.30"), M("4.70"), {}, 0, false);
    m.Monta();
    // Nothing has been typed yet, so the focus alone takes the 90.00 from cash to the card.
    m.SetFoco(linha(m, Cartao));
    EXPECT_EQ(m.Linhas()[std::size_t(linha(m, Cartao))].Valor, M("90.00"));
    EXPECT_EQ(m.Linhas()[std::size_t(linha(m, Dinheiro))].Valor, Currency());
    // Typing 40.00 ends the distribution. Moving to cash afterwards leaves that row at zero and
    // 50.00 missing.
    digita(m, linha(m, Cartao), "40,00");
    m.SetFoco(linha(m, Dinheiro));
    EXPECT_EQ(m.Linhas()[std::size_t(linha(m, Dinheiro))].Valor, Currency()) << "typed: no more distribution";
    EXPECT_EQ(m.Falta(), M("50.00"));
    // A new discount empties the rows and distributes the new amount due to the focused row.
    m.SetDesconto(M("10.00"), 0, false);
    // 90.00 less the discount of 10.00 is 80.00. It lands on cash because the focus was left
    // there, and the typed 40.00 on the card is gone.
    EXPECT_EQ(m.Linhas()[std::size_t(linha(m, Dinheiro))].Valor, M("80.00"));
    EXPECT_EQ(m.Linhas()[std::size_t(linha(m, Cartao))].Valor, Currency());
    EXPECT_EQ(m.Pagina(), TPaginaPagamento::Ok);
}

TEST(ValorDigitado, TypedAmountsKeepOnlyDigitsAndSeparatorsAndNeverGoNegative) {
    // The tolerant reader turns what it cannot read into zero: "1,2,3" has two decimal separators
    // and gives 0, not 1.20 or 123. A minus sign or a currency symbol is simply dropped.
    const struct {
        const char *texto;
        const char *valor;
    } casos[] = {
        {"150,00", "150.00"}, {"1.234,56", "1234.56"},
        {"-40,25", "40.25"},  {"R$ 12,5", "12.50"},
        {"abc", "0"},         {"", "0"},
        {"1,2,3", "0"},       {"0,005", "0.005"},
        {"60,00", "60.00"},   {"6.000,00", "6000.00"},
        {"1,5", "1.50"},      {"12.345.678,9", "12345678.90"},
        {",5", "0.50"},       {"7,", "7.00"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(LeValorDigitado(QString::fromUtf8(c.texto), u',', u'.'), M(c.valor)) << c.texto;
    // Separators that do not fit the format are refused, never read as a larger amount.
    for (const char *ilegivel :
         {"60.00,0", "1,2,3", "60,00,", "1.5", "1234.567", "6.000.0,0", ".500", "60.00"})
        EXPECT_EQ(LeValorDigitadoEstrito(QString::fromUtf8(ilegivel), u',', u'.'), std::nullopt) << ilegivel;
    // A format with a decimal point and a comma for thousands reads its own texts alike.
    EXPECT_EQ(LeValorDigitadoEstrito(QStringLiteral("6,000.00"), u'.', u','), M("6000.00"));
    // Here the comma separates thousands and needs three digits after it, so the text is refused
    // instead of being read as 6000.
    EXPECT_EQ(LeValorDigitadoEstrito(QStringLiteral("60,00"), u'.', u','), std::nullopt);
}

} // namespace

namespace {

// A card kind that uses the terminal, with a terminal that answers as told and counts its requests.
TEST(ModeloPagamento, CardRequestsComeAfterEveryCheckAndAPaidCardLineIsNeverDropped) {
    TqzEspecies especies;
    especiesLoja(especies);
    especies.GetPorID(Cartao)->SetUtilizaTEF(true);
    TqzPagEspecies split;
    TModeloPagamento m(especies, split, {});
    // Both callbacks hold references to these three variables. Changing aprova later in the test
    // therefore changes the terminal's next answer.
    int pedidos = 0;
    bool aprova = false;
    std::vector<qz::Guid> pagas;
    // Only an approved request records the line's peUID, so a declined one leaves no trace except
    // in the count.
    m.PagaCartao = [&](TqzPagEspecie &pe, const TqzEspecie &) {
        ++pedidos;
        if (aprova) pagas.push_back(pe.peUID);
        return aprova;
    };
    // A paid line is recognised by its peUID alone. The model must keep that id from one save to
    // the next, or the terminal would be asked for the same money twice.
    m.LinhaPagaCartao = [&](const qz::Guid &g) {
        return std::find(pagas.begin(), pagas.end(), g) != pagas.end();
    };
    m.Carrega(M("100.00"), {}, {}, 0, false);
    m.Monta();

    // A payment link that does not cover the sale is refused before the card is asked.
    digita(m, linha(m, Link), "30,00");
    // 30.00 and 70.00 cover the sale, so the total cannot be the reason for the refusal; only the
    // link rule is left. The count of zero then proves that this rule runs before the terminal.
    digita(m, linha(m, Cartao), "70,00");
    EXPECT_EQ(m.Salvar(), TModeloPagamento::TResultado::Recusado);
    EXPECT_EQ(pedidos, 0);

    // Declined: the dialog stays, with no message of its own; the line written stays for the next save.
    digita(m, linha(m, Link), "0");
    digita(m, linha(m, Dinheiro), "30,00");
    EXPECT_EQ(m.Salvar(), TModeloPagamento::TResultado::Recusado);
    EXPECT_TRUE(m.Mensagem().isEmpty());
    EXPECT_EQ(pedidos, 1);
    // Cash and card each have a line; the link row set to zero has none.
    ASSERT_EQ(split.Count(), 2);

    aprova = true;
    EXPECT_EQ(m.Salvar(), TModeloPagamento::TResultado::Ok);
    EXPECT_EQ(pedidos, 2) << "the same line asked again";
    ASSERT_EQ(split.Count(), 2);
    // The card line is the second one, after cash. Its id must be the approved one, which shows
    // that the line of the declined save was used again and not replaced.
    EXPECT_EQ(split.GetItem(1)->peUID, pagas.front());

    // The paid card row emptied: its line stays and the save is refused; an approved line is not asked again.
    digita(m, linha(m, Cartao), "0");
    // Cash alone now covers the sale, so the amounts would allow the save. Only the approved card
    // line stands against dropping the row.
    digita(m, linha(m, Dinheiro), "100,00");
    EXPECT_EQ(m.Salvar(), TModeloPagamento::TResultado::Recusado);
    EXPECT_EQ(m.Mensagem(),
              QString::fromUtf8("Um pagamento em cartão já aprovado não pode ser retirado da venda."));
    ASSERT_EQ(split.Count(), 2);
    // The refused save must not write the emptied row either: the stored line keeps the 70.00 that
    // was really paid.
    EXPECT_EQ(split.GetItem(1)->peValor, M("70.00"));
    digita(m, linha(m, Dinheiro), "30,00");
    digita(m, linha(m, Cartao), "70,00");
    EXPECT_EQ(m.Salvar(), TModeloPagamento::TResultado::Ok);
    // With the first amounts back the save passes, and the count stays at 2 because
    // LinhaPagaCartao reports this line as paid.
    EXPECT_EQ(pedidos, 2);
}

} // namespace
