// Option pages and the options dialog against the real store server: item numbering across pages, one page
// alone, saving only what changed (and telling the other terminals), the wheel, and the administrator-only
// OK. The test pages edit three settings of the store configuration.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "LojaAberta.h"
#include "TerminalObjetos.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzUsuario.h"
#include "platform/widgets/BaseDialog.h"
#include "shell/qzaFrmBaseOpcao.h"
#include "shell/qzaFrmOpcoes.h"

namespace qz::test {
namespace {

using Prop = QString TqzConfig::*;

// Counts calls over all test pages together. The pages are created inside the dialog code and are
// gone when Editar returns, so the counts are kept outside them.
struct Contagem {
    int salvos = 0;
    int lidos = 0;
};
Contagem g_contagem;

// One numbered line per setting.
class PaginaTeste : public TFrmBaseOpcao {
public:
    // Each setting gets a label and an edit at the same index in FLabels and FEdits, and the other
    // methods rely on those indexes matching FProps. The minimum height of 60 makes the pages tall
    // enough to need scrolling: two pages of three edits take at least 360 pixels, against a
    // dialog 160 high in the wheel test.
    PaginaTeste(QWidget *AOwner, std::vector<Prop> props) : TFrmBaseOpcao(AOwner), FProps(std::move(props)) {
        auto *layout = new QVBoxLayout(panPri);
        for (size_t i = 0; i < FProps.size(); ++i) {
            auto *l = new QLabel(QStringLiteral("Item %1").arg(i), panPri);
            auto *ed = new QLineEdit(panPri);
            ed->setMinimumHeight(60);
            layout->addWidget(l);
            layout->addWidget(ed);
            FLabels.push_back(l);
            FEdits.push_back(ed);
        }
    }
    void Ler() override {
        ++g_contagem.lidos;
        for (size_t i = 0; i < FProps.size(); ++i)
            FEdits[i]->setText(ConfigGlobal().*FProps[i]);
    }
    // Writes only to the configuration in memory. Sending it to the server is left to the code
    // that calls this.
    void Salvar() override {
        ++g_contagem.salvos;
        for (size_t i = 0; i < FProps.size(); ++i)
            ConfigGlobal().*FProps[i] = FEdits[i]->text();
    }
    // Compares with the configuration in memory, so it must be asked before Salvar, after which
    // both sides are equal.
    bool Alterou() override {
        for (size_t i = 0; i < FProps.size(); ++i)
            if (FEdits[i]->text() != ConfigGlobal().*FProps[i]) return true;
        return false;
    }
    // Passes the position within this page, counted from 0. The number shown also includes the
    // items of the pages before it: position 0 on a page that follows one single item becomes
    // "2.".
    void Renumera() override {
        for (size_t i = 0; i < FLabels.size(); ++i)
            NumeraLabel(FLabels[i], int(i));
    }
    // Tells the dialog how many numbers this page uses up, which decides where the next page
    // starts.
    int NumItens() override { return int(FProps.size()); }

    std::vector<Prop> FProps;
    std::vector<QLabel *> FLabels;
    std::vector<QLineEdit *> FEdits;
};

// Makes a factory, not a page. The list is captured by value, so the factory can be kept and
// called repeatedly, as the tests that run Editar twice with the same pages do.
TClasseOpcao pagina(std::vector<Prop> props) {
    return [props](QWidget *AOwner) -> TFrmBaseOpcao * { return new PaginaTeste(AOwner, props); };
}

const Prop Email = &TqzConfig::DocParam_Email;
const Prop Tel = &TqzConfig::DocParam_Tel;
const Prop Cidade = &TqzConfig::DocParam_Cidade;

class Opcoes : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A failed assertion or a skip in the base leaves only the base's SetUp, so it has to be
        // checked here before going on.
        if (HasFatalFailure() || IsSkipped()) return;
        // The counter is global and would otherwise carry over from the test before.
        g_contagem = {};
    }
    void TearDown() override {
        // The driver is shared by all dialogs and its lambdas hold references to local variables
        // of the test, so it must not stay installed once the test body has ended.
        qz::widgets::BaseDialog::setDriver({});
        LojaAberta::TearDown();
    }
    // The store's configuration as a terminal that only listens sees it after the events.
    QString valorNoOutroTerminal(EventClient &b, Prop p, size_t eventos) {
        // If no configuration arrives, a marker text is returned. The comparison in the test then
        // fails readably instead of reading through a null pointer.
        const std::unique_ptr<TqzConfig> c = ConfigAposAvisos(b, eventos);
        return c ? (*c).*p : QStringLiteral("<sem evento>");
    }
    void entraComo(const QString &usuario) { entraNaLojaComo(dados, usuario); }
};

