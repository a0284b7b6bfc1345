// The product list over a real store: what a typed text finds, the footer against the rows shown, deleting
// and inactivating as stored (read back with the test's own queries), the stock a sale posted through the
// real store server left, and the expiry-date dialog.
#include <algorithm>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "PostingStore.h"
#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "objects/qzUsuario.h"
#include "platform/db/Table.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/PageControl.h"
#include "products/RegistraProdutos.h"
#include "products/qzaFrmCombo.h"
#include "products/qzaFrmDepartamentos.h"
#include "products/qzaFrmProdPesq2.h"
#include "products/qzaFrmProduto.h"
#include "products/qzaFrmProduto_Estoque.h"
#include "products/qzaFrmProdutosIncVal.h"
#include "products/qzaFrmSelCliProd.h"
#include "products/qzafbProdEst.h"
#include "products/qzafbProdutos.h"
#include "shell/FormManager.h"
#include "shell/GanchosDados.h"
#include "shell/qzaFrmOpcoes.h"

namespace qz::test {
namespace {

// Drives the product forms against a store database, on SQLite and on PostgreSQL, by setting and
// clicking their controls from code. The ProdutosLista fixture inserts the catalogue rows, keeps
// their IDs in catalogue order and builds the list, so a test names a product by its position in
// ids. Tests then change rows by SQL or through a control and compare the grid with what the
// database holds. Message boxes and modal dialogs are answered by callbacks that must be installed
// before the call that opens them. The stock limits test stands apart and needs no store.
struct Item {
    const char *codigo;
    const char *codigo2;
    const char *ean;
    std::uint32_t codigoNum;
    const char *descricao;
    const char *preco;
    double estoque;
    bool inativo;
};

// Codes that share prefixes with each other's other codes, accents, an inactive product, a code with a quote.
const Item kCatalogo[] = {
    {"1001", "", "", 1001, "CAFÉ TORRADO 500G", "12.37", 3, false},
    {"1002", "7788", "", 1002, "AÇÚCAR CRISTAL", "4.99", 2.5, false},
    {"ABC", "", "7891000100103", 0, "LEITE INTEGRAL", "5.15", 10, false},
    {"00555", "", "", 555, "FEIJÃO PRETO", "8.49", 0, false},
    {"2001", "", "", 2001, "CAFÉ SOLÚVEL", "21.90", 1, true},
    {"AB'1", "", "", 0, "BISCOITO AB", "3.33", 4, false},
};

// ids runs parallel to kCatalogo, so ids[0] is the coffee 1001 and ids[4] the inactive 2001;
// inserting a row in the middle of the catalogue shifts what the tests select. The list is held by
// pointer so that a test can drop it and build another one under a different user.
class ProdutosLista : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A failed assertion or a skip in the base SetUp only leaves that function, so without
        // this check the inserts below would still run.
        if (HasFatalFailure() || IsSkipped()) return;
        for (const Item &i : kCatalogo)
            ids.push_back(cadastra(i));
        lista = std::make_unique<TfbProdutos>();
        // Applies the rights of the user logged in to the controls; the cost-right test sees this
        // same call turn off a view that was already checked.
        lista->AtualizaDireitos();
    }
    void TearDown() override {
        // Replaced before the list is destroyed, so that a message raised on the way out gets Ok
        // and not the Yes that respondeSim may have left in place.
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            programa.mensagens << r.text;
            return widgets::MessageAnswer::Ok;
        });
        // The list has to go before the base class takes the store down, as it was built on that
        // store.
        lista.reset();
        LojaAberta::TearDown();
    }
    // Writes one catalogue row through the Table class and returns the ID read back from the field
    // after the post. The numeric code comes from the item and is not derived here: 00555 is given
    // 555, while ABC and AB'1 are given 0.
    std::int64_t cadastra(const Item &i) {
        db::Table t(*db, QStringLiteral("Produto"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("Codigo")).setString(QString::fromUtf8(i.codigo));
        t.field(QStringLiteral("Codigo2")).setString(QString::fromUtf8(i.codigo2));
        t.field(QStringLiteral("EanGtin")).setString(QString::fromUtf8(i.ean));
        t.field(QStringLiteral("CodigoNum")).setInt64(i.codigoNum);
        t.field(QStringLiteral("Descricao")).setString(QString::fromUtf8(i.descricao));
        t.field(QStringLiteral("UID")).setGuid(Guid::create());
        // Prices travel as decimal text, so that 12.37 reaches the money type without passing
        // through a binary fraction.
        t.field(QStringLiteral("Preco")).setCurrency(Currency::fromString(QString::fromLatin1(i.preco)));
        // One cost for the whole catalogue keeps the cost footer easy to work out: 5.5 units cost
        // 7.535.
        t.field(QStringLiteral("CustoUnitario")).setCurrency(Currency::fromString(QStringLiteral("1.37")));
        t.field(QStringLiteral("EstoqueAtual")).setDouble(i.estoque);
        t.field(QStringLiteral("Inativo")).setBool(i.inativo);
        t.field(QStringLiteral("NaoControlaEstoque")).setBool(false);
        t.post();
        // Read after the post, when the row has been written and its ID is known.
        return t.field(QStringLiteral("ID")).asInt64();
    }
    // The codes the grid shows, in its order.
    QStringList codigos() const {
        const widgets::GridSnapshot &s = lista->gridProdutos->model()->snapshot();
        const int c = s.fieldIndex(QStringLiteral("Codigo"));
        QStringList out;
        // orderedRows gives data row numbers in display order; counting from 0 to the row count
        // would give the snapshot's own order instead.
        for (int r : lista->gridProdutos->model()->orderedRows())
            out << s.value(r, c).toString();
        return out;
    }
    // Runs the search itself after setting the text, so the caller can read the grid on its next
    // line.
    void busca(const QString &texto) {
        lista->edBusca->setText(texto);
        lista->Busca();
    }
    // The footer's sum of a money column, as money.
    Currency rodape(const QString &coluna) const {
        const widgets::GridModel &m = *lista->gridProdutos->model();
        // The footer carries the raw integer of the money type. Reading it as such, and not as a
        // double, lets the tests compare sums such as 49.585 for equality.
        return Currency::fromRaw(m.footerValue(m.columnIndex(coluna)).value.toLongLong());
    }
    // Whether the grid shows the product.
    bool mostra(std::int64_t id) const {
        const widgets::GridSnapshot &s = lista->gridProdutos->model()->snapshot();
        const int c = s.fieldIndex(QStringLiteral("ID"));
        for (int r = 0; r < s.rowCount(); ++r)
            if (s.value(r, c).toLongLong() == id) return true;
        return false;
    }
    // Makes the product the current row, which the delete and inactivate buttons then act on. A
    // product that is not listed adds a failure but does not stop the test, so the current row
    // stays whatever it was before.
    void seleciona(std::int64_t id) {
        const widgets::GridSnapshot &s = lista->gridProdutos->model()->snapshot();
        const int c = s.fieldIndex(QStringLiteral("ID"));
        for (int r = 0; r < s.rowCount(); ++r)
            if (s.value(r, c).toLongLong() == id) return lista->gridProdutos->setCurrentDataRow(r);
        ADD_FAILURE() << "product " << id << " not listed";
    }
    // Answers Yes to message boxes until TearDown installs its own answer, and records the texts
    // so that a test can compare the last one.
    void respondeSim() {
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            programa.mensagens << r.text;
            return widgets::MessageAnswer::Yes;
        });
    }
    // Inserted by plain SQL and not through a posted sale, so that a test is free to choose the
    // movement type and the cancelled flag.
    void movimento(std::int64_t produto, int tipo, bool cancelado) {
        executa(
            QStringLiteral("insert into MovEst (Produto, TipoTran, Cancelado, Quant) values (:p, :t, :c, 1)"),
            {{"p", Variant(produto)}, {"t", Variant(tipo)}, {"c", Variant(cancelado)}});
    }

    std::vector<std::int64_t> ids;
    std::unique_ptr<TfbProdutos> lista;
};

