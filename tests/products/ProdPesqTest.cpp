// The product search popup over a real store: the order of its searches (codes, EAN, numeric code, words of
// the description, without case or accents), the kit and stock filters, hostile texts, and the quick
// registration with its right, written through the real store server.
#include <map>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "ShellSql.h"
#include "TestDatabases.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzUsuario.h"
#include "platform/core/Guid.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageTarget.h"
#include "platform/widgets/DataGrid.h"
#include "products/IPanProdPesq.h"
#include "products/qzaFrmProdPesq.h"
#include "shell/ListaForms.h"

namespace qz::test {
namespace {

// The panel side of the popup, recording what the popup asks of it.
class PanFalso : public IPanProdPesq {
public:
    std::uint32_t IDProd() const override { return id; }
    void SetIDProd(std::uint32_t aID) override { id = aID; }
    bool Popped() const override { return popped; }
    void SetPopped(bool aPopped) override { popped = aPopped; }
    // The tests do not look at this request or the next one, so both are accepted and forgotten.
    void UpdateProdEdit(bool) override {}
    void EnableTimerFocoProd(const QString &) override {}
    // Records the product that is set at the moment of the call, so the list tells both what was
    // sold and how many times.
    void _Lancar() override { lancados.push_back(id); }
    void EnterProd() override {}
    // Together with ProdTemFoco this presents a panel that has the focus and reacts to changes.
    bool IgnoreChange() const override { return false; }
    QString TextoProd() const override { return QString(); }
    bool ProdTemFoco() const override { return true; }

