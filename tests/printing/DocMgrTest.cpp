// The template manager in pick mode over a real store, reached from the template picker through the
// program's slots: the list filter and its text, the search, the paper tabs that remember a row each, the
// language box and its setting, and the wizard through parameters and preview to the chosen template.
#include <memory>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "ImagemTeste.h"
#include "LojaAberta.h"
#include "base/qzVersaoInfo.h"
#include "objects/qzConfig.h"
#include "objects/qzLocalIni.h"
#include "objects/qzUsuario.h"
#include "platform/core/Guid.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "platform/report/print/ReportPreview.h"
#include "platform/ui/MessageTarget.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/VerticalGrid.h"
#include "printing/InstalaImpressao.h"
#include "printing/ModulosDoc.h"
#include "printing/qzaDMComp.h"
#include "printing/qzaDocMgr.h"
#include "printing/qzaGM_FrmParam.h"
#include "shell/Dados.h"
#include "shell/GanchosDados.h"
#include "shell/GanchosPri.h"
#include "shell/qzaDocEdit.h"

namespace qz::test {
namespace {

// Reads a template by bare name from the source tree, so "repWin" becomes
// data/templates/repWin.xml. A file that cannot be opened records a failure under its name without
// stopping the test, and the caller gets an empty array.
QByteArray layoutDocMgr(const char *nome) {
    QFile f(QStringLiteral(QZ_SOURCE_DIR "/data/templates/") + QString::fromLatin1(nome) +
            QStringLiteral(".xml"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return f.readAll();
}

// The values of one template row for DocMgr::doc. Tests fill it by position, as in doc({"Recibo
// 80mm", 0, true}), so the order of the fields is part of its use: a new field belongs at the end.
struct LinhaDoc {
    const char *nome;
    int tipo = 0;
    bool bobina = false;
    // std::nullopt leaves the column unwritten, while an engaged QString, even an empty one, is
    // written. The filter has to accept both forms as "no language" or "no country".
    std::optional<QString> lingua{}, pais{};
    int minVer = 0;
    // Evaluated for each row that names no text of its own, so an ordinary row carries a loadable
    // template. Passing QByteArray(), which is null, gives a row whose text is not written at all.
    QByteArray doc = layoutDocMgr("repWin");
    QString obs{};
    QByteArray img{};
};

// TextoFiltro is static and gets every input as an argument, so the filter text is checked with no
// store or window. The release is fixed at 468 to keep the expected strings constant.
TEST(DocMgrFiltro, TextOfEachLanguageModeAndLinkState) {
    struct Caso {
        const char *nome;
        bool gerente, links, soLingua, pt;
        const char *lang, *pais;
        const char *esperado;
    };
    // Each row changes what decides one clause: Portuguese takes rows without a language, another
    // language is compared in lower case ("EN" gives 'en'), shown links drop the language clause,
    // a cleared box drops the country too, and manager mode keeps just the type. A quote in a
    // value is doubled, so X' is written as 'X'''.
    const Caso casos[] = {
        {"Portuguese interface", false, false, true, true, "pt", "BR",
         "(Tipo=0) AND (MinVer<=468) AND ((Lingua is Null) OR (Lingua='')) AND ((Pais='') or (Pais is Null) "
         "or "
         "(Pais='BR'))"},
        {"English interface", false, false, true, false, "EN", "US",
         "(Tipo=0) AND (MinVer<=468) AND (Lingua = 'en') AND ((Pais='') or (Pais is Null) or (Pais='US'))"},
        {"links shown: country only", false, true, true, true, "pt", "BR",
         "(Tipo=0) AND (MinVer<=468) AND ((Pais='') or (Pais is Null) or (Pais='BR'))"},
        {"box cleared", false, false, false, true, "pt", "BR", "(Tipo=0) AND (MinVer<=468)"},
        {"manager mode", true, false, false, true, "pt", "BR", "(Tipo=0)"},
        {"a quote in the country", false, true, true, true, "pt", "X'",
         "(Tipo=0) AND (MinVer<=468) AND "
         "((Pais='') or (Pais is Null) or (Pais='X'''))"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TFrmDocMgr::TextoFiltro(0, 468, c.gerente, c.links, c.soLingua, c.pt,
                                          QString::fromLatin1(c.lang), QString::fromLatin1(c.pais)),
                  QString::fromUtf8(c.esperado))
            << c.nome;
}

// Runs the manager over an opened store whose templates are just those the test adds. The hooks,
// modules, configuration and local settings it touches are shared by the whole process, so SetUp
// fixes the ones the results depend on and TearDown puts them back or clears them.
class DocMgr : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A skip or fatal failure in the base returns only from the base's SetUp, so it has to be
        // tested here before the store is used. TearDown still runs after this return.
        if (IsSkipped() || HasFatalFailure()) return;
        // Saved before it is overwritten; an empty optional tells TearDown that this point was not
        // reached.
        paisAntes = ConfigGlobal().Pais;
        ConfigGlobal().Pais = QStringLiteral("BR");
        release = TqzVersaoInfo::Get().GetVersaoRelease();
        // The box's state outlives the window, so a value left by another test would break the
        // expectation that it starts ticked.
        IniLocal().remove(QStringLiteral("FrmDocMgr_lang_filter"));
        // Only the templates of each test: the new store's own go, with their word keys.
        db::Table t(*db, QStringLiteral("Doc"));
        t.open();
        while (!t.isEmpty())
            t.deleteRecord();
        // Must come before the test bodies, because roda and the picker reach the manager through
        // the program's slots.
        InstalaImpressao();
    }
    void TearDown() override {
        // Drivers and hooks hold lambdas that capture a test's locals by reference, so they are
        // dropped here before another test can call them.
        qz::widgets::BaseDialog::setDriver({});
        GanchosDocMgr() = {};
        GanchosDados().RunDocMgr = nullptr;
        // Clears module slots 0 to 7, which cover the template types used by these tests, so no
        // module carries over to the next test.
        for (std::uint8_t t = 0; t < 8; ++t)
            ModuloDoc(t) = {};
        LiberaDmComp();
        TDados::GanchosPadrao() = {};
        GanchosPri().CarregaConfigRecibo = nullptr;
        GanchosPri().AbreGaveta = nullptr;
        if (paisAntes) ConfigGlobal().Pais = *paisAntes;
        LojaAberta::TearDown();
    }

    // A template row written through the store's own layer (so its word keys go with it); its UID.
    QString doc(const LinhaDoc &l) {
        // Columns are set between append and post, and the row exists for the manager only after
        // the post. The UID is created here, not read back, so the returned text can be compared
        // directly with what the picker gives.
        db::Table t(*db, QStringLiteral("Doc"));
        t.open();
        t.append();
        const Guid uid = Guid::create();
        // Incremented before use: the first row of a test gets 101, the next 102. IDs stay
        // distinct within a test because the counter belongs to the fixture.
        t.field(QStringLiteral("ID")).setInt64(++ultimoID);
        t.field(QStringLiteral("UID")).setGuid(uid);
        t.field(QStringLiteral("Nome")).setString(QString::fromUtf8(l.nome));
        t.field(QStringLiteral("Tipo")).setInt(l.tipo);
        t.field(QStringLiteral("Bobina")).setBool(l.bobina);
        if (l.lingua) t.field(QStringLiteral("Lingua")).setString(*l.lingua);
        if (l.pais) t.field(QStringLiteral("Pais")).setString(*l.pais);
        t.field(QStringLiteral("MinVer")).setInt(l.minVer);
        // Tests isNull and not isEmpty, so an empty but non-null array would still be written;
        // QByteArray() is the way to ask for a row without text.
        if (!l.doc.isNull()) t.field(QStringLiteral("Doc")).setBytes(l.doc);
        if (!l.obs.isEmpty()) t.field(QStringLiteral("Obs")).setString(l.obs);
        if (!l.img.isEmpty()) t.field(QStringLiteral("Img")).setBytes(l.img);
        t.post();
        return uid.toString();
    }

    // The list's texts in display order, so comparing the result checks the sorting as well as the
    // filter.
    static QStringList nomes(const TFrmDocMgr &f) {
        QStringList out;
        for (int r = 0; r < f.lvDocs->count(); ++r)
            out << f.lvDocs->item(r)->text();
        return out;
    }
    // An empty string stands for no current row, which lets a test compare without first checking
    // the pointer.
    static QString atual(const TFrmDocMgr &f) {
        return f.lvDocs->currentItem() ? f.lvDocs->currentItem()->text() : QString();
    }

    // Runs the picker on the handler, which acts on the shown window; the result and the UID afterwards.
    std::pair<bool, QString> roda(bool bobina, int tipo, const QString &uid,
                                  const std::function<void(TFrmDocMgr &)> &acao) {
        // The driver has to be in place before RunDocMgr, which does not return until the window
        // is done. A fatal assertion inside it leaves only the lambda: roda still goes on and
        // returns its pair.
        qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
            auto *f = dynamic_cast<TFrmDocMgr *>(&d);
            ASSERT_NE(f, nullptr);
            acao(*f);
        });
        // The slot takes the UID by reference and may replace it, so it works on a copy. Comparing
        // the copy with the argument shows whether a choice was made.
        QString escolhido = uid;
        const bool ok = GanchosDados().RunDocMgr(bobina, std::uint8_t(tipo), escolhido, false);
        // The driver captures acao by reference and must not answer a dialog opened after this
        // call.
        qz::widgets::BaseDialog::setDriver({});
        return {ok, escolhido};
    }