TEST_P(ProdutosLista, TypedTextFindsByCodeExtraCodeEanNumberOrWord) {
    struct Caso {
        const char *texto;
        bool avancada;
        bool inativos;
        QStringList esperado;
    } casos[] = {
        {"100", true, false, {"1001", "1002"}}, // code prefix
        {"778", true, false, {"1002"}},         // extra code, no code starts with it
        {"78910", true, false, {"ABC"}},        // EAN prefix
        {"555", true, false, {"00555"}},        // numeric code only
        {"cafe", true, false, {"1001"}},        // a word without its accent; the inactive one hidden
        {"cafe", true, true, {"2001", "1001"}}, // inactive ones shown
        {"torr", true, false, {"1001"}},        // a word in the middle
        {"açú", true, false, {"1002"}},         // accents as typed
        {"AB'1", true, false, {"AB'1"}},        // a quote is plain text
        {"LEITE", false, false, {"ABC"}},       // description prefix without the word index
        {"INTEGRAL", false, false, {}},         // ... which has no middle words
        {"%", true, false, {}},                 // no wildcard
        {"  ", true, false, {"1002", "AB'1", "1001", "00555", "ABC"}}, // all active, by description
    };
    for (const Caso &c : casos) {
        // Both switches keep their state between searches, so every case sets them again and does
        // not depend on the one before it.
        lista->cmBuscaAvancada->setChecked(c.avancada);
        lista->cmInativos->setChecked(c.inativos);
        busca(QString::fromUtf8(c.texto));
        QStringList obtido = codigos();
        // A typed text is compared as a set, since only the products found matter. Blank text
        // lists the active products, and there the order is part of the result: açúcar, biscoito,
        // café, feijão, leite gives 1002, AB'1, 1001, 00555, ABC.
        if (QString::fromUtf8(c.texto).trimmed().isEmpty()) {
            EXPECT_EQ(obtido, c.esperado) << c.texto;
        } else {
            QStringList a = obtido, b = c.esperado;
            a.sort();
            b.sort();
            EXPECT_EQ(a, b) << c.texto;
        }
    }
    // An empty text with inactive products hidden keeps them out by the table's filter.
    lista->cmInativos->setChecked(false);
    busca(QString());
    // The whole list runs over the description index with no range left from an earlier prefix
    // search, so hiding the inactive products rests on the filter alone.
    EXPECT_EQ(lista->Tab()->indexName(), QStringLiteral("IDescricao"));
    EXPECT_FALSE(lista->Tab()->hasRange());
    EXPECT_TRUE(lista->Tab()->filtered());
    // This is 2001, the inactive coffee.
    EXPECT_FALSE(mostra(ids[4]));
}

