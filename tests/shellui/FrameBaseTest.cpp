// The base frame: period commands, deferred filter and refresh, layouts kept in table Layout, export and
// print of the main grid, the column window, and the rights refresh on message 1126.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <thread>

#include "FakeFrameTime.h"
#include "FramesAmostra.h"
#include "TestFrameHost.h"
#include "objects/qzBaseArquivos.h"
#include "platform/core/ScopedHook.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/PageControl.h"
#include "shell/FrmColunasGrid.h"
#include "shell/ListaForms.h"
#include "shell/ufmFrmPeriodo.h"

using qz::DateTime;
using qz::Variant;
using qz::widgets::PeriodCommands;

namespace {

DateTime at(int y, int m, int d, int h = 0, int n = 0) {
    return DateTime::encode(y, m, d, h, n);
}

class FrameBaseTest : public ::testing::Test {
protected:
    // The clock starts on a Wednesday, 2024-05-08 15:20, and exists before any frame, as a new
    // frame takes its first period from it. IncluiNomeGrid is static and one test sets it to true,
    // so it is put back here before each test.
    FrameBaseTest() : time(at(2024, 5, 8, 15, 20)) {
        window.setObjectName(QStringLiteral("FrmPri"));
        new QVBoxLayout(&window);
        TfbAmostra::IncluiNomeGrid = false;
    }
    ~FrameBaseTest() override {
        // The hooks are static and would carry over into the next test. This body runs before the
        // members are destroyed, so none of the three is still set while the window and its frames
        // go.
        TSaveDialog::SetExecutor({});
        TComponentPrinter::SetPreviewer({});
        qz::widgets::BaseDialog::setDriver({});
    }

    template <class T> T *Cria() {
        T *f = TFrmBase::Cria<T>(&window);
        // The window is the frame's owner, but what it lays out is panPri. This needs the layout
        // made in the fixture's constructor; without one, layout() returns null.
        window.layout()->addWidget(f->panPri);
        return f;
    }