    std::optional<QString> paisAntes;
    int release = 0;
    std::int64_t ultimoID = 100;
};

// Each row added here is kept or dropped by one rule: type, paper, language, country or release.
// The same window then goes through the tabs, the box and the search, and two further openings
// check what was remembered.
TEST_P(DocMgr, ListsTheTypeAndPaperWithinReleaseLanguageAndCountryAndSearchesAWordOfTheName) {
    doc({"Recibo A4"});
    // MinVer equal to the running release is still listed, since the filter uses <=; the row below
    // with release + 1 falls just outside.
    doc({"Recibo Loja", 0, false, QString(), QStringLiteral("BR"), release});
    doc({"Receipt Letter", 0, false, QStringLiteral("en")});
    doc({"Recibo Lisboa", 0, false, QString(), QStringLiteral("PT")});
    doc({"Recibo Futuro", 0, false, std::nullopt, std::nullopt, release + 1});
    const QString bobina = doc({"Recibo 80mm", 0, true});
    // Type 3, so that searching "debito" for type 0 finds nothing although the word matches.
    doc({"Débito avulso", 3});
    // Expectations inside a handler that is not called would pass unnoticed; the count proves that
    // each handler ran to its end.
    int passou = 0;

    // A roll template's UID opens its tab whatever the caller's paper.
    auto r = roda(false, 0, bobina, [&](TFrmDocMgr &f) {
        EXPECT_TRUE(f.cbLangFilter->isChecked()) << "ticked by default";
        EXPECT_EQ(f.tabPapel->currentIndex(), 1);
        EXPECT_EQ(nomes(f), QStringList{"Recibo 80mm"});
        EXPECT_EQ(f.DocAtual(), bobina);
        EXPECT_TRUE(f.lvDocs->currentItem()->isSelected());
        EXPECT_EQ(f.lbPasso1->text(), "1. Escolha um Modelo e clique em avançar");
        EXPECT_TRUE(f.lbPasso1->isVisible());

        // Each tab keeps the row last chosen on it.
        f.tabPapel->setCurrentIndex(0);
        EXPECT_EQ(nomes(f), (QStringList{"Recibo A4", "Recibo Loja"}))
            << "by name; language, country, release";
        // Row 1 is "Recibo Loja". Choosing a row other than the first separates a remembered row
        // from a mere default when the tab is opened again.
        f.lvDocs->setCurrentRow(1);
        f.tabPapel->setCurrentIndex(1);
        EXPECT_EQ(atual(f), "Recibo 80mm");
        f.tabPapel->setCurrentIndex(0);
        EXPECT_EQ(atual(f), "Recibo Loja");

        // Cleared: every language and country, still not above the release; the state is kept.
        f.cbLangFilter->click();
        EXPECT_EQ(nomes(f), (QStringList{"Receipt Letter", "Recibo A4", "Recibo Lisboa", "Recibo Loja"}));
        EXPECT_EQ(IniLocal().value(QStringLiteral("FrmDocMgr_lang_filter")), "0");
        // The choice follows the template and not its position: "Recibo Loja" moves from row 1 to
        // row 3 when the list grows.
        EXPECT_EQ(atual(f), "Recibo Loja");

        // A word of the name from its start, in any case and accent, on both papers of the type.
        const std::pair<const char *, QStringList> buscas[] = {
            {"recibo", {"Recibo 80mm", "Recibo A4", "Recibo Lisboa", "Recibo Loja"}},
            {"LIS", {"Recibo Lisboa"}},
            {"80", {"Recibo 80mm"}},
            {"debito", {}},
            {"ibo", {}},
        };
        // The box is still cleared here, so "recibo" also finds the Lisbon row, and the roll
        // template appears although the sheet tab is open. "ibo" finds nothing because it lies
        // inside a word, and "Recibo Futuro" stays out by its release.
        for (const auto &[texto, esperado] : buscas) {
            f.edBusca->setText(QString::fromUtf8(texto));
            EXPECT_EQ(nomes(f), esperado) << texto;
        }
        f.edBusca->clear();
        // Without a search the list is the sheet tab's again: four rows, with the roll template
        // gone.
        EXPECT_EQ(nomes(f).size(), 4);
        ++passou;
    });
    EXPECT_EQ(passou, 1);
    EXPECT_FALSE(r.first) << "closed without finishing";
    EXPECT_EQ(r.second, bobina) << "the caller's UID is left as it was";

    // The box's state comes back, and an empty UID opens the caller's paper.
    r = roda(false, 0, QString(), [&](TFrmDocMgr &f) {
        EXPECT_FALSE(f.cbLangFilter->isChecked());
        EXPECT_EQ(f.tabPapel->currentIndex(), 0);
        // A new window has no remembered row, so the first by name is current. "Receipt Letter" is
        // there because the box came back cleared.
        EXPECT_EQ(atual(f), "Receipt Letter");
        f.cbLangFilter->click();
        ++passou;
    });
    EXPECT_EQ(IniLocal().value(QStringLiteral("FrmDocMgr_lang_filter")), "1");
    r = roda(true, 0, QStringLiteral("{00000000-0000-0000-0000-000000000001}"), [&](TFrmDocMgr &f) {
        EXPECT_EQ(f.tabPapel->currentIndex(), 1) << "a UID that names no row: the caller's paper";
        EXPECT_EQ(atual(f), "Recibo 80mm");
        ++passou;
    });
    EXPECT_EQ(passou, 3);
}

// Follows one choice from the picker's button to its changed value: roll tab, parameters, preview,
// back, forward and finish. The parameter is checked in the database and the choice in the picker,
// not just in the window.
TEST_P(DocMgr, WizardSavesTheParametersPreviewsTheTemplateAndGivesThePickerItsChoice) {
    const QString a4 = doc({"Recibo A4"});
    const QString bobina =
        doc({"Recibo 80mm", 0, true, std::nullopt, std::nullopt, 0, layoutDocMgr("repWinB"),
             QStringLiteral("Cupom de 80 mm com o logotipo da loja"), pngLogo(QStringLiteral("80mm"))});
    // Optional folder for a picture of the preview page; when the variable is unset the picture is
    // skipped and the checks are the same.
    const QString pasta = qEnvironmentVariable("QZ_TELAS");

    // The picker of an option page opens the manager through the program's slots.
    TqzDocEdit edit;
    edit.SetTipo(0);
    edit.SetIDDoc(a4);
    int alterou = 0;
    // Attached after SetIDDoc, so the count covers only changes made through the button.
    edit.OnAlterou = [&](TqzDocEdit *) { ++alterou; };
    bool chegou = false;
    qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
        // The reference form of dynamic_cast throws if another dialog opens, so f needs no null
        // check.
        auto &f = dynamic_cast<TFrmDocMgr &>(d);
        chegou = true;
        EXPECT_EQ(atual(f), "Recibo A4");
        EXPECT_TRUE(f.imgExemplo->pixmap().isNull()) << "a template without picture shows none";
        EXPECT_FALSE(f.btnVoltar->isEnabled());
        f.tabPapel->setCurrentIndex(1);
        ASSERT_EQ(atual(f), "Recibo 80mm");
        EXPECT_FALSE(f.imgExemplo->pixmap().isNull()) << "its example picture";

        f.btnAvancar->click();
        ASSERT_EQ(f.Paginas->currentIndex(), 1);
        EXPECT_EQ(f.lbPasso2->text(), "2. Parâmetros para Recibo 80mm");
        EXPECT_TRUE(f.btnVoltar->isEnabled());
        EXPECT_TRUE(f.ParamsStr().contains(QStringLiteral("RecNomeLoja")))
            << f.ParamsStr().join(u',').toStdString();
        EXPECT_TRUE(f.Params()->isVisible());
        EXPECT_TRUE(f.Params()->Grid->rowVisible(QStringLiteral("RecNomeLoja")));
        EXPECT_FALSE(f.Params()->Grid->rowVisible(QStringLiteral("DocParam_Instagram")));
        // A reference to the page's in-memory table. Posting here changes that table alone; the
        // Config row is written when the page is left.
        db::MemTable &mt = f.Params()->MT();
        mt.edit();
        mt.field(QStringLiteral("RecNomeLoja")).setString(QStringLiteral("Empório São José"));
        mt.post();

        // Leaving the page stores them; the preview follows.
        f.btnAvancar->click();
        ASSERT_EQ(f.Paginas->currentIndex(), 2);
        // Read back by SQL, so the value must really have reached the store and not just the grid.
        EXPECT_EQ(valor(QStringLiteral("select RecNomeLoja from Config")).toString(), "Empório São José");
        EXPECT_EQ(f.lbPasso3->text(), "3. Visualizar Recibo 80mm");
        EXPECT_EQ(f.btnAvancar->text(), "Concluir!");
        // Fatal because the next lines use the pointer; the notice label's text is printed as the
        // reason when no preview was built.
        ASSERT_NE(f.Preview(), nullptr) << f.lbAvisoPreview->text().toStdString();
        EXPECT_GE(f.Preview()->pageCount(), 1);
        EXPECT_TRUE(f.Preview()->isVisible());
        EXPECT_FALSE(f.lbAvisoPreview->isVisible());
        EXPECT_FALSE(QFile::exists(f.ArquivoTemp())) << "the template's file goes once it is read";
        // Limited to one backend because both would write the same file name.
        if (!pasta.isEmpty() && GetParam() == DbKind::Sqlite) {
            // Lets pending layout and paint events run before the window is grabbed.
            QApplication::processEvents();
            EXPECT_TRUE(f.grab().save(QDir(pasta).filePath(QStringLiteral("template-manager-preview.png"))));
        }

        // Back to the parameters frees the preview; forward builds it again.
        f.btnVoltar->click();
        EXPECT_EQ(f.Paginas->currentIndex(), 1);
        EXPECT_EQ(f.Preview(), nullptr);
        EXPECT_EQ(f.btnAvancar->text(), "Avançar >>");
        f.btnAvancar->click();
        ASSERT_NE(f.Preview(), nullptr);
        // On the last page the same button finishes the wizard, so this click closes the window
        // with the roll template chosen.
        f.btnAvancar->click();
    });
    // Does not return until the manager is closed, which is why the driver is installed before it
    // and the results are read after it.
    edit.ClicaBotao();
    qz::widgets::BaseDialog::setDriver({});
    ASSERT_TRUE(chegou);
    EXPECT_EQ(edit.IDDoc(), bobina);
    EXPECT_EQ(edit.text(), "Recibo 80mm");
    // Moving through the pages and tabs must not notify the picker; the single notification comes
    // from the finished choice.
    EXPECT_EQ(alterou, 1);
}