// The minimum is set one above the stock for three products: 3.5 against 2.5, 11 against 10 and 2
// against 1. The third is inactive, which shows that the low-stock view narrows the list without
// bringing hidden products back.
TEST_P(ProdutosLista, ViewsNarrowAndTheFooterSumsTheRowsShown) {
    // Below their minimum: the database derives AbaixoMin from the stock and the limit.
    executa(QStringLiteral(
        "update Produto set EstoqueMin = EstoqueAtual + 1 where Codigo in ('1002', 'ABC', '2001')"));
    lista->cmFinanceiro->setChecked(true);
    lista->FiltraDados();
    // The sums below are read from this footer, so there is no point in going on when it is not
    // shown.
    ASSERT_TRUE(lista->gridProdutos->footerVisible());

    // The prefix leaves 1001 and 1002, that is 3 and 2.5 units; the footer has to follow the rows
    // found and not the whole catalogue.
    busca(QStringLiteral("100"));
    // 12.37 × 3 + 4.99 × 2.5, exact to the cent's hundredth.
    EXPECT_EQ(rodape(QStringLiteral("PrecoTotal")), Currency::fromString(QStringLiteral("49.585")));
    // 1.37 × 5.5 units.
    EXPECT_EQ(rodape(QStringLiteral("CustoTotal")), Currency::fromString(QStringLiteral("7.535")));

    // Cleared so that the view alone decides which rows remain.
    lista->edBusca->clear();
    lista->cmPoucoEstoque->setChecked(true);
    lista->FiltraDados();
    EXPECT_EQ(lista->NomeVista(), QStringLiteral("Estoque abaixo do mínimo"));
    QStringList abaixo = codigos();
    abaixo.sort();
    EXPECT_EQ(abaixo, (QStringList{"1002", "ABC"})) << "the inactive one stays hidden";
    // 4.99 × 2.5 is 12.475 and 5.15 × 10 is 51.50; the stock footer below adds the same two rows,
    // 2.5 + 10.
    EXPECT_EQ(rodape(QStringLiteral("PrecoTotal")), Currency::fromString(QStringLiteral("63.975")));
    const widgets::GridModel &m = *lista->gridProdutos->model();
    EXPECT_DOUBLE_EQ(m.footerValue(m.columnIndex(QStringLiteral("EstoqueAtual"))).value.toDouble(), 12.5);

    // Typing switches back to every product.
    busca(QStringLiteral("LEITE"));
    EXPECT_TRUE(lista->cmTodos->isChecked());
    EXPECT_EQ(lista->cmExibir->text(), QStringLiteral("Exibir: Todos produtos"));
}

TEST_P(ProdutosLista, WithoutTheCostRightTheFinancialViewIsOff) {
    TqzUsuario u;
    u.SetUsername(QStringLiteral("caixa"));
    u.SetNome(QStringLiteral("Caixa"));
    // Rights are stored as text, one number per line with S or N; this user is given 13 and
    // refused 14 and 30.
    u.SetDireitos(QStringLiteral("13=S\r\n14=N\r\n30=N\r\n"));
    // Saved before the login below, which looks the user up by this name.
    dados->CM().SalvaAlteracoesObj(u, true);
    // The list built under the first user is dropped before the login changes, and a new one is
    // built under the new user.
    lista.reset();
    entraNaLojaComo(dados, QStringLiteral("caixa"));
    lista = std::make_unique<TfbProdutos>();
    // Checked beforehand, so that the test proves the rights call unchecks an active view and does
    // not merely disable its control.
    lista->cmFinanceiro->setChecked(true);
    lista->AtualizaDireitos();
    EXPECT_FALSE(lista->cmFinanceiro->isEnabled());
    EXPECT_FALSE(lista->cmFinanceiro->isChecked());
    EXPECT_FALSE(lista->gridProdutos->footerVisible());
    EXPECT_FALSE(lista->cmApagar->isEnabled()) << "no right 14";
}

// The options button opens the product options, the scale page among them.
TEST_P(ProdutosLista, TheOptionsButtonOpensTheProductOptions) {
    QString titulo;
    std::size_t paginas = 0;
    // The driver stands in for the person at the dialog: it notes the title and the page count,
    // then rejects so that the click returns. The count stays 0 if some other kind of dialog
    // opens.
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        titulo = d.windowTitle();
        if (auto *o = qobject_cast<TFrmOpcoes *>(&d)) paginas = o->Frms().size();
        d.reject();
    });
    lista->cmCfg->click();
    // The driver holds references to this test's locals, so it must not stay installed after the
    // test ends.
    widgets::BaseDialog::setDriver({});
    EXPECT_EQ(titulo, QStringLiteral("Opções para Produtos"));
    EXPECT_EQ(paginas, 5u);
}