    std::uint32_t id = 0;
    // Starts true, as if the popup were open, so that a test can see the popup set it to false.
    bool popped = true;
    std::vector<std::uint32_t> lancados;
};

// Runs the popup against a store database with PanFalso in place of the sales panel. A test writes
// its products, calls abre to build the popup, sets the search text and then reads the grid or the
// popup's result fields. abre may be called repeatedly, and each call starts from a new popup.
class ProdPesq : public LojaAberta {
protected:
    void TearDown() override {
        // The configuration is global and outlives the fixture, so the switches that the tests
        // change are put back here, even when a test stops halfway.
        TqzConfig &c = ConfigGlobal();
        c.CodBarBal = false;
        c.CodBarBalIdent = QStringLiteral("2");
        c.QuickCad = true;
        // The popup was built on the store's database, so it goes before the base fixture takes
        // the store down.
        pesq.reset();
        LojaAberta::TearDown();
    }
    // Writes the row straight to the table, without the registration screen. The optional function
    // runs after the default fields and before the post, so it can add fields or replace the
    // default price of 9.90.
    std::uint32_t cadastra(const QString &codigo, const QString &descr,
                           const std::function<void(db::Table &)> &mais = {}) {
        db::Table t(*db, QStringLiteral("Produto"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("UID")).setGuid(Guid::create());
        t.field(QStringLiteral("Codigo")).setString(codigo);
        t.field(QStringLiteral("Descricao")).setString(descr);
        t.field(QStringLiteral("Preco")).setCurrency(Currency::fromString(QStringLiteral("9.90")));
        t.field(QStringLiteral("NaoControlaEstoque")).setBool(true);
        if (mais) mais(t);
        t.post();
        // Read after the post, once the row has its ID.
        return std::uint32_t(t.field(QStringLiteral("ID")).asInt64());
    }
    void abre(std::uint32_t tipo = ttVenda) {
        pesq = std::make_unique<TFrmProdPesq>(pan, dados->Db());
        // The transaction type is set before the kit filter is applied, because kits are listed
        // for a sale but not for the two transfer types.
        pesq->SetTipoTran(tipo);
        pesq->FiltraCombo();
    }
    // ProdutoAtual speaks only for the current row, so each row is made current in turn. The first
    // row is current again at the end, and an empty grid is left alone. The IDs come back in the
    // order shown, so comparisons also check the sorting.
    std::vector<std::uint32_t> lista() const {
        std::vector<std::uint32_t> ids;
        for (int r = 0; r < pesq->grid->model()->snapshot().rowCount(); ++r) {
            pesq->grid->setCurrentDataRow(r);
            ids.push_back(pesq->ProdutoAtual());
        }
        if (!ids.empty()) pesq->grid->setCurrentDataRow(0);
        return ids;
    }
    void usuario(const QString &nome, const QString &direitos) {
        TqzUsuario u;
        u.SetUsername(nome);
        u.SetNome(nome);
        u.SetDireitos(direitos);
        dados->CM().SalvaAlteracoesObj(u, true);
    }

    // Declared before pesq, so that it is destroyed after the popup that uses it.
    PanFalso pan;
    std::unique_ptr<TFrmProdPesq> pesq;
};

TEST_P(ProdPesq, SearchesCodesThenEanThenNumberThenDescriptionWithoutCaseOrAccents) {
    const std::uint32_t cafe = cadastra(QStringLiteral("7891AB"), QStringLiteral("CAFÉ PILÃO 500G"));
    const std::uint32_t acucar = cadastra(QStringLiteral("7891CD"), QStringLiteral("AÇÚCAR UNIÃO"));
    const std::uint32_t arroz = cadastra(QStringLiteral("000042"), QStringLiteral("ARROZ"), [](db::Table &t) {
        t.field(QStringLiteral("CodigoNum")).setInt64(42);
        t.field(QStringLiteral("Codigo2")).setString(QStringLiteral("ALT9"));
        t.field(QStringLiteral("EanGtin")).setString(QStringLiteral("7896004000015"));
    });
    const std::uint32_t kit = cadastra(QStringLiteral("KIT9"), QStringLiteral("KIT CAFÉ DA MANHÃ"),
                                       [](db::Table &t) { t.field(QStringLiteral("Combo")).setBool(true); });
    // Inactive, but sharing both the 7891 prefix and the word CAFÉ, so it would show up in the
    // code and description searches if either forgot the filter.
    cadastra(QStringLiteral("7891ZZ"), QStringLiteral("CAFÉ INATIVO"),
             [](db::Table &t) { t.field(QStringLiteral("Inativo")).setBool(true); });
    using Ids = std::vector<std::uint32_t>;
    // ids is the exact list in grid order. indice, porDescr and parcial are what the popup reports
    // about the search that succeeded.
    struct Caso {
        const char *texto;
        bool avancada;
        std::uint32_t tipo;
        const char *indice;
        Ids ids;
        bool porDescr;
        bool parcial;
    };
    // "7891" begins two active codes, so the match is partial, while "7891ab" is a whole code.
    // "42" reaches 000042 through its numeric code. "789600" stops at the EAN, which also sets the
    // flag for a match by description. "pilão" is inside a description, not at its start, so only
    // the advanced search finds it. The kit is found in a sale and hidden in both transfers.
    const Caso casos[] = {
        {"7891", false, ttVenda, "ICodigo", {cafe, acucar}, false, true},
        {"7891ab", false, ttVenda, "ICodigo", {cafe}, false, false},
        {"alt9", false, ttVenda, "ICodigo2", {arroz}, false, false},
        {"789600", false, ttVenda, "IEanGtin", {arroz}, true, true},
        {"42", false, ttVenda, "ICodigoNum", {arroz}, false, false},
        {"café", false, ttVenda, "IDescricao", {cafe}, true, true},
        {"açúcar união", false, ttVenda, "IDescricao", {acucar}, true, false},
        // By the word that matched: "cafe da manha" sorts before "cafe pilao".
        {"cafe", true, ttVenda, "ISuperBusca", {kit, cafe}, true, true},
        {"PILAO", true, ttVenda, "ISuperBusca", {cafe}, true, true},
        {"pilão", false, ttVenda, "IDescricao", {}, false, false},
        {"kit", false, ttVenda, "ICodigo", {kit}, false, true},
        {"kit", false, ttTransfEntrada, "IDescricao", {}, false, false},
        {"kit", false, ttTransfSaida, "IDescricao", {}, false, false},
    };
    for (const Caso &k : casos) {
        // A new popup for each case, so that nothing from the previous search can influence the
        // next.
        abre(k.tipo);
        // The mode is chosen before the text, because setting the text is what runs the search.
        pesq->cbSuperBusca->setChecked(k.avancada);
        pesq->SetTextoBusca(QString::fromUtf8(k.texto));
        EXPECT_EQ(lista(), k.ids) << k.texto;
        EXPECT_EQ(pesq->FRecCount, int(k.ids.size())) << k.texto;
        // With no rows the index and the flags are not compared, so their values in those cases
        // carry no meaning.
        if (k.ids.empty()) continue;
        EXPECT_EQ(pesq->IndiceAtual(), QLatin1String(k.indice)) << k.texto;
        EXPECT_EQ(pesq->FAchouPorDescr, k.porDescr) << k.texto;
        EXPECT_EQ(pesq->FAchouParcial, k.parcial) << k.texto;
    }
}

// Products that the backend's own shell writes (an importer, a repair, a technician's sqlite3 or psql) are
// found by code, EAN, description prefix and word; a renamed one by its new name only, a deleted one no more.
TEST_P(ProdPesq, ProductsWrittenByTheDatabaseShellAreFoundByEveryKey) {
    const std::uint32_t feijao = cadastra(QStringLiteral("0001"), QStringLiteral("FEIJÃO CARIOCA"));
    // The statements reach the database without passing through the program, so whatever the
    // searches rely on must follow these writes by itself. The price is in the stored scale of
    // four decimals: 49900 is 4.99.
    shellSql(*db, QStringLiteral("INSERT INTO Produto (UID, Codigo, Codigo2, EanGtin, Descricao, Preco, "
                                 "NaoControlaEstoque, Inativo, Combo) VALUES ('%1', 'MAC10', 'ALTM', "
                                 "'7890001112223', 'MACARRÃO ESPAGUETE Nº 8', 49900, TRUE, FALSE, FALSE);\n"
                                 "UPDATE Produto SET Codigo = 'FJ77', Descricao = 'FEIJÃO PRETO TIO JOÃO' "
                                 "WHERE ID = %2;\n")
                      .arg(Guid::create().toString())
                      .arg(feijao));
    // The shell's insert returns no ID, so it is looked up by the new code.
    const std::uint32_t macarrao =
        std::uint32_t(conta(QStringLiteral("SELECT ID FROM Produto WHERE Codigo = 'MAC10'")));
    using Ids = std::vector<std::uint32_t>;
    struct Caso {
        const char *texto;
        bool avancada;
        Ids ids;
    };
    // The second product has lost its old code 0001 and its old word "carioca", and both must find
    // nothing. "joao" must find JOÃO, and "macarrao e" reaches past the space into the second
    // word.
    Caso casos[] = {
        {"mac1", false, {macarrao}},
        {"altm", false, {macarrao}},
        {"7890001", false, {macarrao}},
        {"macarrao e", false, {macarrao}},
        {"ESPAGUETE", true, {macarrao}},
        {"fj7", false, {feijao}},
        {"0001", false, {}},
        {"feijão preto", false, {feijao}},
        {"carioca", true, {}},
        {"joao", true, {feijao}},
    };
    // Takes the cases by reference, so the second run sees the lists emptied after the delete.
    const auto confere = [&](const char *quando) {
        for (const Caso &k : casos) {
            abre();
            pesq->cbSuperBusca->setChecked(k.avancada);
            pesq->SetTextoBusca(QString::fromUtf8(k.texto));
            EXPECT_EQ(lista(), k.ids) << quando << ": " << k.texto;
        }
    };
    confere("written");
    shellSql(*db, QStringLiteral("DELETE FROM Produto WHERE ID IN (%1, %2);\n").arg(feijao).arg(macarrao));
    // After the delete the same keys are searched again, and now each of them must find nothing.
    for (Caso &k : casos)
        k.ids.clear();
    confere("deleted");
}

TEST_P(ProdPesq, ListsThePromotionalPriceThroughItsLastDay) {
    const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
    struct Caso {
        const char *codigo;
        int fimDias;
        const char *digitos; // the price cell without its separators
    };
    // A promotion ending today or tomorrow shows 4.37, read as "437". One that ended yesterday
    // falls back to the default price of 9.90, read as "990".
    const Caso casos[] = {{"L0", 0, "437"}, {"L1", 1, "437"}, {"L2", -1, "990"}};
    // Ties each product ID to its case, so the check below does not depend on the order of the
    // rows. The pointers lead into casos, which lives until the end of the test.
    std::map<std::uint32_t, const Caso *> porId;
    for (const Caso &k : casos)
        porId[cadastra(
            QLatin1String(k.codigo), QStringLiteral("LEITE ") + QLatin1String(k.codigo), [&](db::Table &t) {
                t.field(QStringLiteral("Promocional")).setBool(true);
                // Raw currency values carry four decimals, so 43700 is 4.37.
                t.field(QStringLiteral("PrecoPromo")).setCurrency(Currency::fromRaw(43700));
                // All three promotions began five days ago, which leaves the end date as the only
                // difference.
                t.field(QStringLiteral("ProDtIni")).setDateTime(DateTime::fromDateTime(hoje.addDays(-5)));
                // The end is stored as midnight at the start of the last day. Comparing it with
                // the current time would end the promotion a day early, and the L0 case catches
                // that.
                t.field(QStringLiteral("ProDtFim"))
                    .setDateTime(DateTime::fromDateTime(hoje.addDays(k.fimDias)));
            })] = &k;
    abre();
    pesq->cbSuperBusca->setChecked(false);
    pesq->SetTextoBusca(QStringLiteral("leite"));
    const widgets::GridSnapshot &s = pesq->grid->model()->snapshot();
    ASSERT_EQ(s.rowCount(), 3);
    for (int r = 0; r < s.rowCount(); ++r) {
        // at() throws for an ID that is not among the three, so a foreign row cannot pass
        // unnoticed.
        const Caso &k = *porId.at(std::uint32_t(s.value(r, s.fieldIndex(QStringLiteral("ID"))).toLongLong()));
        QString preco = s.value(r, s.fieldIndex(QStringLiteral("Preco_Promo"))).toString();
        // Only the digits are kept, so the currency sign and the separators do not matter.
        preco.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        EXPECT_EQ(preco, QLatin1String(k.digitos)) << k.codigo;
    }
}

TEST_P(ProdPesq, HostileTextsAreSearchedAsText) {
    cadastra(QStringLiteral("A1"), QStringLiteral("CANETA AZUL"));
    // The percent sign in this code is what separates a literal search from a wildcard search
    // below.
    cadastra(QStringLiteral("A%2"), QStringLiteral("100% ALGODÃO"));
    abre();
    // No code or description begins with any of these texts. As wildcards, a lone % or _ would
    // match products, so zero rows shows that they are taken literally.
    const QString textos[] = {QStringLiteral("a'b%_"), QStringLiteral("'; delete from Produto; --"),
                              QString(200, u'x'), QStringLiteral("%"), QStringLiteral("_")};
    for (const QString &t : textos) {
        pesq->SetTextoBusca(t);
        EXPECT_EQ(pesq->FRecCount, 0) << t.toStdString();
    }
    // As a wildcard this would match both A1 and A%2. As text it is the start of A%2 alone.
    pesq->SetTextoBusca(QStringLiteral("a%"));
    EXPECT_EQ(pesq->FRecCount, 1) << "a % is a character of the code";
    // Both products are still there, so the text holding a delete statement was only searched for.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Produto")), 2);
}

TEST_P(ProdPesq, NothingFoundOffersTheQuickRegistrationUnlessTheTextIsAScaleLabel) {
    cadastra(QStringLiteral("A1"), QStringLiteral("CANETA"));
    TqzConfig &c = ConfigGlobal();
    c.QuickCad = true;
    struct Caso {
        bool balanca;
        const char *ident;
        const char *texto;
        bool cadastro;
        const char *codigo;
        const char *descricao;
    };
    // Text that finds nothing goes to the description when it is a word, like CAFE, and to the
    // code when it is a number, like 123456. With scale labels on and identifier "2", 2000123
    // counts as a label and nothing is offered. "can" finds CANETA, so there is nothing to
    // register.
    const Caso casos[] = {
        {false, "2", "CAFE", true, "", "CAFE"},
        {false, "2", "123456", true, "123456", ""},
        {true, "2", "2000123", false, "", ""},
        // The whole identifier decides: "20" marks 2000123 and not 2100123.
        {true, "20", "2000123", false, "", ""},
        {true, "20", "2100123", true, "2100123", ""},
        {false, "2", "can", false, "", ""},
    };
    for (const Caso &k : casos) {
        // The configuration is set before the popup is built, so each case opens under its own
        // settings.
        c.CodBarBal = k.balanca;
        c.CodBarBalIdent = QLatin1String(k.ident);
        abre();
        pesq->SetTextoBusca(QLatin1String(k.texto));
        EXPECT_EQ(pesq->InCadRapido(), k.cadastro) << k.texto << " " << k.ident;
        // The two fields are compared only where the registration is offered.
        if (!k.cadastro) continue;
        EXPECT_EQ(pesq->edCadCodigo->text(), QLatin1String(k.codigo)) << k.texto;
        EXPECT_EQ(pesq->edCadDescricao->text(), QLatin1String(k.descricao)) << k.texto;
    }
}

TEST_P(ProdPesq, QuickRegistrationNeedsRight105AndSellsTheNewProductAtOnce) {
    // The rights text denies right 105 to this user.
    usuario(QStringLiteral("ana"), QStringLiteral("105=N\r\n"));
    pesq.reset();
    entraNaLojaComo(dados, QStringLiteral("ana"));
    abre(ttCompra);
    pesq->SetTextoBusca(QStringLiteral("LAPIS"));
    // The form is offered even without the right. The refusal comes later, from Salvar.
    ASSERT_TRUE(pesq->InCadRapido());
    pesq->edCadCodigo->setText(QStringLiteral("LP1"));
    pesq->edCadPreco->setText(QStringLiteral("2,35"));
    // Emptied so that the list compared below holds exactly the messages of this save.
    programa.mensagens.clear();
    EXPECT_FALSE(pesq->Salvar()) << "the right is checked by the save itself";
    EXPECT_EQ(programa.mensagens,
              QStringList{QStringLiteral("Você não possui direito de executar essa operação")});
    // The refused save must leave no product behind, and the next check makes sure that nothing
    // was sold either.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Produto")), 0);
    EXPECT_TRUE(pan.lancados.empty());

    // The popup was built on the store of the previous login, so it is dropped before the next
    // user enters.
    pesq.reset();
    entraNaLojaComo(dados, QStringLiteral("admin"));
    abre(ttCompra);
    pesq->SetTextoBusca(QStringLiteral("LAPIS"));
    ASSERT_TRUE(pesq->InCadRapido());
    struct Caso {
        const char *codigo;
        const char *descricao;
        const char *preco;
        const char *mensagem;
    };
    // Has to exist before the loop, for the last case to meet a code already in use.
    cadastra(QStringLiteral("USADO"), QStringLiteral("OUTRO"));
    // Each case spoils one field and keeps the others valid, so the message belongs to that field.
    // A description holding only a space counts as missing.
    const Caso recusas[] = {
        {"", "LAPIS", "2,35", "É necessário informar um código para o produto"},
        {"LP1", " ", "2,35", "É necessário informar a descrição (nome do produto)"},
        {"LP1", "LAPIS", "0", "É necessário informar o preço de venda do produto"},
        {"USADO", "LAPIS", "2,35", "Já existe um produto cadastrado com esse código"},
    };
    for (const Caso &k : recusas) {
        pesq->edCadCodigo->setText(QLatin1String(k.codigo));
        pesq->edCadDescricao->setText(QLatin1String(k.descricao));
        pesq->edCadPreco->setText(QLatin1String(k.preco));
        // Cleared for each case, because exactly one message is expected from each refusal.
        programa.mensagens.clear();
        EXPECT_FALSE(pesq->Salvar()) << k.mensagem;
        EXPECT_EQ(programa.mensagens, QStringList{QString::fromUtf8(k.mensagem)});
    }
    // The last refusal left the code USADO in the form, so the fields are filled again before the
    // save that must succeed.
    pesq->edCadCodigo->setText(QStringLiteral("LP1"));
    pesq->edCadDescricao->setText(QStringLiteral("LÁPIS HB"));
    pesq->edCadPreco->setText(QStringLiteral("2,35"));
    pesq->edCadCusto->setText(QStringLiteral("1,17"));
    ASSERT_TRUE(pesq->Salvar()) << programa.mensagens.join(u'|').toStdString();
    const auto id =
        std::uint32_t(valor(QStringLiteral("select ID from Produto where Codigo = 'LP1'")).toInt64());
    ASSERT_GT(id, 0u);
    // Comparing the whole list also shows that the product was sold only once and that the refused
    // attempts sold nothing.
    EXPECT_EQ(pan.lancados, std::vector<std::uint32_t>{id}) << "sold at once";
    EXPECT_FALSE(pan.popped);
    const Params p{{QStringLiteral("i"), Variant(std::int64_t(id))}};
    EXPECT_EQ(moeda(QStringLiteral("select Preco from Produto where ID = :i"), p),
              Currency::fromString(QStringLiteral("2.35")));
    EXPECT_EQ(moeda(QStringLiteral("select CustoUnitario from Produto where ID = :i"), p),
              Currency::fromString(QStringLiteral("1.17")));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from MovEst where Produto = :i and TipoTran = 16"), p), 1)
        << "the cost through the store server's adjustment";
    // The flag is bound as a parameter, so the same query serves both databases whatever form they
    // give a boolean. The row must also have received a UID.
    EXPECT_EQ(
        conta(QStringLiteral(
                  "select count(*) from Produto where ID = :i and CadastroRapido = :s and UID is not null"),
              {{QStringLiteral("i"), Variant(std::int64_t(id))}, {QStringLiteral("s"), Variant(true)}}),
        1);
    pesq->SetTextoBusca(QStringLiteral("lapis"));
    EXPECT_EQ(pesq->FRecCount, 1) << "the new product is found by its description at once";
}

TEST_P(ProdPesq, TakesTheRightsNoticeAndTheSynchronisationMessage) {
    const std::uint32_t caneta = cadastra(QStringLiteral("A1"), QStringLiteral("CANETA"));
    TqzConfig &c = ConfigGlobal();
    c.QuickCad = true;
    abre();
    pesq->SetTextoBusca(QStringLiteral("CAFE"));
    ASSERT_TRUE(pesq->InCadRapido());
    // The store switches quick registration off: every open form hears of it, the popup included.
    c.QuickCad = false;
    // At least one form must take the notice, because the open popup is in the list.
    EXPECT_GE(TListaForms::PostaTodos(TListaForms::wmAtualizaDireitos), 1);
    // The notice is posted and not sent, so the popup acts on it only when events are processed.
    QApplication::processEvents();
    EXPECT_FALSE(pesq->InCadRapido());

    pesq->SetTextoBusca(QStringLiteral("can"));
    // Both fields are set to values that the message must change, so the checks cannot pass on
    // leftovers.
    pan.id = 0;
    pan.popped = true;
    // On this message the popup hands the product of its current row to the panel and marks itself
    // closed.
    ASSERT_TRUE(ui::MessageTarget::post(pesq->Handle(), TFrmProdPesq::wmSincroniza));
    QApplication::processEvents();
    EXPECT_EQ(pan.id, caneta);
    EXPECT_FALSE(pan.popped);
    // Copied before the popup is destroyed, since it can no longer be asked for its handle
    // afterwards.
    const ui::MessageHandle h = pesq->Handle();
    pesq.reset();
    EXPECT_EQ(std::count(TListaForms::Forms().begin(), TListaForms::Forms().end(), h), 0)
        << "a closed popup leaves the list of forms";
}

TEST_P(ProdPesq, KeepsItsGridLayoutUnderEspecial) {
    abre();
    pesq->AfterPopup();
    // A logical index, which stays the same when the column is moved. It is therefore still good
    // for the new grid at the end.
    const int codigo = pesq->grid->columnIndex(QStringLiteral("Codigo"));
    pesq->grid->header()->resizeSection(codigo, 173);
    // moveSection works with visual positions, so the logical index is converted first.
    pesq->grid->header()->moveSection(pesq->grid->header()->visualIndex(codigo), 3);
    {
        // The layout is written once the user stops dragging.
        QEventLoop espera;
        // The wait runs an event loop instead of sleeping, because a delayed write needs events to
        // be processed. A shorter wait could check the table before the layout is there.
        QTimer::singleShot(450, &espera, &QEventLoop::quit);
        espera.exec();
    }
    // The resize and the move must end in a single row for this grid, stored under the name
    // 'especial'.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Layout where Nome = 'especial' and Grid = "
                                   "'FrmProdPesq'")),
              1);
    // The old popup is gone before the new one opens, so the width and position checked below can
    // only come from the stored layout.
    pesq.reset();
    abre();
    pesq->AfterPopup();
    EXPECT_EQ(pesq->grid->columnWidth(QStringLiteral("Codigo")), 173);
    EXPECT_EQ(pesq->grid->header()->visualIndex(codigo), 3);
}