// Covers the ways a preview can be missing: a type without a module, a template without text and
// one that does not load. They differ in whether the parameter page appears and whether the wizard
// can still finish.
TEST_P(DocMgr, WithoutParametersThePreviewComesSecondAndSaysWhatItCannotShow) {
    const QString orc = doc({"Orçamento A4", 1});
    doc({"Sem texto", 6, false, std::nullopt, std::nullopt, 0, QByteArray()});
    // Cut-off XML, so that the template has text but cannot be loaded.
    doc({"Quebrado", 6, false, std::nullopt, std::nullopt, 0, QByteArray("<Report><Page")});

    // Type 1's module is not in this program yet: no parameters, and the preview says so.
    auto r = roda(false, 1, QString(), [&](TFrmDocMgr &f) {
        f.btnAvancar->click();
        ASSERT_EQ(f.Paginas->currentIndex(), 2);
        // The title counts the steps shown and not the page index: page 2 is step "2." when the
        // parameters are skipped and "3." when they are not.
        EXPECT_EQ(f.lbPasso3->text(), "2. Visualizar Orçamento A4");
        EXPECT_EQ(f.Preview(), nullptr);
        EXPECT_TRUE(f.lbAvisoPreview->isVisible());
        EXPECT_EQ(
            f.lbAvisoPreview->text(),
            "A pré-visualização de modelos do tipo \"Orçamento\" ainda não está disponível neste programa.");
        f.btnVoltar->click();
        EXPECT_EQ(f.Paginas->currentIndex(), 0) << "back skips the parameters too";
        EXPECT_FALSE(f.btnVoltar->isEnabled());
        // The first click returns to the preview and the second finishes: a type that cannot be
        // previewed may still be chosen, unlike the broken template below.
        f.btnAvancar->click();
        f.btnAvancar->click();
    });
    EXPECT_TRUE(r.first);
    EXPECT_EQ(r.second, orc);

    // A template without text has no parameters; one that does not load shows the module's error.
    r = roda(false, 6, QString(), [&](TFrmDocMgr &f) {
        ASSERT_EQ(nomes(f), (QStringList{"Quebrado", "Sem texto"}));
        // Rows are sorted by name, so 1 is "Sem texto" and 0 is "Quebrado".
        f.lvDocs->setCurrentRow(1);
        f.btnAvancar->click();
        ASSERT_EQ(f.Paginas->currentIndex(), 2);
        EXPECT_EQ(f.lbPasso3->text(), "2. Visualizar Sem texto");
        EXPECT_TRUE(f.lbAvisoPreview->isVisible());
        f.btnVoltar->click();
        f.lvDocs->setCurrentRow(0);
        f.btnAvancar->click();
        ASSERT_EQ(f.Paginas->currentIndex(), 1) << "the item-notes option is a parameter of every receipt";
        f.btnAvancar->click();
        ASSERT_EQ(f.Paginas->currentIndex(), 2);
        EXPECT_EQ(f.lbPasso3->text(), "3. Visualizar Quebrado");
        EXPECT_EQ(f.Preview(), nullptr);
        // Named as the list names it, and not to be chosen.
        EXPECT_TRUE(f.lbAvisoPreview->text().startsWith(QStringLiteral("Modelo \"Quebrado\"")))
            << f.lbAvisoPreview->text().toStdString();
        EXPECT_FALSE(f.btnAvancar->isEnabled());
        // QAbstractButton::click does nothing on a disabled button, so the window must still be
        // open afterwards.
        f.btnAvancar->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(QFile::exists(f.ArquivoTemp()));
        // The list does not use Escape, so the key passes up to the dialog, which closes as
        // rejected and leaves the empty UID as it was.
        QTest::keyClick(f.lvDocs, Qt::Key_Escape);
    });
    EXPECT_FALSE(r.first);
    EXPECT_TRUE(r.second.isEmpty());

    // An empty list goes nowhere.
    r = roda(false, 5, QString(), [&](TFrmDocMgr &f) {
        f.btnAvancar->click();
        EXPECT_EQ(f.Paginas->currentIndex(), 0);
    });
    EXPECT_FALSE(r.first);
}