// Both ids[0] and ids[1] have a movement of type 6, so the cancelled type 4 row is what separates
// the refused product from the one that may go. Types 7 and 16 on ids[0] must not block it either.
TEST_P(ProdutosLista, DeleteOnlyWithoutSalesOrKitsAndRecordsIt) {
    const std::int64_t ajustado = ids[0], vendido = ids[1], componente = ids[2];
    movimento(ajustado, 6, false);
    movimento(ajustado, 7, true);
    movimento(ajustado, 16, false);
    movimento(vendido, 6, false);
    movimento(vendido, 4, true); // a cancelled sale blocks it too
    // Kit items join products by UID, not by ID, so the insert looks both up. Only the child,
    // ids[2], is tried for deletion below.
    executa(QStringLiteral("insert into ItensCombo (ProdutoPai, ProdutoFilho, Qtd) "
                           "select a.UID, b.UID, 1 from Produto a, Produto b where a.ID = :a and b.ID = :b"),
            {{"a", Variant(ids[3])}, {"b", Variant(componente)}});
    // This supplier link and the expiry lot after it belong to the product that gets deleted, and
    // both must disappear with it.
    executa(QStringLiteral("insert into ProdFor (Produto, Pos) values (:p, 1)"), {{"p", Variant(ajustado)}});
    executa(QStringLiteral("insert into ProdutoValidade (ProdUID, Validade) "
                           "select UID, 50000 from Produto where ID = :p"),
            {{"p", Variant(ajustado)}});
    respondeSim();
    lista->FiltraDados();

    struct Caso {
        std::int64_t id;
        QString mensagem; // empty: deleted
    } casos[] = {
        {vendido,
         QStringLiteral("Este produto não pode ser excluído porque ele faz parte de transações antigas.\r"
                        "Você pode apenas inativar produtos com transações.")},
        {componente,
         QStringLiteral("Este produto não pode ser excluído porque ele faz parte de um Kit / Combo.\r"
                        "Você pode apenas inativar esse produto.")},
        {ajustado, QString()},
    };
    for (const Caso &c : casos) {
        // Emptied so that the last message compared below was raised by this case and not by an
        // earlier one.
        programa.mensagens.clear();
        seleciona(c.id);
        lista->cmApagar->click();
        // Asked from the database, because a row missing from the grid would not prove that it was
        // deleted.
        const std::int64_t resta =
            conta(QStringLiteral("select count(*) from Produto where ID = :i"), {{"i", Variant(c.id)}});
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(resta, 0);
            EXPECT_FALSE(mostra(c.id));
        } else {
            EXPECT_EQ(resta, 1);
            // Fatal on purpose: taking the last element of an empty list is not allowed.
            ASSERT_FALSE(programa.mensagens.isEmpty());
            EXPECT_EQ(programa.mensagens.last(), c.mensagem);
        }
    }
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from ProdFor where Produto = :p"), {{"p", Variant(ajustado)}}),
        0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ProdutoValidade")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ItensCombo")), 1) << "the other kit's item stays";
    auto q = consulta(*db, QStringLiteral("select ID_Ref, TableOrigem, Descricao, RemovidoPor, Data, UID_Ref "
                                          "from RegistrosRemovidos"));
    // One record for three attempts: the two refused deletions must leave no trace here.
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(0).asInt64(), ajustado);
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("Produtos"));
    EXPECT_EQ(q.field(2).asString(), QStringLiteral("CAFÉ TORRADO 500G"));
    EXPECT_EQ(q.field(3).asString(), QStringLiteral("admin"));
    EXPECT_FALSE(q.field(4).isNull());
    EXPECT_FALSE(q.field(5).isNull());
}

// One button does both directions, so the loop clicks it twice: the first round stores true, the
// second false. The two supplier links must take the product's state in both rounds.
TEST_P(ProdutosLista, InactivatingCarriesTheSupplierLinks) {
    const std::int64_t p = ids[3];
    executa(QStringLiteral("insert into ProdFor (Produto, Pos, Inativo) values (:p, 1, :f), (:p, 2, :f)"),
            {{"p", Variant(p)}, {"f", Variant(false)}});
    // With inactive products hidden, the row would leave the grid after the first click and could
    // not be selected again.
    lista->cmInativos->setChecked(true);
    lista->FiltraDados();
    for (bool esperado : {true, false}) {
        seleciona(p);
        lista->cmInativar->click();
        EXPECT_EQ(
            valor(QStringLiteral("select Inativo from Produto where ID = :p"), {{"p", Variant(p)}}).toBool(),
            esperado);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ProdFor where Produto = :p and Inativo = :s"),
                        {{"p", Variant(p)}, {"s", Variant(esperado)}}),
                  2);
        // The caption is read with the product's row current again, and it names the next action,
        // the opposite of what has just been stored.
        seleciona(p);
        EXPECT_EQ(lista->cmInativar->text(),
                  esperado ? QStringLiteral("Reativar Produto") : QStringLiteral("Inativar Produto"));
    }
}

// The products tab as the main window hosts it: the list is its first page, and the sales' table event
// reaches the list through the main data module's slot.
TEST_P(ProdutosLista, ContainerShowsTheStockASaleLeft) {
    RegistraProdutos();
    abreCaixa();
    const std::int64_t p = produto(QStringLiteral("PÃO DE FORMA"), false);
    // Gives the new product a stock of 10, the figure the grid must show before the sale.
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(p), 0, 10));
    TfbProdEst container;
    container.AtualizaDireitos();
    TfbProdutos *l = container.Lista();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(container.FM->FormAtivo(), l);
    // The list, the stock transactions, the rejected documents, the expiry lots and the inventories; the
    // supplier and tax tabs of screens not in this program are left out.
    EXPECT_EQ(container.Paginas->count(), 5);
    // Unlike busca, this only sets the text, so the change of text itself has to start the search.
    // The typed word has no tilde and still finds PÃO.
    l->edBusca->setText(QStringLiteral("pao"));
    // With a single row found, currentValue below can only refer to this product.
    ASSERT_EQ(l->gridProdutos->model()->snapshot().rowCount(), 1);
    EXPECT_DOUBLE_EQ(l->gridProdutos->currentValue(QStringLiteral("EstoqueAtual")).toDouble(), 10);

    // 2.5 × 5.15 is 12.875, and the cash payment matches it exactly; the stock should go from 10
    // to 7.5.
    auto me = makeSale({{p, 2.5, Currency::fromString(QStringLiteral("5.15"))}},
                       {{EspecieDinheiro, Currency::fromString(QStringLiteral("12.875"))}});
    dados->CM().SalvaMovEst(*me);
    ASSERT_TRUE(GanchosDados().RefreshTranProdEst);
    // Called by hand with the container, in place of the event that follows a sale; the grid must
    // show the new stock without another search.
    GanchosDados().RefreshTranProdEst(container);
    EXPECT_DOUBLE_EQ(l->gridProdutos->currentValue(QStringLiteral("EstoqueAtual")).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("select EstoqueAtual from Produto where ID = :p"), {{"p", Variant(p)}})
            .toDouble(),
        7.5);
    // The hook is kept outside the fixture, so it is cleared for the tests that follow.
    GanchosDados().RefreshTranProdEst = nullptr;
}

