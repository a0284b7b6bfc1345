// The main data module's look-ups on a store served by the real store server: taxes, templates, the label
// import, products, brands, payment means; and the country list in the interface language.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "CasasDecimais.h"
#include "DadosFixture.h"
#include "objects/PastaPrograma.h"
#include "objects/qzConfig.h"
#include "objects/qzLang.h"
#include "objects/qzLocalIni.h"
#include "platform/core/Guid.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "shell/GanchosDados.h"
#include "shell/TabelasDados.h"
#include "shell/qzDocEditHelper.h"
#include "shell/qzaDocEdit.h"

namespace qz::test {
namespace {

// Makes the missing folders first, because QFile creates the file but not its path. The answer is
// true just when the whole content went out: a failed open and a short write both give false. An
// existing file is replaced, not appended to.
bool gravaArquivo(const QString &caminho, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Each test has two ways into one store: dados is the data module under test, db a direct
// connection that prepares and checks rows. What db writes is not yet in tables the module already
// holds open, so tests that rely on Tab() refresh those tables after inserting.
class ConsultasDados : public ::testing::TestWithParam<DbKind> {
protected:
    void SetUp() override {
        // A plain return does not keep the test body from running; GoogleTest leaves the body out
        // after a fatal failure or a skip. A false answer from iniciaLoja has to come with one of
        // these, since dados and db are still null at this point.
        if (!iniciaLoja(loja, GetParam())) return;
        dados = loja.entra();
        // The messages the program would have shown are collected in programa.mensagens, so a
        // failed opening is reported with its own explanation.
        ASSERT_TRUE(dados->AbreDB()) << programa.mensagens.join(u'\n').toStdString();
        db = loja.abreBanco();
    }
    // The hooks are global while the lambdas put into them capture locals of a test by reference.
    // Emptying them here keeps a later test from calling into variables that are gone.
    void TearDown() override { GanchosDados() = TGanchosDados{}; }

    // Adds one tax or, with grupo set, a tax group. The id is read back after post, when the row
    // has been stored, and is what the look-ups and insereItem work with.
    std::int64_t insereTax(const QString &nome, double perc, bool incluido, bool grupo) {
        db::Table t(*db, QStringLiteral("tax"), QStringLiteral("I_tax_id"));
        t.open();
        t.insert();
        t.field(QStringLiteral("nome")).setString(nome);
        t.field(QStringLiteral("perc")).setDouble(perc);
        t.field(QStringLiteral("incluido")).setBool(incluido);
        t.field(QStringLiteral("grupo")).setBool(grupo);
        t.post();
        return t.field(QStringLiteral("tax_id")).asInt64();
    }
    // Makes item a member of grupo. Neither id is checked here, which lets the price test add a
    // member that has no tax row.
    void insereItem(std::int64_t grupo, std::int64_t item) {
        db::Table t(*db, QStringLiteral("tax_itens"));
        t.open();
        t.insert();
        t.field(QStringLiteral("grupo")).setInt64(grupo);
        t.field(QStringLiteral("item")).setInt64(item);
        t.post();
    }
    // A Doc row as the store keeps it.
    void insereDoc(const Guid &uid, int tipo, bool custom, const QString &nome, const QByteArray &modelo) {
        // Bobina, Obs and SRECVER are left unset. docs() counts a null SRECVER as 0 and so lists
        // these rows, and it shows the unset Bobina as 0 and the unset Obs as empty text.
        db::Table t(*db, QStringLiteral("Doc"));
        t.open();
        t.insert();
        t.field(QStringLiteral("UID")).setGuid(uid);
        t.field(QStringLiteral("Tipo")).setInt(tipo);
        t.field(QStringLiteral("Custom")).setBool(custom);
        t.field(QStringLiteral("Nome")).setString(nome);
        t.field(QStringLiteral("Doc")).setBytes(modelo);
        t.post();
    }
    // Obs is derived from the name, so the import test can tell from the text alone that each note
    // arrived with its own label.
    void insereLabel(const Guid &id, const QString &nome, const QByteArray &report) {
        db::Table t(*db, QStringLiteral("Label"));
        t.open();
        t.insert();
        t.field(QStringLiteral("ID")).setGuid(id);
        t.field(QStringLiteral("Nome")).setString(nome);
        t.field(QStringLiteral("Report")).setBytes(report);
        t.field(QStringLiteral("Obs")).setString(QStringLiteral("obs ") + nome);
        t.post();
    }
    // The Doc rows as text, read on the test's own connection.
    // The Doc rows the test made: the templates a new store gets delivered (SRECVER 1) stay out.
    QString docs() {
        // The order is by name, so a test that compares the whole text has to choose names that
        // sort the way it expects. Without coalesce a null SRECVER would fail the comparison with
        // 0 and the test's own rows would drop out.
        db::Query q(*db, QStringLiteral("select UID, Tipo, Bobina, Custom, Nome, Obs from Doc "
                                        "where coalesce(SRECVER, 0) = 0 order by Nome"));
        q.open();
        QStringList linhas;
        // One line per row. The UID is parsed and written again by Guid, so its text has the same
        // form as Guid::toString in the expected values, whatever form the database hands out.
        for (q.first(); !q.eof(); q.next())
            linhas << QStringLiteral("%1 %2 %3 %4 %5 %6")
                          .arg(Guid::parse(q.field(QStringLiteral("UID")).asString()).toString())
                          .arg(q.field(QStringLiteral("Tipo")).asInt())
                          .arg(q.field(QStringLiteral("Bobina")).asInt())
                          .arg(int(q.field(QStringLiteral("Custom")).asBool()))
                          .arg(q.field(QStringLiteral("Nome")).asString(),
                               q.field(QStringLiteral("Obs")).asString());
        return linhas.join(u'\n');
    }

    // Members are destroyed in reverse order: the direct connection and the data module go first,
    // then the store they are connected to, and the program surroundings last. Keep this order
    // when adding members.
    ProgramaAdmin programa;
    Loja loja;
    std::unique_ptr<TDados> dados;
    std::unique_ptr<db::Database> db;
};

// A group's price is the base price plus the tax of each member, worked out and cut member by
// member. For 10.00 with members of 10 % and 5 % that is 10.00 + 1.00 + 0.50 = 11.50.
TEST_P(ConsultasDados, PriceWithTaxesAddsEachTaxOfThePriceCutToTheMoneyDecimals) {
    // The expected prices hold for two money decimals. With three, 10 % of 0.19 would stay 0.019
    // instead of being cut to 0.01.
    CasasDecimais duas(2);
    const std::int64_t t10 = insereTax(QStringLiteral("Estadual"), 10, false, false);
    const std::int64_t t5 = insereTax(QStringLiteral("Municipal"), 5, false, false);
    const std::int64_t t5i = insereTax(QStringLiteral("Incluída"), 5, true, false);
    const std::int64_t t75 = insereTax(QStringLiteral("Quebrada"), 7.5, false, false);
    // The group's own 99 % must not count: the case with g expects 11.50 for 10.00, which comes
    // from the members alone.
    const std::int64_t g = insereTax(QStringLiteral("Grupo"), 99, false, true);
    const std::int64_t gi = insereTax(QStringLiteral("Grupo incluída"), 0, false, true);
    insereItem(g, t10);
    insereItem(g, t5);
    insereItem(gi, t10);
    insereItem(gi, t5i);
    insereItem(gi, g);    // a group inside a group adds nothing
    insereItem(gi, 9999); // a member that no longer exists is skipped
    // The taxes and their links came in through the other connection, so both tables are read
    // again before the module calculates with them.
    dados->Tab().tTax.refresh();
    dados->Tab().tTaxItens.refresh();

    struct Caso {
        std::int64_t tax;
        const char *preco, *esperado;
    };
    // Group gi gives 11.00 because just its 10 % member adds something; the included tax is
    // already in the price. For 0.19 with g, 10 % is 0.019, cut to 0.01, and 5 % is 0.0095, cut to
    // 0.00, so the result is 0.20. Taking 15 % at once would give 0.0285, cut to 0.02, and the
    // wrong price 0.21.
    for (const Caso &c : {Caso{g, "10.00", "11.50"}, Caso{gi, "10.00", "11.00"}, Caso{9999, "10.00", "10.00"},
                          Caso{t10, "10.00", "11.00"}, Caso{t5i, "10.00", "10.00"},
                          // 7.5 % of 9.99 is 0.74925: cut to 0.74.
                          Caso{t75, "9.99", "10.73"}, Caso{g, "0.19", "0.20"}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.tax).arg(QLatin1String(c.preco)).toStdString());
        EXPECT_EQ(dados->PrecoComTaxas(std::uint32_t(c.tax), Currency::fromString(QLatin1String(c.preco))),
                  Currency::fromString(QLatin1String(c.esperado)));
    }

    // Id 0 stands for the default tax of the configuration, here the 5 % one. An id without a row
    // gives an empty name, not an error.
    ConfigGlobal().tax_id_def = std::uint32_t(t5);
    EXPECT_EQ(dados->GetTaxName(0), QStringLiteral("Municipal"));
    EXPECT_EQ(dados->GetTaxName(std::uint32_t(t10)), QStringLiteral("Estadual"));
    EXPECT_EQ(dados->GetTaxName(9999), QString());
    // The configuration is global, so the default set for these checks is taken back.
    ConfigGlobal().tax_id_def = 0;
}

// FindDoc puts the shared tbDoc cursor on a row and IsDotMatrixRep answers for the row it stands
// on. The order of the calls below therefore matters: a look-up that moved the cursor would change
// the later answers.
TEST_P(ConsultasDados, TemplatesAreFoundByIdAndTextAndTheReportTakesTheirBytes) {
    const Guid a = Guid::create(), b = Guid::create(), c = Guid::create();
    // The dot-matrix answers below go with the TfrxDMPPage element: row a, which has it, is
    // answered with true, and row d, which has a plain Page, with false.
    const QByteArray modelo = QByteArrayLiteral("<TfrxReport><TfrxDMPPage PaperWidth=\"80\"/></TfrxReport>");
    insereDoc(a, 2, true, QStringLiteral("Etiqueta A"), modelo);
    insereDoc(b, 2, false, QStringLiteral("Etiqueta B"), modelo); // built in: not a user template
    insereDoc(c, 4, true, QStringLiteral("Cupom"), QByteArrayLiteral("<TfrxReport/>"));
    dados->Tab().tbDoc.refresh();

    EXPECT_EQ(dados->QtdDocCustom(2), 1);
    EXPECT_EQ(dados->QtdDocCustom(7), 0);
    // Rows a and b hold the same text under the same type, and the user template a has to be the
    // answer. The match is exact: one space more at the end, or the same text asked for under type
    // 4, finds nothing.
    EXPECT_EQ(Guid::parse(dados->FindDocByReport(2, QString::fromUtf8(modelo))), a);
    EXPECT_EQ(dados->FindDocByReport(2, QString::fromUtf8(modelo) + u' '), QString());
    EXPECT_EQ(dados->FindDocByReport(4, QString::fromUtf8(modelo)), QString());
    // An empty id and a text that is no id at all are answered with false; neither may raise an
    // exception.
    EXPECT_FALSE(dados->FindDoc(QString()));
    EXPECT_FALSE(dados->FindDoc(QStringLiteral("não é um id")));

    ASSERT_TRUE(dados->FindDoc(a.toString()));
    EXPECT_TRUE(dados->IsDotMatrixRep());
    // This look-up of row c comes between two questions about row a on purpose. Had it left the
    // cursor on c, whose template has no TfrxDMPPage, the second IsDotMatrixRep would answer
    // false.
    EXPECT_EQ(TqzDocEditHelper::ObtemNome(c.toString()), QStringLiteral("Cupom"));
    EXPECT_EQ(TqzDocEditHelper::ObtemNome(Guid::create().toString()), QString());
    // The shared cursor stays where FindDoc put it.
    EXPECT_TRUE(dados->IsDotMatrixRep());

    // The report reads the row's bytes, named by the row's name in its errors.
    const Guid d = Guid::create(), cortado = Guid::create();
    insereDoc(d, 0, true, QStringLiteral("Recibo da loja"),
              QByteArrayLiteral(
                  "<Report Name=\"recibo_loja\"><Page PaperWidth=\"74\" PaperHeight=\"0\"/></Report>"));
    // Page and Report are never closed, so the row is found but its template cannot be read. That
    // is a different failure from an id without a row, tested further down.
    insereDoc(cortado, 4, true, QStringLiteral("Cupom cortado"),
              QByteArrayLiteral("<Report><Page PaperWidth=\"80\">"));
    dados->Tab().tbDoc.refresh();
    qz::report::Report relatorio;
    dados->LoadReportFromDoc(relatorio, d.toString());
    EXPECT_EQ(relatorio.reportTemplate().name, QStringLiteral("recibo_loja"));
    // Loading moves the shared cursor as well: it stood on the dot-matrix row a and now stands on
    // d.
    EXPECT_FALSE(dados->IsDotMatrixRep());
    // A try block instead of EXPECT_THROW, because the message is checked too: it must begin with
    // the row's name so the user can tell which template is broken. ADD_FAILURE covers the case
    // that nothing is thrown.
    try {
        dados->LoadReportFromDoc(relatorio, cortado.toString());
        ADD_FAILURE() << "a cut template loaded";
    } catch (const qz::report::ReportError &erro) {
        EXPECT_TRUE(erro.message().startsWith(QStringLiteral("Modelo \"Cupom cortado\"")))
            << erro.message().toStdString();
    }
    // A failed load must not half replace the report: it still holds the template of row d that
    // was loaded before.
    EXPECT_EQ(relatorio.reportTemplate().name, QStringLiteral("recibo_loja")) << "the loaded template stays";
    const Guid nenhum = Guid::create();
    try {
        dados->LoadReportFromDoc(relatorio, nenhum.toString());
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Modelo/layout %1 não existe!").arg(nenhum.toString()));
    }
    // The template goes from the row to the report without a detour over the disk. The file must
    // be absent after the good load and after both failed ones.
    EXPECT_FALSE(QFile::exists(CaminhoPrograma(QStringLiteral("temp.frx3"))));
}

// The edit keeps an id but shows a name. Setting the id from code is silent, while the button asks
// the template manager and signals when the id that comes back differs from the one held.
TEST_P(ConsultasDados, DocEditShowsTheNameOfAKnownTemplateAndSignalsOnlyAChangedPick) {
    const Guid a = Guid::create(), b = Guid::create();
    insereDoc(a, 0, true, QStringLiteral("Recibo 74mm"), QByteArrayLiteral("<Report/>"));
    insereDoc(b, 0, false, QStringLiteral("Recibo texto"), QByteArrayLiteral("<Report/>"));
    TqzDocEdit edit;
    // The rows have type 0 and the edit type 6, and the names are still found: the look-up goes by
    // id. The type is passed on to the manager, which the hook below checks.
    edit.SetTipo(6);
    int alterou = 0;
    edit.OnAlterou = [&](TqzDocEdit *quem) {
        EXPECT_EQ(quem, &edit);
        ++alterou;
    };
    edit.SetIDDoc(a.toString());
    EXPECT_EQ(edit.text(), QStringLiteral("Recibo 74mm"));
    EXPECT_EQ(edit.IDDoc(), a.toString());
    EXPECT_EQ(alterou, 0) << "the page's own load is no change";

    // The manager answers in turn: the same template, cancelled, another template.
    struct Resposta {
        bool escolheu;
        QString doc;
    };
    // The cancelled answer names template b on purpose, so an edit that took over the id in spite
    // of the refusal would show it. Three answers serve three clicks; a fourth call would make
    // at() throw.
    std::vector<Resposta> respostas = {{true, a.toString()}, {false, b.toString()}, {true, b.toString()}};
    size_t vez = 0;
    GanchosDados().RunDocMgr = [&](bool bobina, std::uint8_t tipo, QString &doc, bool) {
        EXPECT_FALSE(bobina);
        EXPECT_EQ(tipo, 6);
        const Resposta r = respostas.at(vez++);
        // doc goes in and out. It is written just when something was picked, so after a cancel the
        // caller's id is untouched and the false result is what tells it to do nothing.
        if (r.escolheu) doc = r.doc;
        return r.escolheu;
    };
    edit.ClicaBotao();
    EXPECT_EQ(alterou, 0);
    edit.ClicaBotao();
    EXPECT_EQ(alterou, 0);
    EXPECT_EQ(edit.IDDoc(), a.toString()) << "cancelling leaves the edit as it was";
    edit.ClicaBotao();
    EXPECT_EQ(alterou, 1);
    EXPECT_EQ(edit.text(), QStringLiteral("Recibo texto"));

    // A template can be deleted while a page still refers to it. The edit then drops the id as
    // well as the name, so IDDoc() never gives back this unknown id.
    edit.SetIDDoc(Guid::create().toString());
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(edit.IDDoc(), QString()) << "an id no row has empties the edit";
    edit.SetIDDoc(QString());
    EXPECT_EQ(edit.text(), QString());
}

// LarguraPapel is static and works on the text alone, so no store is needed. With two pages of 58
// and 210 the first one decides, giving 58. No attribute, a value that is no number, a missing
// closing quote and an empty text each give 0.
TEST(LarguraPapel, IsTheNumberInTheFirstPaperWidthAttribute) {
    struct Caso {
        const char *modelo;
        int largura;
    };
    for (const Caso &c : {Caso{"<Page PaperWidth=\"100\" PaperHeight=\"30\"/>", 100},
                          Caso{"<Page PaperWidth=\"58\"/><Page PaperWidth=\"210\"/>", 58},
                          Caso{"<Page PaperHeight=\"30\"/>", 0}, Caso{"<Page PaperWidth=\"x\"/>", 0},
                          Caso{"<Page PaperWidth=\"100", 0}, Caso{"", 0}}) {
        SCOPED_TRACE(c.modelo);
        EXPECT_EQ(TDados::LarguraPapel(QString::fromLatin1(c.modelo)), c.largura);
    }
}

// The import copies each label row into Doc as type 2 under the same id. Paper width decides the
// roll flag: 100 sets it, 140 does not, and a template without a width counts as not narrow.
TEST_P(ConsultasDados, LabelTemplatesMoveIntoDocAsLabelsWithNarrowPaperAsRolls) {
    const Guid estreita = Guid::create(), larga = Guid::create(), sem = Guid::create(),
               existente = Guid::create();
    // The leading digits in the names fix the order in which docs() lists the rows.
    insereLabel(estreita, QStringLiteral("1 estreita"), QByteArrayLiteral("<Page PaperWidth=\"100\"/>"));
    insereLabel(larga, QStringLiteral("2 larga"), QByteArrayLiteral("<Page PaperWidth=\"140\"/>"));
    insereLabel(sem, QStringLiteral("3 sem largura"), QByteArrayLiteral("<Page/>"));
    // This label shares its id with a Doc row but differs in name, template and width. None of the
    // three may be taken over, not even the narrow 50, which would otherwise set the roll flag.
    insereLabel(existente, QStringLiteral("outro nome"), QByteArrayLiteral("<Page PaperWidth=\"50\"/>"));
    insereDoc(existente, 7, false, QStringLiteral("4 existente"), QByteArrayLiteral("<Antigo/>"));
    QString impressora, modeloEtq;
    // The import also hands the printer and model kept in the local settings to the label options.
    // The hook records them, so they can be compared after the call.
    GanchosDados().OpcoesEtiqueta = [&](const QString &i, const QString &m) {
        impressora = i;
        modeloEtq = m;
    };
    IniLocal().setValue(QStringLiteral("etq_impressora"), QStringLiteral("Zebra"));
    IniLocal().setValue(QStringLiteral("etq_modelo"), QStringLiteral("{modelo}"));
    dados->Tab().tbDoc.refresh();

    dados->ImportarModelosEtq();
    EXPECT_EQ(impressora, QStringLiteral("Zebra"));
    EXPECT_EQ(modeloEtq, QStringLiteral("{modelo}"));
    // The existing row only becomes a label; the others are new user templates.
    EXPECT_EQ(docs(), QStringLiteral("%1 2 1 1 1 estreita obs 1 estreita\n"
                                     "%2 2 0 1 2 larga obs 2 larga\n"
                                     "%3 2 0 1 3 sem largura obs 3 sem largura\n"
                                     "%4 2 0 0 4 existente ")
                          .arg(estreita.toString(), larga.toString(), sem.toString(), existente.toString()));
    // docs() leaves the template out, so its bytes are checked here: they must arrive unchanged
    // from the label's Report.
    db::Query q(*db, QStringLiteral("select Doc from Doc where Nome = :n"));
    q.setParam(QStringLiteral("n"), QStringLiteral("1 estreita"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("Doc")).asBytes(), QByteArrayLiteral("<Page PaperWidth=\"100\"/>"));

    // Run again (every start does): nothing new.
    dados->ImportarModelosEtq();
    // The lines are joined with a break between them, so three breaks mean four rows: the second
    // run added none.
    EXPECT_EQ(docs().count(u'\n'), 3);
}

// The import has two kinds of work to do here: turn the existing type 7 row into a label and
// insert a new one. As the insert fails, the change of the existing row must not remain either.
TEST_P(ConsultasDados, LabelImportThatFailsHalfWayLeavesDocAsItWas) {
    const Guid existente = Guid::create();
    insereLabel(existente, QStringLiteral("existente"), QByteArrayLiteral("<Page/>"));
    insereLabel(Guid::create(), QStringLiteral("quebra"), QByteArrayLiteral("<Page/>"));
    insereDoc(existente, 7, false, QStringLiteral("existente"), QByteArrayLiteral("<Antigo/>"));
    // The second insert fails in the database.
    if (GetParam() == DbKind::Sqlite) {
        // The trigger looks at inserts of this one name, so updating the existing row still
        // succeeds and there is something to undo. PostgreSQL needs a function for the same
        // effect, hence the two branches.
        db->execute(QStringLiteral("create trigger falha before insert on Doc when NEW.Nome = 'quebra' "
                                   "begin select raise(abort, 'falha'); end"));
    } else {
        db->execute(QStringLiteral("create function qz_falha() returns trigger language plpgsql as $f$ begin "
                                   "if new.nome = 'quebra' then raise exception 'falha'; end if; "
                                   "return new; end $f$"));
        db->execute(QStringLiteral("create trigger falha before insert on doc for each row "
                                   "execute function qz_falha()"));
    }
    // Taken after the rows and the trigger are in place and before the import. It contains the
    // type 7 that a partial import would have turned into 2.
    const QString antes = docs();
    dados->Tab().tbDoc.refresh();

    // The failure stays inside the method: no exception reaches the caller and no message is
    // shown, so it does not stop a program start.
    EXPECT_NO_THROW(dados->ImportarModelosEtq());
    EXPECT_EQ(docs(), antes);
    EXPECT_TRUE(programa.mensagens.isEmpty());
    // A transaction left open would take in whatever this connection writes next.
    EXPECT_FALSE(dados->Db().inTransaction());
}

TEST_P(ConsultasDados, ProductsBrandsAndPaymentMeans) {
    db::Table p(*db, QStringLiteral("Produto"));
    p.open();
    const Guid uid = Guid::create();
    p.insert();
    p.field(QStringLiteral("Codigo")).setString(QStringLiteral("789"));
    p.field(QStringLiteral("Descricao")).setString(QStringLiteral("Caneta azul"));
    p.field(QStringLiteral("UID")).setGuid(uid);
    p.field(QStringLiteral("NaoControlaEstoque")).setBool(true);
    p.post();
    const std::int64_t id = p.field(QStringLiteral("ID")).asInt64();
    db::Table m(*db, QStringLiteral("Marca"));
    m.open();
    // Two brands that have nothing but an id, one fixed and one new. ApagaMarcaVazia has to delete
    // one of them and leave the other.
    for (const QString &u :
         {QStringLiteral("{AA7D6FDC-C1EB-4910-AE16-6AA37A4D9CEA}"), Guid::create().toString()}) {
        m.insert();
        m.field(QStringLiteral("UID")).setGuid(Guid::parse(u));
        m.post();
    }
    TTabelasDados &t = dados->Tab();
    t.tbPro.refresh();
    t.tbMarca.refresh();
    // tbPro is shared by the module, and a search by ID or UID may need another index. Its index
    // must be the same after the searches as before, or other users of the table would find it in
    // a different order.
    const QString indice = t.tbPro.indexName();

    for (const auto &[tipo, chave] : {std::pair{TDados::TBuscaTipo::byID, Variant(id)},
                                      std::pair{TDados::TBuscaTipo::byUID, Variant(uid.toString())}}) {
        const TDados::TInfoProduto info = dados->infoProduto(tipo, chave);
        EXPECT_TRUE(info.imLocalizado);
        EXPECT_EQ(info.imProdCodigo, QStringLiteral("789"));
        EXPECT_EQ(info.imProdDescricao, QStringLiteral("Caneta azul"));
    }
    // An unknown key is reported through imLocalizado, not through an exception.
    EXPECT_FALSE(dados->infoProduto(TDados::TBuscaTipo::byID, Variant(id + 100)).imLocalizado);
    EXPECT_EQ(t.tbPro.indexName(), indice);
    // The product found has NaoControlaEstoque set, so its balance is not controlled. A code
    // without a product is answered with true, which makes control the default.
    EXPECT_FALSE(dados->ControlaSaldo(QStringLiteral("789")));
    EXPECT_TRUE(dados->ControlaSaldo(QStringLiteral("000")));

    // Called twice to show that it can be repeated: the second call finds nothing to delete and
    // must leave the other brand alone.
    dados->ApagaMarcaVazia();
    dados->ApagaMarcaVazia();
    EXPECT_EQ(contaLinhas(*db, QStringLiteral("Marca")), 1);

    // A new store has the cash kind 1, the cards and PIX (2 to 4) and the payment-link kind 5; the list
    // starts with "Misto".
    EXPECT_EQ(dados->ProxIDEspecie(), 5);
    dados->mtEsp().first();
    EXPECT_EQ(dados->mtEsp().field(QStringLiteral("ID")).asInt(), 65535);
    // The picture list holds the kinds themselves without the 65535 row, so its first entry is
    // kind 1. The size is asserted because the next lines index into the list.
    ASSERT_EQ(dados->erImgEsp().size(), 5u);
    EXPECT_EQ(dados->erImgEsp()[0].Valor.toInt(), 1);
    EXPECT_EQ(dados->erImgEsp()[0].Descricao, QStringLiteral("Dinheiro"));

    // The current user is the administrator.
    EXPECT_TRUE(dados->TemDireitoAtual(64));
}

// Runs each TEST_P above once per database; dbKindName puts the database into the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, ConsultasDados, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

// The interface language of the program folder, put back to Portuguese at the end.
class Lingua {
public:
    // Both files have to be there before Init, which takes the language from them. The settings
    // file gets the code as given, the language file's name has it in lower case.
    explicit Lingua(const QString &codigo) {
        gravaArquivo(TqzLang::LanguageIni(), QStringLiteral("Language=%1\n").arg(codigo).toUtf8());
        gravaArquivo(CaminhoPrograma(QStringLiteral("Language/vuzuruzi.%1.lng").arg(codigo.toLower())),
                     QByteArrayLiteral("x=y\n"));
        TqzLang::Get().Init(false);
    }
    // With the settings file gone, Init falls back to the default, so the next case or test does
    // not inherit this language.
    ~Lingua() {
        QFile::remove(TqzLang::LanguageIni());
        TqzLang::Get().Init(false);
    }
};

// The module is created without AbreDB: the country list does not need a store.
TEST(PaisesDados, NamesFollowTheInterfaceLanguageAndFlagsTheCode) {
    ProgramaAdmin programa;
    // Flags by code, as the build lays them beside the program.
    ASSERT_TRUE(gravaArquivo(CaminhoPrograma(QStringLiteral("imagens/bandeiras/bandeiras.txt")),
                             QByteArrayLiteral("0=AD\n7=BR\n9=ES\n")));
    struct Caso {
        const char *lingua, *brasil, *espanha, *primeiro;
    };
    for (const Caso &c :
         {Caso{"PT", "Brasil", "Espanha", "Afeganistão"}, Caso{"ES", "Brasil", "España", "Afganistán"},
          Caso{"EN", "Brazil", "Spain", "Afghanistan"}}) {
        SCOPED_TRACE(c.lingua);
        // Declared before dados, so the language is set when the module builds its country list,
        // and is put back after the module is gone.
        Lingua lingua(QString::fromLatin1(c.lingua));
        // The constructor of Lingua reports nothing, so a language that did not take effect shows
        // up here and not as a list of wrong names.
        ASSERT_EQ(TqzLang::Get().GetLang(), QString::fromLatin1(c.lingua).toLower());
        TDados dados;
        db::MemTable &mt = dados.mtPaises();
        EXPECT_GT(mt.recordCount(), 240);
        ASSERT_TRUE(mt.locate(QStringLiteral("Cod"), {QStringLiteral("BR")}));
        EXPECT_EQ(mt.field(QStringLiteral("Nome")).asString(), QString::fromUtf8(c.brasil));
        ASSERT_TRUE(mt.locate(QStringLiteral("Cod"), {QStringLiteral("ES")}));
        EXPECT_EQ(mt.field(QStringLiteral("Nome")).asString(), QString::fromUtf8(c.espanha));
        // By name, in the language's own list.
        mt.first();
        EXPECT_EQ(mt.field(QStringLiteral("Nome")).asString(), QString::fromUtf8(c.primeiro));
        // The numbers in the flag file have gaps, so an index that merely followed the list
        // position would be noticed. A country without a line gets -1; 0 cannot serve for that, as
        // it is the flag of AD.
        for (const TDados::TItemImagem &item : dados.erImgPais()) {
            const QString cod = item.Valor.toString();
            EXPECT_EQ(item.Imagem, cod == QLatin1String("BR")   ? 7
                                   : cod == QLatin1String("ES") ? 9
                                   : cod == QLatin1String("AD") ? 0
                                                                : -1)
                << cod.toStdString();
        }

        // The configured code is found in lower case too. A code that no country has gives -1.
        ConfigGlobal().Pais = QStringLiteral("br");
        EXPECT_EQ(dados.ImgIndexPais(), 7);
        ConfigGlobal().Pais = QStringLiteral("XX");
        EXPECT_EQ(dados.ImgIndexPais(), -1);
    }
    // An empty country is the system's.
    auto antiga = TrocaConfigGlobal(std::make_unique<TqzConfig>(QLocale(QLocale::Spanish, QLocale::Spain)));
    // Cleared by hand, so the answer can come just from the locale given to the new configuration.
    // Spain leads to ES, which has flag 9.
    ConfigGlobal().Pais.clear();
    TDados dados;
    EXPECT_EQ(dados.ImgIndexPais(), 9);
    // Gives the configuration that was in place before back to the program, which owns it again
    // from here on.
    TrocaConfigGlobal(std::move(antiga));
}

} // namespace
} // namespace qz::test