// The same setting is on for both openings, so the difference between them comes from the template
// type: type 0 shows the links and lists other languages, type 4 does neither.
TEST_P(DocMgr, TheEditLinksShowForTheNonFiscalTypesAndThenEveryLanguageIsListed) {
    doc({"Recibo A4"});
    doc({"Receipt Letter", 0, false, QStringLiteral("en")});
    // A sheet template despite its name, as bobina is false; what keeps it off the first list is
    // its country, US against the fixture's BR.
    doc({"Receipt Roll", 0, false, QStringLiteral("en"), QStringLiteral("US")});
    doc({"NFC-e 80mm", 4, true, QStringLiteral("en")});
    IniLocal().setValue(QStringLiteral("docedit"), QStringLiteral("sim"));
    // TearDown does not remove this key, so the guard does, on every way out of the test.
    const auto limpa = qScopeGuard([] { IniLocal().remove(QStringLiteral("docedit")); });
    roda(false, 0, QString(), [&](TFrmDocMgr &f) {
        EXPECT_TRUE(f.lkPersonalizar->isVisible());
        EXPECT_TRUE(f.lkExcluir->isVisible());
        EXPECT_EQ(nomes(f), (QStringList{"Receipt Letter", "Recibo A4"})) << "the country still counts";
        // Emptied first so the comparison below sees only what the link produces.
        programa.mensagens.clear();
        emit f.lkPersonalizar->linkActivated(QStringLiteral("#"));
        EXPECT_EQ(programa.mensagens,
                  QStringList{"A personalização de modelos ainda não está disponível neste programa."});
    });
    roda(true, 4, QString(), [&](TFrmDocMgr &f) {
        EXPECT_FALSE(f.lkPersonalizar->isVisible());
        EXPECT_TRUE(nomes(f).isEmpty()) << "hidden links: the language counts again";
    });
}