    qz::test::FakeFrameTime time;
    qz::test::TestFrameHost host;
    QWidget window; // owns the frames; goes before the host and the clock
    QTemporaryDir dir;
};

TEST_F(FrameBaseTest, PeriodCommandsSetThePeriodAndCaptionAndFilterAtOnce) {
    struct Caso {
        DateTime agora;
        // A pointer to member lets one loop trigger a different action of the same frame in each
        // case.
        QAction *TFrmBase::*comando;
        DateTime inicio, fim;
        const char *caption;
    };
    const double e = PeriodCommands::EndOfDay;
    // Except for Tudo and Últimas 24h, a period ends at EndOfDay of the current date, not at the
    // end of the week, month or year: on Wednesday 8 May this week runs from Sunday the 5th to the
    // 8th. Últimas 24h keeps the time of day, so at 10:30 it runs from 10:30 the day before.
    const Caso casos[] = {
        {at(2024, 5, 8, 15, 20), &TFrmBase::cmHoje, at(2024, 5, 8), at(2024, 5, 8).addDays(e),
         "Período: Hoje"},
        // On a Sunday the week starts today; on a Wednesday, on the Sunday before.
        {at(2024, 5, 5, 9), &TFrmBase::cmEstaSemana, at(2024, 5, 5), at(2024, 5, 5).addDays(e),
         "Período: Esta Semana"},
        {at(2024, 5, 8, 9), &TFrmBase::cmEstaSemana, at(2024, 5, 5), at(2024, 5, 8).addDays(e),
         "Período: Esta Semana"},
        {at(2024, 2, 29, 8), &TFrmBase::cmEsteMes, at(2024, 2, 1), at(2024, 2, 29).addDays(e),
         "Período: Este Mês"},
        {at(2024, 5, 8), &TFrmBase::cmEsteAno, at(2024, 1, 1), at(2024, 5, 8).addDays(e),
         "Período: Este Ano"},
        {at(2024, 5, 8), &TFrmBase::cmTudo, DateTime(1.0), at(3000, 1, 1), "Período: Tudo"},
        {at(2024, 5, 8, 10, 30), &TFrmBase::cmUltimas24h, at(2024, 5, 7, 10, 30), at(2024, 5, 8, 10, 30),
         "Período: Últimas 24h"},
    };
    TfbAmostra *f = Cria<TfbAmostra>();
    // Before any command the frame already covers the whole of the clock's date, and the caption
    // names no period yet.
    EXPECT_EQ(f->DataI(), at(2024, 5, 8));
    EXPECT_EQ(f->DataF(), at(2024, 5, 8).addDays(e));
    EXPECT_EQ(f->cmPeriodo->text(), QStringLiteral("Período"));
    for (const Caso &c : casos) {
        // The clock moves before the trigger, since the command works out its dates from the time
        // at which it runs.
        time.MudaInicio(c.agora);
        const int antes = f->Filtragens;
        (f->*c.comando)->trigger();
        // The clock is not advanced after the trigger, so a count one higher means the command
        // filtered at once and not through the 50 ms timer.
        EXPECT_EQ(f->Filtragens, antes + 1) << c.caption;
        // The dates are compared as day counts with a tolerance of a few units in the last place,
        // because adding fractions of a day can round differently.
        EXPECT_DOUBLE_EQ(f->DataI().value(), c.inicio.value()) << c.caption;
        EXPECT_DOUBLE_EQ(f->DataF().value(), c.fim.value()) << c.caption;
        EXPECT_EQ(f->cmPeriodo->text(), QString::fromUtf8(c.caption));
    }
    // The last case of the loop is still in force: 24 hours back from 2024-05-08 10:30 falls on
    // the 7th.
    EXPECT_EQ(f->DataI().date(), QDate(2024, 5, 7));

    // Tudo: from 1899-12-31 to 3000-01-01 00:00.
    f->cmTudo->trigger();
    // DateTime(1.0) is one day after day zero, 1899-12-30.
    EXPECT_EQ(f->DataI().date(), QDate(1899, 12, 31));
    EXPECT_EQ(f->DataF().toQDateTime(), QDateTime(QDate(3000, 1, 1), QTime(0, 0)));

    // The commands left to descendants change nothing.
    const int antes = f->Filtragens;
    for (QAction *a : {f->cmDesdeOntem, f->cmUltimos7dias, f->cmUltimos30dias})
        a->trigger();
    EXPECT_EQ(f->Filtragens, antes);
    EXPECT_EQ(f->cmPeriodo->text(), QStringLiteral("Período: Tudo"));
    // 200 ms is well past the 50 ms wait, so a filter run that had only been deferred would show
    // up in the count here.
    time.Avanca(200);
    EXPECT_EQ(f->Filtragens, antes);
}

TEST_F(FrameBaseTest, TypedPeriodComesFromTheDialogAndCancelChangesNothing) {
    TfbAmostra *f = Cria<TfbAmostra>();
    // The driver plays the user while the dialog is open. The cast holds because this command
    // opens a TFrmPeriodo and nothing else here opens a dialog.
    qz::widgets::BaseDialog::setDriver([](qz::widgets::BaseDialog &d) {
        auto &p = static_cast<ufmFrmPeriodo::TFrmPeriodo &>(d);
        EXPECT_EQ(p.edInicio->date(), QDate(2024, 5, 8)); // starts from the current period
        p.edInicio->setDate(QDate(2024, 5, 1));
        p.edFim->setDate(QDate(2024, 5, 10));
        p.btnOk->click();
    });
    f->cmDigitarPeriodo->trigger();
    // One run without advancing the clock: a typed period filters at once, like the fixed ones.
    EXPECT_EQ(f->Filtragens, 1);
    EXPECT_EQ(f->DataI().date(), QDate(2024, 5, 1));
    EXPECT_EQ(f->DataF().date(), QDate(2024, 5, 10));
    EXPECT_EQ(f->cmPeriodo->text(), QStringLiteral("Período: 01/05/2024 a 10/05/2024"));

    // The start date is edited before the dialog is rejected, so the checks below show that an
    // edit reaches the frame only through the OK button.
    qz::widgets::BaseDialog::setDriver([](qz::widgets::BaseDialog &d) {
        static_cast<ufmFrmPeriodo::TFrmPeriodo &>(d).edInicio->setDate(QDate(2020, 1, 1));
        d.reject();
    });
    f->cmDigitarPeriodo->trigger();
    EXPECT_EQ(f->Filtragens, 1);
    EXPECT_EQ(f->DataI().date(), QDate(2024, 5, 1));
    EXPECT_EQ(f->cmPeriodo->text(), QStringLiteral("Período: 01/05/2024 a 10/05/2024"));
}

TEST_F(FrameBaseTest, RequestsWithin50msGiveOneFilterRun) {
    TfbAmostra *f = Cria<TfbAmostra>();
    f->SmartFiltra();
    time.Avanca(10);
    f->SmartFiltra();
    // The second request restarts the wait. At 59 ms the first one is already older than 50 ms,
    // but the second is only 49 ms old, so nothing has run; 1 ms later it does.
    time.Avanca(49);
    EXPECT_EQ(f->Filtragens, 0);
    time.Avanca(1);
    EXPECT_EQ(f->Filtragens, 1);
    // The timer fires once for each burst and does not repeat.
    time.Avanca(500);
    EXPECT_EQ(f->Filtragens, 1);

    // Further apart: one run each.
    f->SmartFiltra();
    time.Avanca(60);
    f->SmartFiltra();
    time.Avanca(60);
    // Each request had 60 ms to itself, longer than the wait, so the two add two runs to the one
    // before.
    EXPECT_EQ(f->Filtragens, 3);

    // Refresh is deferred the same way, and filters.
    f->SmartRefresh();
    time.Avanca(20);
    f->SmartRefresh();
    time.Avanca(100);
    // The second refresh came 20 ms after the first, so both end in one FiltraDados call.
    EXPECT_EQ(f->Filtragens, 4);

    // A filter value filters only when it differs.
    f->SetFiltro(Variant::null());
    f->SetFiltro(5);
    f->SetFiltro(5);
    time.Avanca(100);
    EXPECT_EQ(f->Filtragens, 5);
    // The three calls above fall within one wait and could give no more than one run. This lone
    // repeat of 5, with no request pending, is what shows that an equal value asks for nothing.
    f->SetFiltro(5);
    time.Avanca(100);
    EXPECT_EQ(f->Filtragens, 5);
}

// Runs outside the fixture, with no fake clock, so that the real Qt timers behind SmartFiltra are
// exercised too.
TEST(FrameTimerTest, QtTimersGiveOneRunForTwoQuickRequests) {
    QWidget window;
    new QVBoxLayout(&window);
    TfbAmostra *f = TFrmBase::Cria<TfbAmostra>(&window);
    f->SmartFiltra();
    f->SmartFiltra();
    EXPECT_TRUE(f->TimerFiltra->Ativo());
    // qWaitFor runs the event loop until the first run, for up to 2 s on a slow machine. The
    // further 120 ms gives a second, unwanted run time to appear before the count is checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->Filtragens > 0; }, 2000));
    QTest::qWait(120);
    EXPECT_EQ(f->Filtragens, 1);
    EXPECT_FALSE(f->TimerFiltra->Ativo());
}

TEST_F(FrameBaseTest, LayoutsRoundTripThroughTheLayoutTable) {
    TfbAmostra *f1 = Cria<TfbAmostra>();
    // A new frame first stores its design layout as "padrao" and only then loads the user's. In
    // the other order the user's changes would be stored as the default.
    EXPECT_EQ(host.Chamadas, (QStringList{QStringLiteral("salva padrao todos fbAmostra"),
                                          QStringLiteral("carrega usuario todos fbAmostra")}));
    // Loading a user layout that does not exist yet adds no row.
    EXPECT_EQ(host.LinhasLayout(), QStringList{QStringLiteral("fbAmostra/padrao/todos")});

    qz::widgets::DataGrid &g1 = *f1->gridAmostra;
    // One change of each kind is made: visibility, width and order, so the round trip covers all
    // three.
    g1.setColumnVisible(QStringLiteral("Obs"), false);
    g1.setColumnWidth(QStringLiteral("Cliente"), 200);
    g1.moveColumn(QStringLiteral("Qtd"), 0);
    f1->cmLaySalvar->trigger();
    f1->cmLaySalvar->trigger(); // the same row again
    EXPECT_EQ(host.LinhasLayout(), (QStringList{QStringLiteral("fbAmostra/padrao/todos"),
                                                QStringLiteral("fbAmostra/usuario/todos")}));

    // A new instance stores its design layout as "padrao" again and takes the user's.
    TfbAmostra *f2 = Cria<TfbAmostra>();
    qz::widgets::DataGrid &g2 = *f2->gridAmostra;
    EXPECT_FALSE(g2.columnVisible(QStringLiteral("Obs")));
    EXPECT_EQ(g2.columnWidth(QStringLiteral("Cliente")), 200);
    EXPECT_EQ(g2.visibleColumns().front(), g2.columnIndex(QStringLiteral("Qtd")));

    const int direitos = f2->Direitos;
    // Restoring gives back the widths and order set in GridVendas. It would give 200 and Qtd first
    // if f2 had stored "padrao" after loading the user's layout.
    f2->cmLayRestaurar->trigger();
    EXPECT_TRUE(g2.columnVisible(QStringLiteral("Obs")));
    EXPECT_EQ(g2.columnWidth(QStringLiteral("Cliente")), 120);
    EXPECT_EQ(g2.visibleColumns().front(), g2.columnIndex(QStringLiteral("Cliente")));
    EXPECT_EQ(f2->Direitos, direitos + 1);
    // Restoring changes the grid on screen; the saved user row stays in the table.
    EXPECT_EQ(host.LinhasLayout().size(), 2);

    // A frame that asks for grid names in the key gets them in every hook call.
    TfbAmostra::IncluiNomeGrid = true;
    host.Chamadas.clear();
    Cria<TfbAmostra>();
    EXPECT_EQ(host.Chamadas, (QStringList{QStringLiteral("salva padrao todos gridAmostra.fbAmostra"),
                                          QStringLiteral("carrega usuario todos gridAmostra.fbAmostra")}));
}

TEST_F(FrameBaseTest, ShownFrameLoadsTheUserLayoutForItsNewParent) {
    TFormManager fm(&window);
    qz::widgets::PageControl paginas;
    fm.SetPageControl(&paginas);
    fm.RegistraForm<TfbAmostra>();
    fm.Mostrar<TfbAmostra>();
    // The first two calls come from the creation of the frame, the third from its being placed in
    // the page control.
    EXPECT_EQ(host.Chamadas, (QStringList{QStringLiteral("salva padrao todos fbAmostra"),
                                          QStringLiteral("carrega usuario todos fbAmostra"),
                                          QStringLiteral("carrega usuario todos fbAmostra")}));
    // paginas is declared after fm and so is destroyed before it. Clearing here lets the manager
    // finish with its frames while the page control still exists.
    fm.Clear();
}

TEST_F(FrameBaseTest, ExportWritesTheChosenFormatUnderTheExportersExtension) {
    TfbAmostra *f = Cria<TfbAmostra>();
    QStringList abertos;
    int escolha = 2;
    bool confirma = true;
    const QString lista = dir.filePath(QStringLiteral("lista"));
    // The executor notes the name and filter the dialog opens with, then answers as the user
    // would, with a name without extension. It holds references to the locals above, so it is
    // declared after them and goes first.
    qz::ScopedHook executor(TSaveDialog::SetExecutor, [&](TSaveDialog &d) {
        abertos << QStringLiteral("%1|%2").arg(QFileInfo(d.FileName).fileName()).arg(d.FilterIndex);
        d.FileName = lista;
        d.FilterIndex = escolha;
        return confirma;
    });

    f->cmExportar->click();
    // The dialog's name takes the filter's extension, .htm, but the exporter writes its own,
    // .html, so the file on disk differs from dlgExp.FileName.
    EXPECT_EQ(f->dlgExp.FileName, lista + QStringLiteral(".htm"));
    QFile html(lista + QStringLiteral(".html"));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString pagina = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(pagina.contains(QStringLiteral("Álvaro")));
    // "obs 4" belongs to the last of the five rows, so its presence shows that the export did not
    // stop early.
    EXPECT_TRUE(pagina.contains(QStringLiteral("obs 4")));
    EXPECT_FALSE(QFile::exists(lista + QStringLiteral(".htm")));

    escolha = 1;
    f->cmExportar->click();
    QFile xlsx(lista + QStringLiteral(".xlsx"));
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    // An xlsx file is a zip archive, and those begin with the letters PK.
    EXPECT_EQ(xlsx.read(2), QByteArray("PK"));

    escolha = 3;
    f->cmExportar->click();
    QFile txt(lista + QStringLiteral(".txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(txt.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(linhas.size(), 6); // captions and five rows
    EXPECT_TRUE(linhas.join(u'\n').contains(QStringLiteral("Bruno")));

    // A filter index out of range comes back as 1; cancelling writes nothing.
    f->dlgExp.FilterIndex = 9;
    confirma = false;
    // The file from the previous export is removed first; otherwise its presence would say nothing
    // about the cancelled one.
    QFile::remove(lista + QStringLiteral(".txt"));
    f->cmExportar->click();
    EXPECT_FALSE(QFile::exists(lista + QStringLiteral(".txt")));
    EXPECT_FALSE(QFile::exists(lista));

    // The dialog opens without the last extension.
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("Exportar|1"), QStringLiteral("lista|2"),
                                    QStringLiteral("lista|1"), QStringLiteral("lista|1")}));
}