// Numbering runs on from page to page. With 1, 3 and 2 items the pages start after 0, 1 and 4
// earlier items, so their first labels read 1, 2 and 5, and the last label of the middle page
// reads 4.
TEST_P(Opcoes, PagesOfOneThreeAndTwoItemsNumberTheirFirstItemsOneTwoAndFive) {
    TFrmOpcoes dlg;
    dlg.Prepara(QStringLiteral("Opções de teste"),
                {pagina({Email}), pagina({Email, Tel, Cidade}), pagina({Tel, Cidade})});
    ASSERT_EQ(dlg.Frms().size(), 3u);
    auto primeiro = [&](size_t i) {
        return static_cast<PaginaTeste *>(dlg.Frms()[i])->FLabels.front()->text();
    };
    EXPECT_EQ(primeiro(0), "1. Item 0");
    EXPECT_EQ(primeiro(1), "2. Item 0");
    EXPECT_EQ(primeiro(2), "5. Item 0");
    EXPECT_EQ(static_cast<PaginaTeste *>(dlg.Frms()[1])->FLabels.back()->text(), "4. Item 2");
    EXPECT_EQ(dlg.windowTitle(), "Opções de teste");
    // Two separators of one pixel between the three panels, all in the scroll box.
    const auto separadores =
        dlg.SB->widget()->findChildren<QFrame *>(QRegularExpression(QStringLiteral("^Separador")));
    ASSERT_EQ(separadores.size(), 2);
    EXPECT_EQ(separadores.front()->height(), 1);
    EXPECT_EQ(separadores.front()->palette().color(QPalette::Window), QColor(192, 192, 192));
    for (TFrmBaseOpcao *f : dlg.Frms())
        EXPECT_TRUE(dlg.SB->widget()->isAncestorOf(f->panPri));
}

// With a single page, Editar shows the page itself as the window, without the surrounding options
// dialog. The change must reach the memory of another terminal as well as the Config table.
TEST_P(Opcoes, OnePageRunsAloneWithItsOwnOkAndSavesItsChange) {
    // The second terminal logs in before the edit, so that it is already listening when the
    // configuration event is sent.
    EventClient b;
    ASSERT_TRUE(b.openTcp(loja->servidor().port()));
    ASSERT_NE(LoginAdmin(b), 0);
    QString mostrada;
    int janelas = 0;
    qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
        ++janelas;
        mostrada = d.objectName();
        auto *p = dynamic_cast<PaginaTeste *>(&d);
        // Inside the driver a failed assertion leaves only the lambda; the checks after Editar
        // still run.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(g_contagem.lidos, 1) << "read once its window is up";
        EXPECT_EQ(p->FLabels.front()->text(), "Item 0") << "a page alone is not numbered";
        p->FEdits.front()->setText(QStringLiteral("contato@loja-7.com.br"));
        p->btnOk->click();
    });
    EXPECT_TRUE(TFrmOpcoes::Editar(QStringLiteral("Título"), {pagina({Email})}, false));
    EXPECT_EQ(janelas, 1);
    EXPECT_EQ(mostrada, "FrmBaseOpcao");
    EXPECT_EQ(g_contagem.salvos, 1);
    EXPECT_EQ(valorNoOutroTerminal(b, Email, 1), "contato@loja-7.com.br");
    EXPECT_EQ(valor(QStringLiteral("SELECT DocParam_Email FROM Config")).toString(), "contato@loja-7.com.br");
}