// A user whose change to the configuration is refused edits a parameter. The wizard must stay on
// the page in both directions, show the refusal and leave the stored value alone.
TEST_P(DocMgr, AParameterSaveTheServerRefusesKeepsTheParameterPage) {
    doc({"Recibo 80mm", 0, true});
    {
        TqzUsuario ana;
        ana.SetUsername(QStringLiteral("ana"));
        ana.SetNome(QStringLiteral("Ana"));
        dados->CM().SalvaAlteracoesObj(ana, true);
    }
    entraNaLojaComo(dados, QStringLiteral("ana"));
    InstalaImpressao();
    // Read before the edit, since the test compares with whatever the store held and not with a
    // fixed name.
    const QString antes = valor(QStringLiteral("select RecNomeLoja from Config")).toString();
    roda(true, 0, QString(), [&](TFrmDocMgr &f) {
        f.btnAvancar->click();
        ASSERT_EQ(f.Paginas->currentIndex(), 1);
        db::MemTable &mt = f.Params()->MT();
        mt.edit();
        mt.field(QStringLiteral("RecNomeLoja")).setString(QStringLiteral("Outra Loja"));
        mt.post();
        programa.mensagens.clear();
        // Going back stores the parameters just as going forward does, so each click is refused
        // once and two messages are expected.
        for (QPushButton *b : {f.btnAvancar, f.btnVoltar}) {
            b->click();
            EXPECT_EQ(f.Paginas->currentIndex(), 1) << b->objectName().toStdString();
        }
        // Fatal because front() on an empty list is undefined.
        ASSERT_EQ(programa.mensagens.size(), 2);
        EXPECT_TRUE(programa.mensagens.front().contains(QStringLiteral("(22)")))
            << programa.mensagens.front().toStdString();
    });
    EXPECT_EQ(valor(QStringLiteral("select RecNomeLoja from Config")).toString(), antes);
}