TEST_P(ProdutosLista, ExpiryDateMustLieAfterToday) {
    const QString uid =
        valor(QStringLiteral("select UID from Produto where ID = :p"), {{"p", Variant(ids[0])}}).toString();
    TfrmProdutosIncVal f;
    f.Prepara(uid, QString());
    EXPECT_EQ(f.lbProduto->text(), QStringLiteral("Produto não encontrado"));
    // Today is the boundary: it is refused and writes nothing, while tomorrow is the first date
    // accepted.
    f.edValidade->setDate(QDate::currentDate());
    EXPECT_FALSE(f.Grava());
    EXPECT_EQ(programa.mensagens.last(), QStringLiteral("A data informada deve ser maior que a data atual."));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ProdutoValidade")), 0);
    f.edValidade->setDate(QDate::currentDate().addDays(1));
    EXPECT_TRUE(f.Grava());
    auto q = consulta(*db, QStringLiteral("select ProdUID, Validade, Baixado from ProdutoValidade"));
    ASSERT_EQ(q.recordCount(), 1);
    // Compared as parsed values, so that the way the UID is written as text does not matter.
    EXPECT_EQ(Guid::parse(q.field(0).asString()), Guid::parse(uid));
    EXPECT_EQ(q.field(1).asDateTime().date(), QDate::currentDate().addDays(1));
    EXPECT_FALSE(q.field(2).asBool());
}

TEST_P(ProdutosLista, PickerConfirmsTheProductOrNoneAndListsOneCodeExactly) {
    // A second product with the quoted code, inactive, and a kit.
    const std::int64_t repetido = cadastra({"AB'1", "", "", 0, "BISCOITO AB VELHO", "3.10", 0, true});
    cadastra({"AB'10", "", "", 0, "BISCOITO AB GRANDE", "6.10", 0, false});
    executa(QStringLiteral("update Produto set Combo = :s where Codigo = '1001'"), {{"s", Variant(true)}});
    // Accepts at once without touching the picker, so the result comes from what was preselected.
    widgets::BaseDialog::setDriver([](widgets::BaseDialog &d) { d.accept(); });

    TFrmProdPesq2 *f = TFrmProdPesq2List::GetFrm();
    // The argument works both ways: it carries the preselected product in and the chosen one out.
    std::uint32_t id = std::uint32_t(ids[0]);
    EXPECT_TRUE(f->Pesquisar(id));
    EXPECT_EQ(id, std::uint32_t(ids[0])) << "the preselected product stays chosen";
    id = 999999; // no such product: the box stays empty
    EXPECT_TRUE(f->Pesquisar(id));
    EXPECT_EQ(id, 0u) << "an empty box chooses nothing";

    id = 0;
    ASSERT_TRUE(f->PesquisarItemRepetido(id, QStringLiteral("AB'1")));
    // Already in ascending order, because the second product was inserted later; the listed IDs
    // are sorted to match, since their order is not under test.
    std::vector<std::uint32_t> esperado{std::uint32_t(ids[5]), std::uint32_t(repetido)};
    std::vector<std::uint32_t> listados = f->Listados();
    std::sort(listados.begin(), listados.end());
    EXPECT_EQ(listados, esperado);

    // Kits are left out only while asked to, also by a pooled picker taken again.
    f->Prepara(0, QStringLiteral(
                      "((Inativo = False) or (Inativo is Null)) and ((Combo = False) or (Combo is Null))"));
    f->edBusca->setText(QStringLiteral("100"));
    f->procurar();
    // 1001 was turned into a kit above, so of the two codes starting with 100 only 1002 is left.
    EXPECT_EQ(f->Listados(), std::vector<std::uint32_t>{std::uint32_t(ids[1])});
    TFrmProdPesq2List::ReleaseFrm(f);
    TFrmProdPesq2 *g = TFrmProdPesq2List::GetFrm();
    EXPECT_EQ(g, f) << "the pool hands the same picker back";
    id = 0;
    // Taken without a filter this time. Since it is the same object as before, a leftover
    // condition would still hide the kit and give one row where two are expected.
    g->Pesquisar(id);
    g->edBusca->setText(QStringLiteral("100"));
    g->procurar();
    EXPECT_EQ(g->BuscaPor(), TFrmProdPesq2::mCodigo);
    EXPECT_EQ(g->Listados().size(), 2u);
    TFrmProdPesq2List::ReleaseFrm(g);
    // The picker is handed back before the pool is cleared, so that none is carried over into the
    // next test's store.
    TFrmProdPesq2List::Limpa();
    widgets::BaseDialog::setDriver({});
}

