// The form manager driving sample frames: creation on first use, the filter rules, registration errors,
// hidden and visible tabs, page changes, Clear and nested managers.
#include <gtest/gtest.h>

#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "FakeFrameTime.h"
#include "FramesAmostra.h"
#include "objects/qzErros.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/PageControl.h"
#include "shell/FormManager.h"

using qz::DateTime;
using qz::Variant;
using qz::widgets::PageControl;

namespace {

// Sample frames are driven through a real TFormManager and PageControl in a shown window, and
// counters kept by the frames tell what the manager did to them. A class is made known with
// RegistraForm; Mostrar or MostrarTab then creates its frame when needed, places its panel panPri
// in a tab sheet and makes it FormAtivo, while MostrarTabSemAtivar stops short of that last step.
// Filtering is deferred to a frame timer on the fake clock, so a test must call Avanca before it
// reads Filtragens.
class FormManagerTest : public ::testing::Test {
protected:
    FormManagerTest() : time(DateTime::encode(2024, 5, 8, 10, 0)) {
        window.setObjectName(QStringLiteral("FrmPri"));
        auto *layout = new QVBoxLayout(&window);
        paginas = new PageControl(&window);
        layout->addWidget(paginas);
        FM = new TFormManager(&window);
        FM->SetPageControl(paginas);
        FM->SetBarMgr(&window);
        window.resize(600, 400);
        // The isVisible() checks in the tests hold only when the top-level window is shown as
        // well.
        window.show();
        // Criados and Guarda are static and keep what the previous test left, so both start from a
        // known value here.
        TfbAmostra::Criados = 0;
        TfbOutro::Guarda = true;
    }