// Uses two pages, so the window is the options dialog and the cast to TFrmOpcoes holds. The first
// run presses OK untouched: both pages are read, none is saved, and Editar returns false.
TEST_P(Opcoes, OkWithoutChangesSavesNothingAndOneChangedPageSavesEveryPageOnce) {
    EventClient b;
    ASSERT_TRUE(b.openTcp(loja->servidor().port()));
    ASSERT_NE(LoginAdmin(b), 0);
    const std::vector<TClasseOpcao> paginas{pagina({Email}), pagina({Tel, Cidade})};

    qz::widgets::BaseDialog::setDriver(
        [](qz::widgets::BaseDialog &d) { static_cast<TFrmOpcoes &>(d).btnOk->click(); });
    EXPECT_FALSE(TFrmOpcoes::Editar(QStringLiteral("Opções"), paginas, false));
    EXPECT_EQ(g_contagem.lidos, 2);
    EXPECT_EQ(g_contagem.salvos, 0);

    // The second run changes only the last page and confirms with F2, which must act like OK.
    // Index 1 on that page is the city, since it was built from Tel and Cidade.
    qz::widgets::BaseDialog::setDriver([](qz::widgets::BaseDialog &d) {
        auto &dlg = static_cast<TFrmOpcoes &>(d);
        static_cast<PaginaTeste *>(dlg.Frms()[1])->FEdits[1]->setText(QStringLiteral("Ouro Preto"));
        QTest::keyClick(&dlg, Qt::Key_F2);
    });
    EXPECT_TRUE(TFrmOpcoes::Editar(QStringLiteral("Opções"), paginas, false));
    // The count was still 0 after the first run, so 2 means one Salvar for each page.
    EXPECT_EQ(g_contagem.salvos, 2) << "every page writes, changed or not";
    // One save, one event: the first configuration event the other terminal gets is this one.
    EXPECT_EQ(valorNoOutroTerminal(b, Cidade, 1), "Ouro Preto");
    EXPECT_EQ(valor(QStringLiteral("SELECT DocParam_Cidade FROM Config")).toString(), "Ouro Preto");
}