TEST_F(FrameBaseTest, PrintingTwiceReusesTheGridsPrinterLink) {
    TfbAmostra *f = Cria<TfbAmostra>();
    std::vector<TComponentPrinter::TLink *> links;
    qz::ScopedHook previa(TComponentPrinter::SetPreviewer,
                          [&](TComponentPrinter::TLink &link, const QString &caption) {
                              EXPECT_EQ(caption, QStringLiteral("Visualização de Impressão"));
                              EXPECT_EQ(link.Grid, f->gridAmostra);
                              links.push_back(&link);
                          });
    f->cmImprimir->click();
    f->cmImprimir->click();
    ASSERT_EQ(links.size(), 2u);
    // Equal addresses show that the second print found the link made by the first. The name is
    // "cpl" followed by the grid's object name, and the printer still holds one link.
    EXPECT_EQ(links[0], links[1]);
    EXPECT_EQ(links[0]->Nome, QStringLiteral("cplgridAmostra"));
    EXPECT_EQ(f->CP.LinkCount(), 1);
}

TEST_F(FrameBaseTest, FrameWithoutGridsIgnoresExportPrintAndLayouts) {
    TfbSemGrid *f = Cria<TfbSemGrid>();
    int dialogos = 0, previas = 0;
    // The executor counts the opening and accepts it, so an export that got as far as the dialog
    // would be noticed.
    qz::ScopedHook executor(TSaveDialog::SetExecutor, [&](TSaveDialog &) { return ++dialogos > 0; });
    qz::ScopedHook previa(TComponentPrinter::SetPreviewer,
                          [&](TComponentPrinter::TLink &, const QString &) { ++previas; });
    // The calls made while the frame was created are dropped, so that the list shows only what the
    // commands below do.
    host.Chamadas.clear();
    f->cmExportar->click();
    f->cmImprimir->click();
    f->cmLayCustomize->trigger();
    f->cmLaySalvar->trigger();
    const int direitos = f->Direitos;
    f->cmLayRestaurar->trigger();
    EXPECT_EQ(dialogos, 0);
    EXPECT_EQ(previas, 0);
    EXPECT_TRUE(host.Chamadas.isEmpty());
    EXPECT_EQ(f->Direitos, direitos + 1); // restoring refreshes the rights in every case
    EXPECT_EQ(f->GetGrid(), nullptr);
}