// Replaces the sync with two hooks, so the test decides when it runs and ends. Opening the manager
// must ask for an unforced one, and the download button for a forced one.
TEST_P(DocMgr, PickModeStartsAnUnforcedSyncAndShowsWhatItReceived) {
    doc({"Recibo A4"});
    // Zero until the start hook stores the window's handle, which the posted messages need as
    // their target.
    qz::ui::MessageHandle janela = 0;
    std::optional<bool> forcado;
    bool rodando = true;
    GanchosDocMgr().IniciaDocSync = [&](qz::ui::MessageHandle h, bool f) {
        janela = h;
        forcado = f;
    };
    GanchosDocMgr().DocSyncRodando = [&] { return rodando; };
    roda(false, 0, QString(), [&](TFrmDocMgr &f) {
        ASSERT_NE(janela, 0u);
        EXPECT_EQ(forcado, false);
        EXPECT_TRUE(f.lbBaixando->isVisible());
        EXPECT_FALSE(f.btnBaixar->isVisible());
        // Added while the window is open, as a sync would do; the list learns of it through the
        // messages below.
        doc({"Recibo Novo"});
        // Must change before the messages are handled, because the window can ask the hook whether
        // the sync is still running.
        rodando = false;
        qz::ui::MessageTarget::post(janela, 1024);
        qz::ui::MessageTarget::post(janela, 1025);
        // Posted messages are handled later by the event loop, so the list is awaited and not read
        // at once.
        ASSERT_TRUE(espera([&] { return f.lvDocs->count() == 2; }));
        EXPECT_EQ(nomes(f), (QStringList{"Recibo A4", "Recibo Novo"}));
        EXPECT_FALSE(f.lbBaixando->isVisible());
        EXPECT_TRUE(f.btnBaixar->isVisible());
        f.btnBaixar->click();
        EXPECT_EQ(forcado, true);
    });
}