    // Declared first and so destroyed last: each timer erases itself from the clock's m_timers
    // when it goes, and the frames holding timers go with the window.
    qz::test::FakeFrameTime time;
    QWidget window; // owns the page control, the manager and the frames; goes before the clock
    PageControl *paginas;
    TFormManager *FM;
};

TEST_F(FormManagerTest, FrameIsMadeOnceOnFirstShowAndHostedInItsTab) {
    FM->RegistraForm<TfbAmostra>();
    // Registering a class twice leaves one entry and still creates no frame.
    FM->RegistraForm<TfbAmostra>();
    EXPECT_EQ(FM->GetCount(), 1);
    EXPECT_EQ(TfbAmostra::Criados, 0);

    FM->Mostrar<TfbAmostra>();
    TfbAmostra *f = FM->Form<TfbAmostra>();
    ASSERT_TRUE(f);
    EXPECT_EQ(TfbAmostra::Criados, 1);
    EXPECT_EQ(FM->FormAtivo(), f);
    EXPECT_EQ(f->FormMgr(), FM);
    EXPECT_EQ(f->parent(), &window);
    ASSERT_EQ(paginas->count(), 1);
    EXPECT_EQ(paginas->tabText(0), QStringLiteral("Amostra"));
    EXPECT_EQ(paginas->activePage(), f->TabSheet());
    // Only the panel moves into the tab sheet; the frame object itself stays a child of the window
    // given to the manager.
    EXPECT_EQ(f->panPri->parentWidget(), f->TabSheet());
    EXPECT_TRUE(f->gridAmostra->isVisible());

    FM->Mostrar<TfbAmostra>();
    EXPECT_EQ(TfbAmostra::Criados, 1);
    EXPECT_EQ(paginas->count(), 1);

    QStringList linhas;
    std::vector<const TFrmBaseClass *> classes;
    // Each line reads class=caption, and classes is filled in the same order.
    FM->GetStringsForm(linhas, &classes);
    EXPECT_EQ(linhas, QStringList{QStringLiteral("TfbAmostra=Amostra")});
    EXPECT_EQ(classes, std::vector<const TFrmBaseClass *>{&ClasseFrm<TfbAmostra>()});
    EXPECT_EQ(FM->ClassByName(QStringLiteral("TfbAmostra")), FM->FormByClass(ClasseFrm<TfbAmostra>()));
    // Class names are matched case-sensitively, and an unknown one gives null instead of an error.
    EXPECT_EQ(FM->ClassByName(QStringLiteral("tfbamostra")), nullptr);
}

TEST_F(FormManagerTest, ShownFrameFiltersAgainOnlyWhenTheFilterChanges) {
    FM->RegistraForm<TfbAmostra>();
    // The arguments are the operation, the refresh-later flag and the filter.
    FM->Mostrar<TfbAmostra>(0, false, Variant::null());
    TfbAmostra *f = FM->Form<TfbAmostra>();
    EXPECT_EQ(f->Filtragens, 0); // deferred
    // The filter timer is due at 50 ms: 49 falls just short, and the 1 ms after it reaches the
    // mark, since Avanca fires whatever is due up to and including its end.
    time.Avanca(49);
    EXPECT_EQ(f->Filtragens, 0);
    time.Avanca(1);
    EXPECT_EQ(f->Filtragens, 1);
    EXPECT_EQ(f->Ajustes, 1);

    // The same null filter again starts no run, even after 100 ms; the 5 further down differs from
    // it and does.
    FM->Mostrar<TfbAmostra>(0, false, Variant::null());
    time.Avanca(100);
    EXPECT_EQ(f->Filtragens, 1);

    FM->Mostrar<TfbAmostra>(0, false, 5);
    time.Avanca(100);
    EXPECT_EQ(f->Filtragens, 2);
    EXPECT_TRUE(f->Filtro() == Variant(5));

    // Another operation with the same filter: the operation changes, no new run.
    FM->Mostrar<TfbAmostra>(3, false, 5);
    time.Avanca(100);
    EXPECT_EQ(f->Filtragens, 2);
    EXPECT_EQ(f->Operacao(), 3);
    // Two filter runs have gone by and Ajustes is still 1, so the adjustment belongs to the
    // frame's first run and not to each one.
    EXPECT_EQ(f->Ajustes, 1);
}

TEST_F(FormManagerTest, NewFrameFiltersOnceWhateverTheFilterAndRefreshLater) {
    struct Caso {
        bool refreshLater;
        Variant filtro;
        int filtragens;
    };
    // Only the pair of refresh-later and a null filter leaves a new frame unfiltered. A real
    // filter such as 7 runs at once in spite of the flag.
    const Caso casos[] = {
        {false, Variant::null(), 1},
        {true, Variant::null(), 0},
        {false, Variant(7), 1},
        {true, Variant(7), 1},
    };
    FM->RegistraForm<TfbAmostra>();
    for (const Caso &c : casos) {
        FM->Mostrar<TfbAmostra>(0, c.refreshLater, c.filtro);
        time.Avanca(200);
        EXPECT_EQ(FM->Form<TfbAmostra>()->Filtragens, c.filtragens)
            << c.refreshLater << " " << c.filtro.toString().toStdString();
        // Closing makes the next case start with a new frame; a kept one would compare its filter
        // with the previous case's. Hence the four creations counted at the end.
        FM->Fechar<TfbAmostra>();
    }
    EXPECT_EQ(TfbAmostra::Criados, 4);
}

TEST_F(FormManagerTest, UnregisteredClassIsRefusedByName) {
    FM->RegistraForm<TfbAmostra>();
    // Every way of showing a frame has to refuse the class, with or without a filter.
    const std::function<void()> chamadas[] = {
        [&] { FM->Mostrar<TfbNaoRegistrado>(); },
        [&] { FM->Mostrar<TfbNaoRegistrado>(0, false, 1); },
        [&] { FM->MostrarTab<TfbNaoRegistrado>(); },
        [&] { FM->MostrarTabSemAtivar<TfbNaoRegistrado>(); },
    };
    for (const auto &chamada : chamadas) {
        try {
            chamada();
            // This records the failure without leaving the loop, so the remaining calls are still
            // tried.
            ADD_FAILURE() << "sem exceção";
        } catch (const EVeltrin &e) {
            EXPECT_EQ(e.Mensagem(), QStringLiteral("Classe TfbNaoRegistrado não registrada"));
        }
    }
    // The refusal comes before a tab is added, so no empty page is left behind.
    EXPECT_EQ(paginas->count(), 0);
    // Desativar, Esconder and Fechar of an unknown class do nothing.
    FM->Desativar<TfbNaoRegistrado>();
    FM->Esconder<TfbNaoRegistrado>();
    FM->Fechar<TfbNaoRegistrado>();
}

TEST_F(FormManagerTest, ClosedFrameComesBackAsANewInstanceInANewTab) {
    FM->RegistraForm<TfbAmostra>();
    FM->Mostrar<TfbAmostra>();
    // A QPointer turns null when its object is destroyed. No event loop runs between Fechar and
    // the checks, so the frame, its tab and its panel must be gone by the time Fechar returns.
    QPointer<TfbAmostra> antigo = FM->Form<TfbAmostra>();
    QPointer<QWidget> abaAntiga = antigo->TabSheet();
    QPointer<QWidget> painelAntigo = antigo->panPri.data();

    FM->Fechar<TfbAmostra>();
    EXPECT_FALSE(antigo);
    EXPECT_FALSE(abaAntiga);
    EXPECT_FALSE(painelAntigo);
    EXPECT_EQ(FM->FormAtivo(), nullptr);
    // Closing drops the instance but keeps the registration, which is why Mostrar works again
    // without another RegistraForm.
    EXPECT_EQ(FM->GetCount(), 1);
    EXPECT_EQ(paginas->count(), 0);

    FM->Mostrar<TfbAmostra>();
    ASSERT_TRUE(FM->Form<TfbAmostra>());
    EXPECT_EQ(TfbAmostra::Criados, 2);
    EXPECT_EQ(paginas->count(), 1);
    EXPECT_EQ(paginas->activePage(), FM->Form<TfbAmostra>()->TabSheet());
}

TEST_F(FormManagerTest, FrameDestroyedFromOutsideIsForgotten) {
    FM->RegistraForm<TfbAmostra>();
    FM->Mostrar<TfbAmostra>();
    // The manager is not told by a call here; it has to notice the destruction itself, or Form and
    // FormAtivo would return a dangling pointer.
    delete FM->Form<TfbAmostra>();
    EXPECT_EQ(FM->Form<TfbAmostra>(), nullptr);
    EXPECT_EQ(FM->FormAtivo(), nullptr);
    EXPECT_EQ(FM->GetCount(), 1);
    FM->Mostrar<TfbAmostra>();
    EXPECT_EQ(TfbAmostra::Criados, 2);
    EXPECT_EQ(FM->FormAtivo(), FM->Form<TfbAmostra>());
}

TEST_F(FormManagerTest, HiddenTabsFreeAFrameThatKeepsNoInstanceWhenAnotherIsShown) {
    paginas->setTabsHidden(true);
    FM->RegistraForm<TfbOutro>();
    FM->RegistraForm<TfbAmostra>();

    // With Guarda false the frame asks not to be kept. Under hidden tabs, showing another frame
    // then frees it together with its page, which leaves a page count of 1.
    TfbOutro::Guarda = false;
    FM->Mostrar<TfbOutro>();
    QPointer<TfbOutro> outro = FM->Form<TfbOutro>();
    ASSERT_TRUE(outro);
    FM->Mostrar<TfbAmostra>();
    EXPECT_FALSE(outro);
    EXPECT_EQ(FM->FormAtivo(), FM->Form<TfbAmostra>());
    EXPECT_EQ(paginas->count(), 1);

    // With Guarda true the same switch keeps the frame and its page, so the count becomes 2.
    TfbOutro::Guarda = true;
    FM->Mostrar<TfbOutro>();
    outro = FM->Form<TfbOutro>();
    FM->Mostrar<TfbAmostra>();
    EXPECT_TRUE(outro);
    EXPECT_EQ(paginas->count(), 2);

    // Esconder under hidden tabs takes the panel back into its frame; showing it again puts it back.
    TfbAmostra *f = FM->Form<TfbAmostra>();
    FM->Esconder<TfbAmostra>();
    EXPECT_EQ(f->panPri->parentWidget(), f);
    // Its tab went, so the page control shows the other page and its frame.
    EXPECT_EQ(FM->FormAtivo(), outro);
    FM->Mostrar<TfbAmostra>();
    EXPECT_EQ(f->panPri->parentWidget(), f->TabSheet());
    EXPECT_EQ(FM->FormAtivo(), f);
}

TEST_F(FormManagerTest, VisibleTabsHideWithoutFreeingAndShowWithoutActivating) {
    FM->RegistraForm<TfbAmostra>();
    FM->RegistraForm<TfbOutro>();
    TfbOutro::Guarda = false; // kept all the same: the tabs are visible
    FM->Mostrar<TfbAmostra>();
    TfbAmostra *amostra = FM->Form<TfbAmostra>();

    FM->MostrarTabSemAtivar<TfbAmostra>(); // the shown class: nothing
    EXPECT_EQ(paginas->count(), 1);

    // The frame is created and its tab is visible, but the shown frame and the active page stay as
    // they were.
    FM->MostrarTabSemAtivar<TfbOutro>();
    QPointer<TfbOutro> outro = FM->Form<TfbOutro>();
    ASSERT_TRUE(outro);
    EXPECT_EQ(FM->FormAtivo(), amostra);
    EXPECT_EQ(paginas->activePage(), amostra->TabSheet());
    EXPECT_TRUE(paginas->pageVisible(outro->TabSheet()));
    time.Avanca(200);
    // A frame whose tab merely exists is not filtered, however far the clock moves.
    EXPECT_EQ(outro->Filtragens, 0);

    FM->MostrarTab<TfbOutro>();
    EXPECT_EQ(paginas->activePage(), outro->TabSheet());
    EXPECT_EQ(FM->FormAtivo(), outro);

    FM->Esconder<TfbOutro>();
    ASSERT_TRUE(outro);
    EXPECT_FALSE(paginas->pageVisible(outro->TabSheet()));
    // With visible tabs the panel stays in its hidden tab sheet; under hidden tabs Esconder hands
    // it back to the frame instead.
    EXPECT_EQ(outro->panPri->parentWidget(), outro->TabSheet());
    EXPECT_NE(FM->FormAtivo(), outro.data());

    // Desativar ends the frame's time as the shown one without destroying it.
    FM->Desativar<TfbAmostra>();
    EXPECT_NE(FM->FormAtivo(), amostra);
    EXPECT_TRUE(FM->Form<TfbAmostra>());
}

TEST_F(FormManagerTest, PageChosenByTheUserBecomesTheShownFrame) {
    FM->RegistraForm<TfbAmostra>();
    FM->RegistraForm<TfbOutro>();
    FM->Mostrar<TfbAmostra>();
    FM->MostrarTabSemAtivar<TfbOutro>();
    int trocas = 0, mudancas = 0;
    FM->OnPageControlChange = [&](QObject *sender) {
        EXPECT_EQ(sender, nullptr);
        ++trocas;
    };
    FM->OnChange = [&](QObject *) { ++mudancas; };

    TfbOutro *outro = FM->Form<TfbOutro>();
    // Changing the index directly stands in for a click on the tab: the manager learns of it only
    // from the page control, not from one of its own methods.
    paginas->setCurrentIndex(paginas->indexOf(outro->TabSheet()));
    EXPECT_EQ(FM->FormAtivo(), outro);
    EXPECT_EQ(trocas, 1);
    EXPECT_EQ(mudancas, 2); // the shown frame stops being shown, then the new one is

    paginas->setCurrentIndex(paginas->indexOf(FM->Form<TfbAmostra>()->TabSheet()));
    EXPECT_EQ(FM->FormAtivo(), FM->Form<TfbAmostra>());
    EXPECT_EQ(trocas, 2);
    // The counters go before the manager, which reports the frame it drops as it goes.
    FM->OnChange = nullptr;
}

TEST_F(FormManagerTest, ClearFreesEverythingAndLeavesThePageEventUnassigned) {
    FM->RegistraForm<TfbAmostra>();
    FM->RegistraForm<TfbOutro>();
    FM->Mostrar<TfbAmostra>();
    FM->MostrarTab<TfbOutro>();
    QPointer<TfbAmostra> amostra = FM->Form<TfbAmostra>();
    QPointer<TfbOutro> outro = FM->Form<TfbOutro>();
    // An empty handler is enough, as the test only asks whether one is still assigned after Clear.
    FM->OnPageControlChange = [](QObject *) {};

    FM->Clear();
    EXPECT_FALSE(amostra);
    EXPECT_FALSE(outro);
    // Unlike Fechar, Clear forgets the registrations too, so the class has to be registered again
    // before it can be shown.
    EXPECT_EQ(FM->GetCount(), 0);
    EXPECT_EQ(FM->FormAtivo(), nullptr);
    EXPECT_EQ(paginas->count(), 0);
    EXPECT_FALSE(FM->OnPageControlChange);

    // The manager goes on working.
    FM->RegistraForm<TfbAmostra>();
    FM->Mostrar<TfbAmostra>();
    EXPECT_TRUE(FM->Form<TfbAmostra>());
    EXPECT_FALSE(FM->OnPageControlChange);
}

TEST_F(FormManagerTest, NestedManagersAreRefreshedAndClearedWithTheirFrame) {
    FM->RegistraForm<TfbPai>();
    FM->Mostrar<TfbPai>();
    TfbPai *pai = FM->Form<TfbPai>();
    ASSERT_TRUE(pai);
    // The test does not register TfbFilho; the parent frame must have done so on its own manager,
    // since an unregistered class is refused.
    pai->FM->Mostrar<TfbFilho>();
    QPointer<TfbFilho> filho = pai->FM->Form<TfbFilho>();
    ASSERT_TRUE(filho);
    EXPECT_EQ(filho->parent(), pai); // the frames of a frame's manager are the frame's
    EXPECT_EQ(pai->Paginas->indexOf(filho->TabSheet()), 0);
    EXPECT_EQ(pai->Paginas->tabText(0), QStringLiteral("Filho"));
    EXPECT_TRUE(filho->gridFilho->isVisible());

    // Each frame sees its own grids only.
    EXPECT_EQ(pai->GetGrids(), std::vector<qz::widgets::DataGrid *>{pai->gridPai});
    EXPECT_EQ(filho->GetGrids(), std::vector<qz::widgets::DataGrid *>{filho->gridFilho});
    // The child's grid also lies inside the parent's widgets, so the owner has to be the nearest
    // frame and not the outermost.
    EXPECT_EQ(TFrmBase::DonoDoGrid(*filho->gridFilho), filho);
    EXPECT_EQ(TFrmBase::DonoDoGrid(*pai->gridPai), pai);

    const int antes = filho->Direitos;
    // The call on the outer manager must reach the nested frame through its parent, and exactly
    // once.
    FM->AtualizaDireitos();
    EXPECT_EQ(filho->Direitos, antes + 1);

    // The raw pointer would dangle after Clear, so a tracking one is needed to see that the parent
    // went as well.
    QPointer<TfbPai> paiVivo = pai;
    FM->Clear();
    EXPECT_FALSE(filho);
    EXPECT_FALSE(paiVivo);
}

TEST_F(FormManagerTest, ItemsTheShownFrameAddedToTheCommonBarGoWhenAnotherIsShown) {
    auto *comum = new qz::widgets::CommandBar(QStringLiteral("BarraComum"), &window);
    FM->RegistraForm<TfbAmostra>();
    FM->RegistraForm<TfbOutro>();
    FM->Mostrar<TfbAmostra>();
    QToolButton *b = comum->addLargeButton(QStringLiteral("cmExtra"), QStringLiteral("Extra"));
    // The owner ties the button to the frame. The second button gets none and serves as the
    // control that must survive the change.
    comum->setItemOwner(b, FM->Form<TfbAmostra>());
    comum->addLargeButton(QStringLiteral("cmFixo"), QStringLiteral("Fixo"));
    ASSERT_EQ(comum->actions().size(), 2);

    FM->Mostrar<TfbOutro>();
    ASSERT_EQ(comum->actions().size(), 1);
    EXPECT_EQ(comum->widgetForAction(comum->actions().front())->objectName(), QStringLiteral("cmFixo"));
}

TEST_F(FormManagerTest, SuppliedTabSheetTakesThePanelAndGoesWithTheFrame) {
    QPointer<QWidget> externa = new QWidget(&window); // the owner's, as the event's sheets are
    int pedidos = 0;
    // The handler hands over the sheet through the reference parameter, and the count shows that
    // it is asked once for the new frame.
    FM->OnGetTabSheet = [&](QObject *, const TFrmBaseClass &c, QWidget *&aba) {
        EXPECT_EQ(&c, &ClasseFrm<TfbAmostra>());
        ++pedidos;
        aba = externa;
    };
    FM->RegistraForm<TfbAmostra>();
    FM->Mostrar<TfbAmostra>();
    TfbAmostra *f = FM->Form<TfbAmostra>();
    EXPECT_EQ(pedidos, 1);
    // A supplied sheet takes the place of a page, so the page control gets none.
    EXPECT_EQ(paginas->count(), 0);
    EXPECT_EQ(f->TabSheet(), externa);
    EXPECT_EQ(f->panPri->parentWidget(), externa);
    FM->Fechar<TfbAmostra>();
    // Closing the frame destroys the supplied sheet too, so whoever supplies one must not go on
    // using or delete it afterwards.
    EXPECT_FALSE(externa);
}

} // namespace