// The popup as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(ProdPesq, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // The picture is taken on SQLite alone, so the two runs do not write the same file twice.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    const char *nomes[] = {"CAFÉ PILÃO 500G", "CAFÉ MELITTA TRADICIONAL 250G", "CAFÉ SOLÚVEL NESCAFÉ 100G",
                           "CAFETEIRA ELÉTRICA 30 XÍCARAS", "FILTRO DE CAFÉ 103"};
    int n = 0;
    for (const char *d : nomes)
        cadastra(QStringLiteral("78910%1").arg(++n), QString::fromUtf8(d), [n](db::Table &t) {
            t.field(QStringLiteral("EstoqueAtual")).setDouble(n * 7);
            t.field(QStringLiteral("Categoria")).setString(QStringLiteral("Mercearia"));
            // Replaces the default price. With n = 1 the raw value is 10000 * 5 + 9000 = 59000,
            // which is 5.90.
            t.field(QStringLiteral("Preco")).setCurrency(Currency::fromRaw(10000 * (n * 3 + 2) + 9000));
        });
    abre();
    pesq->cbSuperBusca->setChecked(true);
    pesq->SetTextoBusca(QStringLiteral("café"));
    pesq->AfterPopup();
    pesq->show();
    // Lets the shown window handle its pending layout and paint events before it is captured.
    QApplication::processEvents();
    // save returns false when the file cannot be written, for example because the folder does not
    // exist, and the test then fails.
    EXPECT_TRUE(pesq->grab().save(QDir(pasta).filePath(QStringLiteral("busca-produto.png"))));
    pesq->hide();
}

// Every test runs on both databases, so a search has to give the same rows in the same order on
// each.
INSTANTIATE_TEST_SUITE_P(Backends, ProdPesq, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
} // namespace qz::test