TEST_P(ProdutosLista, AKitSharesATypedTotalOverItsComponents) {
    // Builds a component the way the form expects it: linked by UID, with a total equal to unit
    // price × quantity.
    const auto componente = [&](std::int64_t id, double qtd, const char *unitario) {
        TItemCombo i;
        i.Filho = Guid::parse(
            valor(QStringLiteral("select UID from Produto where ID = :p"), {{"p", Variant(id)}}).toString());
        i.Qtd = qtd;
        i.Unitario = Currency::fromString(QString::fromLatin1(unitario));
        i.Total = i.Unitario * qtd;
        return i;
    };
    // Declared before the form that works on it, so it is destroyed after the form.
    db::Table tab(dados->Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
    tab.open();
    TFrmProduto f;
    f.Novo(tab, false);
    // Automatic numbering has to be off for the typed code to stay; the queries below find the kit
    // by KIT1.
    f.cbCodigoAuto->setChecked(false);
    f.edCodigo->setText(QStringLiteral("KIT1"));
    f.edDescricao->setText(QStringLiteral("Cesta café da manhã"));
    // A click, not setChecked, so that a handler tied to the click runs too. A kit keeps no stock
    // of its own and takes its price from the components, hence the two checks that follow.
    f.cbCombo->click();
    EXPECT_TRUE(f.cbNaoControlaEstoque->isChecked());
    EXPECT_FALSE(f.edPreco->isEnabled());

    TfrmCombo &k = *f.FCombo;
    EXPECT_THROW(k.Rateia(Currency::fromString(QStringLiteral("15.00"))), EVeltrin) << "nothing to share yet";
    k.Adiciona(componente(ids[0], 2, "5.00"));
    k.Adiciona(componente(ids[1], 1, "10.00"));
    // 2 × 5.00 + 1 × 10.00; the price box follows the total as components are added.
    EXPECT_EQ(k.FTotal, Currency::fromString(QStringLiteral("20.00")));
    EXPECT_EQ(f.edPreco->text(), QStringLiteral("20,00"));
    try {
        // Refused because the product is already in the kit, although the quantity differs.
        k.Adiciona(componente(ids[0], 1, "5.00"));
        ADD_FAILURE() << "the same component twice";
    } catch (const EVeltrin &e) {
        EXPECT_STREQ(e.what(), "O produto informado já existe no Kit / Combo");
    }
    // 15 of 20 scales the prices by 0.75: 5.00 becomes 3.75 and 10.00 becomes 7.50, so the two
    // lines total 7.50 each and add up to 15.00 again.
    k.Rateia(Currency::fromString(QStringLiteral("15.00")));
    EXPECT_EQ(f.edPreco->text(), QStringLiteral("15,00"));
    ASSERT_TRUE(f.Grava()) << programa.mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(programa.mensagens.contains(QStringLiteral(
        "O Kit/Combo teve o valor total dos itens alterado, o valor impresso pode não representar o "
        "cálculo real do cadastro.")));

    // Ordered by component code, so that the rows arrive in the order of the expected table below.
    auto q = consulta(*db, QStringLiteral("select p.Codigo, i.Qtd, i.Unitario, i.Total, i.TotalRateio "
                                          "from ItensCombo i join Produto p on p.UID = i.ProdutoFilho "
                                          "join Produto k on k.UID = i.ProdutoPai where k.Codigo = 'KIT1' "
                                          "order by p.Codigo"));
    ASSERT_EQ(q.recordCount(), 2);
    const struct {
        const char *codigo, *unitario, *total;
    } esperado[] = {{"1001", "3.75", "7.50"}, {"1002", "7.50", "7.50"}};
    for (const auto &e : esperado) {
        EXPECT_EQ(q.field(0).asString(), QString::fromLatin1(e.codigo));
        // Money columns hold the raw integer of the money type, so they are read without going
        // through a double.
        EXPECT_EQ(Currency::fromRaw(q.field(2).asInt64()),
                  Currency::fromString(QString::fromLatin1(e.unitario)));
        EXPECT_EQ(Currency::fromRaw(q.field(3).asInt64()),
                  Currency::fromString(QString::fromLatin1(e.total)));
        // After sharing, TotalRateio and Total hold the same amount.
        EXPECT_EQ(Currency::fromRaw(q.field(4).asInt64()),
                  Currency::fromString(QString::fromLatin1(e.total)));
        q.next();
    }
    // The product's own price is the shared total, not the 20.00 that the components added up to.
    EXPECT_EQ(moeda(QStringLiteral("select Preco from Produto where Codigo = 'KIT1'")),
              Currency::fromString(QStringLiteral("15.00")));
    EXPECT_TRUE(valor(QStringLiteral("select Combo from Produto where Codigo = 'KIT1'")).toBool());
}

TEST_P(ProdutosLista, AKitComponentNeedsAProductAndAQuantityAboveZero) {
    TfrmComboInc d;
    EXPECT_THROW(d.Confirma(), EVeltrin) << "no product";
    // Choosing the product also fills in its unit price, 5.15 for ids[2].
    d.DefineProduto(std::uint32_t(ids[2]));
    EXPECT_EQ(d.edUnitario->text(), QStringLiteral("5,15"));
    // Zero, a negative number, text and an empty box are refused alike, by an exception and not by
    // a false result.
    for (const char *qtd : {"0", "-1", "abc", ""}) {
        d.edQtd->setText(QString::fromLatin1(qtd));
        EXPECT_THROW(d.Confirma(), EVeltrin) << qtd;
    }
    d.edQtd->setText(QStringLiteral("2,5"));
    d.Recalcula();
    // 5.15 × 2.5 is 12.875, which the box shows rounded to two decimals.
    EXPECT_EQ(d.edTotal->text(), QStringLiteral("12,88"));
    EXPECT_TRUE(d.Confirma());
}

TEST_P(ProdutosLista, DepartmentNumbersAreUniqueAndFitTheScaleFile) {
    // Number 5 has to exist before the cases run, as the first of them tries to register it again.
    TFrmDepartamentoInc novo;
    novo.Prepara(0);
    novo.edDepartamento->setText(QStringLiteral("5"));
    novo.edDescricao->setText(QStringLiteral("Padaria"));
    ASSERT_TRUE(novo.Grava());
    // The editor is opened by record ID, not by department number, so the ID is looked up here.
    const std::uint32_t padaria =
        std::uint32_t(conta(QStringLiteral("select ID from Departamento where Departamento = 5")));

    struct Caso {
        std::uint32_t id; // 0: a new department
        const char *numero;
        QString erro; // empty: written
    } casos[] = {
        {0, "5", QStringLiteral("Departamento já cadastrado")},
        {0, "0", QStringLiteral("O número do departamento deve estar entre 1 e 99.")},
        {0, "100", QStringLiteral("O número do departamento deve estar entre 1 e 99.")},
        {padaria, "5", QString()}, // keeps its own number
        {0, "7", QString()},
    };
    for (const Caso &c : casos) {
        // A fresh form per case, so that nothing typed or refused earlier carries over.
        TFrmDepartamentoInc f;
        f.Prepara(c.id);
        f.edDepartamento->setText(QString::fromLatin1(c.numero));
        f.edDescricao->setText(QStringLiteral("Açougue"));
        if (c.erro.isEmpty()) {
            EXPECT_TRUE(f.Grava()) << c.numero;
        } else {
            try {
                f.Grava();
                // Reached only when the save raised nothing; without it a wrongly accepted number
                // would pass unnoticed.
                ADD_FAILURE() << c.numero;
            } catch (const EVeltrin &e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), c.erro);
            }
        }
    }
    // Two rows remain: number 5, edited in place by the fourth case, and 7. The refused cases
    // wrote nothing.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Departamento")), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Departamento where Departamento = 5")), 1);

    // The picker on the number chosen before, and on an empty answer.
    widgets::BaseDialog::setDriver([](widgets::BaseDialog &d) { d.accept(); });
    TfrmDepartamentos *p = TFrmDepartamentosPesqList::GetFrm();
    // Stored by the last case above; the argument is the department number, not the record ID, and
    // accepting the dialog must hand it back unchanged.
    std::uint16_t n = 7;
    EXPECT_TRUE(p->Pesquisar(n));
    EXPECT_EQ(n, 7);
    TFrmDepartamentosPesqList::ReleaseFrm(p);
    TFrmDepartamentosPesqList::Limpa();
    widgets::BaseDialog::setDriver({});
}