// Nothing chosen yet (a new terminal): the picker opens on the paper that has the type's templates, not on an
// empty sheet; a chosen template opens on its own paper.
TEST_P(DocMgr, WithNothingChosenThePickerOpensOnThePaperThatHasTemplates) {
    const QString bobina = doc({"Recibo 80mm", 0, true});
    doc({"Orçamento A4", 1});
    // Opens the manager for a type and UID, asking for the sheet each time, and returns the tab
    // and list it showed. Tab 1 therefore comes from the templates or the UID, and -1 would mean
    // the handler did not run.
    const auto abre = [&](int tipo, const QString &uid) {
        int papel = -1;
        QStringList lista;
        roda(false, tipo, uid, [&](TFrmDocMgr &f) {
            papel = f.tabPapel->currentIndex();
            lista = nomes(f);
            f.reject();
        });
        return std::pair(papel, lista);
    };
    EXPECT_EQ(abre(0, QString()), std::pair(1, QStringList{"Recibo 80mm"})) << "Bobina";
    EXPECT_EQ(abre(0, bobina), std::pair(1, QStringList{"Recibo 80mm"}));
    EXPECT_EQ(abre(1, QString()), std::pair(0, QStringList{"Orçamento A4"})) << "Folha";
    // With no template on either paper there is nothing to switch to, so tab 0 stays and the list
    // is empty.
    EXPECT_EQ(abre(3, QString()), std::pair(0, QStringList())) << "none at all: the sheet asked for";
}

// Each TEST_P above runs once per backend; the filter text test is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Backends, DocMgr, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
} // namespace qz::test