TEST_F(FrameBaseTest, ColumnWindowTogglesAndHidesColumns) {
    TfbAmostra *f = Cria<TfbAmostra>();
    window.show();
    f->cmLayCustomize->trigger();
    TFrmColunasGrid *w = TFrmColunasGrid::DoGrid(*f->gridAmostra);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(w->lbColunas->count(), 3);
    QListWidgetItem *obs = w->lbColunas->item(2);
    EXPECT_EQ(obs->text(), QStringLiteral("Obs"));
    // Unchecking the item hides the column straight away, with no confirmation.
    obs->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(f->gridAmostra->columnVisible(QStringLiteral("Obs")));
    f->cmLayCustomize->trigger();
    EXPECT_FALSE(w->isVisible());
    f->cmLayCustomize->trigger();
    // The window belongs to the grid and is reused: the third trigger shows the same object again,
    // and its list still has Obs unchecked.
    EXPECT_EQ(TFrmColunasGrid::DoGrid(*f->gridAmostra), w);
    EXPECT_EQ(w->lbColunas->item(2)->checkState(), Qt::Unchecked);
}

TEST_F(FrameBaseTest, Message1126FromAnyThreadRefreshesTheRightsOfEveryOpenFrame) {
    TfbAmostra *f = Cria<TfbAmostra>();
    TFormManager fm(&window);
    qz::widgets::PageControl paginas;
    fm.SetPageControl(&paginas);
    fm.RegistraForm<TfbPai>();
    fm.Mostrar<TfbPai>();
    TfbPai *pai = fm.Form<TfbPai>();
    // The child frame sits in a manager owned by another frame, so the message also has to reach
    // frames nested below the first level.
    pai->FM->Mostrar<TfbFilho>();
    TfbFilho *filho = pai->FM->Form<TfbFilho>();
    const int antesF = f->Direitos, antesFilho = filho->Direitos;
    // Creating the frame already recorded calls, so they are cleared to leave only the one made by
    // the message.
    f->ThreadsDireitos.clear();

    // join() ends the worker before the count is read. An unchanged count therefore means the work
    // was posted and is not merely late.
    std::thread([] { AvisaTodosForms(); }).join();
    EXPECT_EQ(f->Direitos, antesF); // posted, not run on the worker
    // Delivers the posted messages on the calling thread, which is why the thread recorded below
    // is the test's own.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f->Direitos, antesF + 1);
    ASSERT_EQ(f->ThreadsDireitos.size(), 1u);
    EXPECT_EQ(f->ThreadsDireitos[0], std::this_thread::get_id());
    // Its own message, and its host frame's refresh.
    EXPECT_EQ(filho->Direitos, antesFilho + 2);

    // A frame that is gone leaves the list.
    const qz::ui::MessageHandle h = f->Handle();
    EXPECT_NE(std::find(TListaForms::Forms().begin(), TListaForms::Forms().end(), h),
              TListaForms::Forms().end());
    // Deleting a QObject also takes it out of its parent's children, so the window does not delete
    // the frame again.
    delete f;
    const auto forms = TListaForms::Forms();
    EXPECT_EQ(std::find(forms.begin(), forms.end(), h), forms.end());
    fm.Clear();
}