// The bar moves by the delta divided by ten with the fraction dropped. A delta of 120 takes it
// from 50 up to 38; -125 gives 12, not 12.5, and brings it back to exactly 50.
TEST_P(Opcoes, TheWheelScrollsTheBoxByATenthOfTheDelta) {
    TFrmOpcoes dlg;
    dlg.Prepara(QStringLiteral("Opções"), {pagina({Email, Tel, Cidade}), pagina({Email, Tel, Cidade})});
    dlg.resize(320, 160);
    dlg.show();
    QScrollBar *barra = dlg.SB->verticalScrollBar();
    ASSERT_GT(barra->maximum(), 60);
    // Starting at 50, with a maximum above 60, keeps both moves clear of the ends, where clamping
    // would hide a wrong step.
    barra->setValue(50);
    // The first event goes to an edit inside a page, to show that the wheel works over the fields
    // too. The second goes to the viewport itself.
    QWidget *alvo = static_cast<PaginaTeste *>(dlg.Frms()[0])->FEdits[1];
    QWheelEvent roda(QPointF(5, 5), alvo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(alvo, &roda);
    EXPECT_EQ(barra->value(), 38);
    EXPECT_TRUE(roda.isAccepted());
    QWheelEvent desce(QPointF(5, 5), alvo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -125),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(dlg.SB->viewport(), &desce);
    EXPECT_EQ(barra->value(), 50);
    dlg.hide();
}

// Tried for a single page and for the full dialog, since each has its own OK button and key
// handling. OK must be disabled and F2 must not get around it, while Esc still closes the window.
TEST_P(Opcoes, ANonAdministratorsOkAndF2DoNothingAndEscCloses) {
    {
        // The user is saved while the admin module is still logged in, because entraComo replaces
        // that module.
        TqzUsuario ana;
        ana.SetUsername(QStringLiteral("ana"));
        ana.SetNome(QStringLiteral("Ana"));
        ana.SetDireitos(QStringLiteral("22=S\r\n"));
        dados->CM().SalvaAlteracoesObj(ana, true);
    }
    entraComo(QStringLiteral("ana"));
    // Gives the setting a known value in memory that differs from the text typed below, so an
    // unwanted save would show up in the final check.
    ConfigGlobal().DocParam_Tel = QStringLiteral("(31) 3551-0000");
    for (bool comDialogo : {false, true}) {
        SCOPED_TRACE(comDialogo ? "options dialog" : "one page");
        bool fechouComEsc = false;
        qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
            auto *ok = d.findChild<QPushButton *>(QStringLiteral("btnOk"));
            ASSERT_NE(ok, nullptr);
            EXPECT_FALSE(ok->isEnabled());
            QLineEdit *ed = d.findChildren<QLineEdit *>().front();
            ed->setText(QStringLiteral("(31) 9999-1234"));
            ok->click();
            QTest::keyClick(ed, Qt::Key_F2);
            EXPECT_TRUE(d.isVisible());
            QTest::keyClick(ed, Qt::Key_Escape);
            // Read inside the driver, while the dialog object still exists.
            fechouComEsc = !d.isVisible();
        });
        std::vector<TClasseOpcao> paginas{pagina({Tel})};
        if (comDialogo) paginas.push_back(pagina({Cidade}));
        EXPECT_FALSE(TFrmOpcoes::Editar(QStringLiteral("Opções"), paginas, false));
        EXPECT_TRUE(fechouComEsc);
    }
    EXPECT_EQ(g_contagem.salvos, 0);
    EXPECT_EQ(ConfigGlobal().DocParam_Tel, "(31) 3551-0000");
}

TEST_P(Opcoes, ASaveTheServerRefusesPutsTheConfigurationBackAndKeepsThePageOpen) {
    // A user whose rights text grants the options right passes the screen, but the server finds no
    // administrator behind the session and refuses: the page keeps the typed text, memory keeps the store's.
    {
        TqzUsuario ana;
        ana.SetUsername(QStringLiteral("ana"));
        ana.SetNome(QStringLiteral("Ana"));
        dados->CM().SalvaAlteracoesObj(ana, true);
    }
    entraComo(QStringLiteral("ana"));
    const QString antes = ConfigGlobal().DocParam_Email;
    bool abertaDepois = false;
    qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
        auto &p = static_cast<PaginaTeste &>(d);
        p.FEdits.front()->setText(QStringLiteral("depois@loja.com.br"));
        // What an administrator's screen would allow; the server still decides.
        p.btnOk->setEnabled(true);
        p.btnOk->click();
        // OK was clicked but the save was refused, so the window must still be open here. Editar
        // then returns false although the page held a change.
        abertaDepois = d.isVisible();
    });
    EXPECT_FALSE(TFrmOpcoes::Editar(QStringLiteral("Opções"), {pagina({Email})}, false));
    EXPECT_TRUE(abertaDepois);
    EXPECT_EQ(ConfigGlobal().DocParam_Email, antes);
    ASSERT_FALSE(programa.mensagens.isEmpty());
    EXPECT_TRUE(programa.mensagens.back().contains(QStringLiteral("(22)")))
        << programa.mensagens.back().toStdString();
    // Asks the database directly, so a value that slipped through would be found even with the
    // memory restored.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM Config WHERE DocParam_Email = :e"),
                    {{"e", Variant(QStringLiteral("depois@loja.com.br"))}}),
              0);
}

INSTANTIATE_TEST_SUITE_P(Backends, Opcoes, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
} // namespace qz::test