// "Mostrar Observações" shows each product's note with the list and is kept for the next start.
TEST_P(ProdutosLista, TheNotesSwitchShowsTheNoteAndIsKept) {
    // Written first, so that the test does not depend on a value left over from an earlier run.
    IniLocal().setValue(QStringLiteral("fbProdutos.btnObs.Down"), QStringLiteral("1"));
    // The note has four lines, one more than the preview shows, so that the cut can be seen.
    executa(QStringLiteral("UPDATE Produto SET Obs = :o WHERE ID = :i"),
            {{"o", Variant(QStringLiteral("Moagem média\nvalidade 12 meses\nguardar seco\nlote A"))},
             {"i", Variant(ids[0])}});
    // The note's lines under the product's row (at most three), none under a product without a note.
    const auto notas = [this](TfbProdutos &f) {
        // Reloads the given form, then walks the rows as shown and collects, for those with a
        // preview, the product's ID followed by its lines. The preview is asked by display row but
        // the ID is read by data row, so dataRowOf has to translate between them.
        f.FiltraDados();
        QStringList out;
        widgets::DataGrid &g = *f.gridProdutos;
        const int id = g.model()->snapshot().fieldIndex(QStringLiteral("ID"));
        for (int r = 0; r < g.model()->rowCount(); ++r) {
            const QModelIndex i = g.model()->index(r, 0);
            const QStringList l = g.tableView()->previewLines(i);
            if (!l.isEmpty()) out << g.model()->snapshot().value(g.model()->dataRowOf(i), id).toString() << l;
        }
        return out;
    };
    // The third line ends in dots because a fourth one was cut off.
    const QStringList comNota{QString::number(ids[0]), QString::fromUtf8("Moagem média"),
                              QStringLiteral("validade 12 meses"), QStringLiteral("guardar seco...")};
    {
        // The fixture's list was built before the setting was written, so a new form is needed to
        // see it. The block destroys that form before the switch is changed below.
        TfbProdutos outra;
        EXPECT_TRUE(outra.cmMostrarObs->isChecked()) << "on unless switched off";
        EXPECT_EQ(notas(outra), comNota);
        EXPECT_EQ(outra.gridProdutos->columnIndex(QStringLiteral("Obs")), -1) << "a preview, not a column";
    }
    // Put in a known state first: trigger flips the switch, so starting from checked it must end
    // up off.
    lista->cmMostrarObs->setChecked(true);
    lista->cmMostrarObs->trigger();
    EXPECT_FALSE(lista->gridProdutos->previewVisible());
    EXPECT_EQ(notas(*lista), QStringList());
    EXPECT_EQ(IniLocal().value(QStringLiteral("fbProdutos.btnObs.Down")), QStringLiteral("0"));
    // Built after the switch was turned off, so it has to start from the stored 0.
    TfbProdutos nova;
    EXPECT_FALSE(nova.cmMostrarObs->isChecked());
    EXPECT_EQ(notas(nova), QStringList());
    // The setting is kept in the local ini and not in the test's database, so it is emptied for
    // later tests.
    IniLocal().setValue(QStringLiteral("fbProdutos.btnObs.Down"), QString());
}