TEST_F(FrameBaseTest, PerFormSettingsReadTheirDefaultsAndTexts) {
    // Settings are kept as text under the form's name, an underscore and the setting's name.
    host.Cfg[QStringLiteral("fbAmostra_mostra")] = QStringLiteral("S");
    host.Cfg[QStringLiteral("fbAmostra_largura")] = QStringLiteral("abc");
    EXPECT_TRUE(host.LeCfgFormBool(QStringLiteral("fbAmostra"), QStringLiteral("mostra"), false));
    EXPECT_FALSE(host.LeCfgFormBool(QStringLiteral("fbAmostra"), QStringLiteral("outra"), false));
    EXPECT_TRUE(host.LeCfgFormBool(QStringLiteral("fbAmostra"), QStringLiteral("outra"), true));
    // "abc" is not a number, so the default 7 is returned, as it would be for a missing setting.
    EXPECT_EQ(host.LeCfgFormInt(QStringLiteral("fbAmostra"), QStringLiteral("largura"), 7), 7);
    host.GravaCfgFormInt(QStringLiteral("fbAmostra"), QStringLiteral("largura"), 12);
    host.GravaCfgFormBool(QStringLiteral("fbAmostra"), QStringLiteral("mostra"), false);
    EXPECT_EQ(host.Cfg.value(QStringLiteral("fbAmostra_largura")), QStringLiteral("12"));
    // A bool is written as "0" for false, although the reader also takes "S" for true.
    EXPECT_EQ(host.Cfg.value(QStringLiteral("fbAmostra_mostra")), QStringLiteral("0"));
    EXPECT_EQ(host.LeCfgFormInt(QStringLiteral("fbAmostra"), QStringLiteral("largura"), 7), 12);
}

} // namespace