// The customer-and-product choice: customers that are no suppliers in name order (the first of two equal
// names), products by description; choosing one locks the other out.
TEST_P(ProdutosLista, SelectingACustomerOrAProductNarrowsToItsId) {
    // Inserted out of name order and with one name twice, so that both the sorting and the merging
    // of equal names show in the box.
    for (const char *nome : {"Maria Souza", "Ana Lima", "Maria Souza"})
        executa(QStringLiteral("INSERT INTO Cliente (Nome, Fornecedor) VALUES (:n, :f)"),
                {{"n", Variant(QString::fromLatin1(nome))}, {"f", Variant(false)}});
    executa(QStringLiteral("INSERT INTO Cliente (Nome, Fornecedor) VALUES (:n, :f)"),
            {{"n", Variant(QStringLiteral("Distribuidora Sul"))}, {"f", Variant(true)}});
    // The box shows the name once, and it must stand for the lower of the two IDs.
    const std::int64_t maria = valor(QStringLiteral("SELECT min(ID) FROM Cliente WHERE Nome = :n"),
                                     {{"n", Variant(QStringLiteral("Maria Souza"))}})
                                   .toInt64();
    QStringList clientes;
    // Both start at -1, so a 0 for the side not chosen proves that the call wrote it.
    std::int64_t cli = -1, prod = -1;
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        auto *f = qobject_cast<TfrmSelCliProd *>(&d);
        ASSERT_NE(f, nullptr);
        // Starts at 1 because item 0 is the empty choice; selecting it below unlocks the product
        // box again.
        for (int i = 1; i < f->cbCliente->count(); ++i)
            clientes << f->cbCliente->itemText(i);
        f->cbCliente->setCurrentIndex(f->cbCliente->findText(QStringLiteral("Maria Souza")));
        EXPECT_FALSE(f->cbProduto->isEnabled());
        f->cbCliente->setCurrentIndex(0);
        EXPECT_TRUE(f->cbProduto->isEnabled());
        f->cbCliente->setCurrentIndex(f->cbCliente->findText(QStringLiteral("Maria Souza")));
        // F2 confirms from the keyboard; the second run confirms with the button instead.
        QTest::keyClick(f->cbCliente, Qt::Key_F2);
    });
    EXPECT_TRUE(TfrmSelCliProd::obtemDados(cli, prod));
    EXPECT_EQ(clientes, (QStringList{QStringLiteral("Ana Lima"), QStringLiteral("Maria Souza")}));
    EXPECT_EQ(cli, maria);
    EXPECT_EQ(prod, 0);
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        auto *f = qobject_cast<TfrmSelCliProd *>(&d);
        f->cbProduto->setCurrentIndex(f->cbProduto->findText(QStringLiteral("LEITE INTEGRAL")));
        EXPECT_FALSE(f->cbCliente->isEnabled());
        f->btnOk->click();
    });
    EXPECT_TRUE(TfrmSelCliProd::obtemDados(cli, prod));
    EXPECT_EQ(cli, 0);
    EXPECT_EQ(prod, ids[2]);
    widgets::BaseDialog::setDriver([](widgets::BaseDialog &d) { d.reject(); });
    // A rejected dialog must leave the caller's value as it was, so 7 has to survive the call.
    cli = prod = 7;
    EXPECT_FALSE(TfrmSelCliProd::obtemDados(cli, prod));
    EXPECT_EQ(cli, 7);
    widgets::BaseDialog::setDriver({});
}

// The stock limits panel: a value above 999999999 is kept at that, the values reach the owner only when
// typed, and its keys hand over to the owner.
TEST(ProdEstoque, LimitsAreCappedAndTypedChangesReachTheOwner) {
    TFrmProd_Estoque f;
    int mudancas = 0, proximo = 0, fechar = 0;
    f.FOnChange = [&] { ++mudancas; };
    f.FOnFocusNext = [&] { ++proximo; };
    f.FOnFechar = [&] { ++fechar; };
    // Loading the limits is not an edit, so the owner must not hear of a change yet.
    f.InitData(10, 50);
    EXPECT_EQ(mudancas, 0);
    EXPECT_EQ(f.Minimo(), 10);
    EXPECT_EQ(f.Maximo(), 50);
    f.show();
    struct Caso {
        const char *digitado;
        double maximo;
    };
    // The large number is capped whether typed with an exponent or in digits, the decimal comma
    // gives 12.5, and an empty box counts as 0.
    for (const Caso &c :
         {Caso{"1e12", 999999999}, Caso{"1000000000000", 999999999}, Caso{"12,5", 12.5}, Caso{"", 0}}) {
        // Key clicks add to the text already there, so each case starts from an empty box.
        f.edMax->clear();
        QTest::keyClicks(f.edMax, QString::fromLatin1(c.digitado));
        EXPECT_EQ(f.Maximo(), c.maximo) << c.digitado;
    }
    EXPECT_EQ(f.Minimo(), 10) << "the other box is left as it was";
    EXPECT_GT(mudancas, 0);
    f.FocusFirst();
    QTest::keyClick(f.edMin, Qt::Key_Return);
    // Under a platform that gives the test window no focus there is no focused widget at all, and
    // the check lets that pass.
    EXPECT_TRUE(f.edMax->hasFocus() || !QApplication::focusWidget());
    // Enter in the minimum box only moved on to the maximum, so leaving from here is the one time
    // the owner is asked for the next field; Escape asks it to close.
    QTest::keyClick(f.edMax, Qt::Key_Return);
    QTest::keyClick(f.edMax, Qt::Key_Escape);
    EXPECT_EQ(proximo, 1);
    EXPECT_EQ(fechar, 1);
}

// The products screen, as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(ProdutosLista, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // Limited to one backend, because both would write the same file name.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    executa(QStringLiteral("UPDATE Produto SET Obs = :o WHERE ID = :i"),
            {{"o", Variant(QStringLiteral("Moagem média, validade de 12 meses"))}, {"i", Variant(ids[0])}});
    lista->cmFinanceiro->setChecked(true);
    lista->cmInativos->setChecked(true);
    lista->MostraObs(true);
    lista->FiltraDados();
    lista->resize(1280, 600);
    lista->show();
    // Lets pending layout and paint events run before the widget is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(lista->grab().save(QDir(pasta).filePath(QStringLiteral("produtos-lista.png"))));
    lista->hide();
}

// Runs the fixture's tests once per backend; the stock limits test is a plain TEST and runs a
// single time.
INSTANTIATE_TEST_SUITE_P(Backends, ProdutosLista, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
