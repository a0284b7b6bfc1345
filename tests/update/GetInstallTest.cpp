// The additional components: the marker file that names the installer due, the offer dialog, the signed
// installer run with "/silent" while the program keeps answering, and what its exit code decides.
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "DownloadTeste.h"
#include "objects/qzConfig.h"
#include "objects/qzProcesso.h"
#include "platform/core/SettingsFile.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Frm_GET_Install.h"
#include "shell/dm_get_install.h"
#include "shell/panProgressoDepend.h"
#include "tests/support/Wait.h"

using qz::test::FakeReply;

namespace {

// Takes the additional-component install from marker file to exit code, with scripts served as
// installers by a fake site that counts requests. The fixture sets Brazil as the country, clears
// the event flag and answers message boxes with Ok, keeping their text in caixas. Tests write or
// remove the marker, then open the offer through Oferta, click the dialog's buttons or start
// Tdm_get_install, and turn the event loop until the service is done. Country, flag, dialog driver
// and answerer outlive a test, so TearDown resets them. The last test does without the fixture and
// feeds TpanProgressoDepend directly.
class GetInstallTest : public DownloadTeste {
protected:
    void SetUp() override {
        DownloadTeste::SetUp();
        m_pais = ConfigGlobal().Pais;
        ConfigGlobal().Pais = QStringLiteral("BR");
        TqzProcesso::SetProcessarEvento(false);
        // The answerer captures this, so it must be removed before the fixture is destroyed;
        // TearDown does that.
        qz::widgets::setMessageAnswerer([this](const qz::widgets::MessageRequest &r) {
            caixas << r.text;
            return qz::widgets::MessageAnswer::Ok;
        });
    }
    void TearDown() override {
        qz::widgets::BaseDialog::setDriver({});
        qz::widgets::setMessageAnswerer({});
        ConfigGlobal().Pais = m_pais;
        TqzProcesso::SetProcessarEvento(false);
        DownloadTeste::TearDown();
    }
    // Writes without loading first, and saves at once because the code under test reads the marker
    // from disk.
    void Marcador(const QString &aValor) {
        qz::SettingsFile f(Caminho(QStringLiteral("depend_xml.ini")));
        f.setValue(QStringLiteral("depend_xml"), aValor);
        f.save();
    }
    // Loads through a fresh SettingsFile each time, so the value is what the program left on disk
    // and not what a test set in memory.
    QString Marcador() const {
        qz::SettingsFile f(Caminho(QStringLiteral("depend_xml.ini")));
        f.load();
        return f.value(QStringLiteral("depend_xml"));
    }
    // Runs Depend_dll with a driver that clicks aBotao of the dialog; the installer names it offered.
    bool Oferta(const char *aBotao, QStringList &aOfertados) {
        // The driver stays installed after Oferta returns and keeps a reference to aOfertados, so
        // that list must outlive any dialog opened before the next setDriver.
        qz::widgets::BaseDialog::setDriver([&aOfertados, aBotao](qz::widgets::BaseDialog &d) {
            // The cast is unchecked: while this driver is set, TFrm_GET_Install must be the only
            // BaseDialog that opens.
            auto &dlg = static_cast<TFrm_GET_Install &>(d);
            aOfertados
                << TFrm_GET_Install::Mensagens()[std::size_t(TFrm_GET_Install::IndiceDepend())].exe_down;
            EXPECT_EQ(dlg.windowTitle(), "Instalação Necessária");
            EXPECT_EQ(dlg.lbPrompt->text(), "Instalar componentes adicionais para Arquivos XML?");
            // The button is found by object name; a name the dialog doesn't have gives a null
            // pointer here.
            dlg.findChild<QPushButton *>(QString::fromLatin1(aBotao))->click();
        });
        return TFrm_GET_Install::Depend_dll();
    }

    QStringList caixas;

private:
    QString m_pais;
};

} // namespace

TEST_F(GetInstallTest, MarkerNamesTheInstallerAndReadsOneAfterwards) {
    QStringList ofertados;
    Marcador(QStringLiteral("3"));
    // True although Cancel is clicked: the result says that an installer was due, not that it ran.
    EXPECT_TRUE(Oferta("btnCancelar", ofertados));
    EXPECT_EQ(ofertados, QStringList{"setup_tecno_v3.exe"});
    EXPECT_EQ(Marcador(), "1");
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_TRUE(caixas[0].startsWith("A emissão de NF-e está ativada para sua loja."));
    EXPECT_FALSE(Oferta("btnCancelar", ofertados)) << "marker 1: installed";

    // Without a marker the first installer is offered every time.
    QFile::remove(Caminho(QStringLiteral("depend_xml.ini")));
    ofertados.clear();
    EXPECT_TRUE(Oferta("btnCancelar", ofertados));
    // Removed again so that the second offer also starts without a marker; a marker left at 1
    // would suppress it.
    QFile::remove(Caminho(QStringLiteral("depend_xml.ini")));
    EXPECT_TRUE(Oferta("btnCancelar", ofertados));
    // The list is cleared once for both calls, so two equal names prove two separate offers.
    EXPECT_EQ(ofertados, QStringList({"setup_tecno_v1.exe", "setup_tecno_v1.exe"}));

    // A number past the table, text, or a store outside Brazil: nothing is offered.
    for (const QString &v : {QStringLiteral("6"), QStringLiteral("9"), QStringLiteral("abc")}) {
        Marcador(v);
        ofertados.clear();
        EXPECT_FALSE(Oferta("btnCancelar", ofertados)) << v.toStdString();
        EXPECT_TRUE(ofertados.isEmpty());
    }
    EXPECT_TRUE(Log().contains("depend_xml=9 não indica nenhum instalador"));
    QFile::remove(Caminho(QStringLiteral("depend_xml.ini")));
    // With no marker a Brazilian store would get the first installer, so here the country alone
    // stops the offer.
    ConfigGlobal().Pais = QStringLiteral("AR");
    EXPECT_FALSE(Oferta("btnCancelar", ofertados));
    EXPECT_FALSE(QFileInfo::exists(Caminho(QStringLiteral("depend_xml.ini"))));
    // Neither the marker checks nor a cancelled offer may reach the site.
    EXPECT_EQ(site.totalCalls(), 0);
}

TEST_F(GetInstallTest, InstallerExitCodeDecidesWhetherThePurchaseResumes) {
    QMainWindow janela;
    janela.setCentralWidget(new QWidget);
    // The progress panel goes into the layout of the main window's central widget, so the window
    // needs one before the download starts.
    new QVBoxLayout(janela.centralWidget());
    janela.show();
    struct Caso {
        int codigo;
        std::uint8_t etapa;
        std::int32_t erro;
        bool processar;
    };
    // The failing case goes first, while the event flag is still false from SetUp. Nothing in the
    // loop resets it, so the true left by the successful case would otherwise be there when the
    // failing one is checked.
    for (const Caso &c : {Caso{1, 1, 1, false}, Caso{0, 4, 0, true}}) {
        // A leftover "continua" would let the second installer finish without any timer tick, and
        // the other two files could satisfy checks meant for this run.
        QFile::remove(Caminho(QStringLiteral("continua")));
        QFile::remove(Caminho(QStringLiteral("instalou.txt")));
        QFile::remove(Caminho(QStringLiteral("depend_xml.ini")));
        caixas.clear();
        ServeAssinado(QStringLiteral("/extras/setup_tecno_v1.exe"),
                      Script(QStringLiteral("instalou.txt"), c.codigo, QStringLiteral("continua")));
        QList<Notificacao> vistos;
        // Records each notification and then passes it on to AoProgresso, so the panel, the
        // message box and the event flag still react as in the program.
        auto registra = [&vistos](std::uint8_t e, std::uint8_t p, const QString &m, std::int32_t erro) {
            vistos.append({e, p, m, erro});
            TFrm_GET_Install::AoProgresso(e, p, m, erro);
        };
        ASSERT_TRUE(TFrm_GET_Install::PrecisaInstalar());
        const TMensagem &m = TFrm_GET_Install::Mensagens()[0];
        Tdm_get_install::Atualizar(m.exe_down, m.url_down, registra);
        // The installer waits for a file that only a timer tick of this loop writes.
        int ticks = 0;
        bool instalandoNoTick = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The file is written only while the installer is running. If the loop were blocked
            // during the install, no tick would come and the script would keep waiting.
            if (!Tdm_get_install::Instancia() || !Tdm_get_install::Instancia()->Instalando()) return;
            ++ticks;
            instalandoNoTick = true;
            QFile f(Caminho(QStringLiteral("continua")));
            f.open(QIODevice::WriteOnly);
        });
        timer.start(5);
        // The end is stage 4 or an error above 0: exit code 0 ends with stage 4 and error 0, exit
        // code 1 with stage 1 and error 1.
        ASSERT_TRUE(qz::test::waitUntil(
            [&] { return !vistos.isEmpty() && (vistos.last().etapa == 4 || vistos.last().erro > 0); }));
        timer.stop();
        EXPECT_TRUE(instalandoNoTick);
        EXPECT_GE(ticks, 1);
        EXPECT_EQ(Le(Caminho(QStringLiteral("instalou.txt"))), "/silent");
        EXPECT_EQ(vistos.last().etapa, c.etapa);
        EXPECT_EQ(vistos.last().erro, c.erro);
        EXPECT_EQ(TqzProcesso::ProcessarEvento(), c.processar);
        EXPECT_EQ(TpanProgressoDepend::Painel(), nullptr) << "an error or stage 4 closes the panel";
        if (c.codigo == 0) {
            EXPECT_EQ(Marcador(), "1");
            EXPECT_TRUE(caixas.isEmpty());
        } else {
            // A failed install leaves no marker, and without one the first installer is offered
            // again next time.
            EXPECT_FALSE(QFileInfo::exists(Caminho(QStringLiteral("depend_xml.ini"))));
            ASSERT_EQ(caixas.size(), 1);
            EXPECT_EQ(caixas[0], "Erro na instalação dos recursos necessários: O instalador "
                                 "\"setup_tecno_v1.exe\" terminou com o código 1");
        }
        // The service has to be gone before the next case, since a request made while one is
        // active does nothing.
        EXPECT_EQ(Tdm_get_install::Instancia(), nullptr);
    }
}

TEST_F(GetInstallTest, SecondInstallRequestDuringTheDownloadDoesNothing) {
    const QByteArray script = Script(QStringLiteral("instalou.txt"));
    ServeAssinado(QStringLiteral("/extras/setup_tecno_v1.exe"), script);
    FakeReply lento;
    lento.body = script;
    lento.delayMs = 300;
    // Replaces only the program's route, with the same bytes sent 300 ms late. The signature
    // served above still fits them, and the delay keeps the download open for the second click.
    site.route(QStringLiteral("/extras/setup_tecno_v1.exe"), lento);
    ASSERT_TRUE(TFrm_GET_Install::PrecisaInstalar());
    // With the marker removed here, the 1 read at the end has to come from the install itself.
    QFile::remove(Caminho(QStringLiteral("depend_xml.ini")));
    TFrm_GET_Install primeiro;
    primeiro.btnSalvar->click();
    TFrm_GET_Install segundo;
    segundo.btnSalvar->click();
    ASSERT_TRUE(qz::test::waitUntil([] { return Tdm_get_install::Instancia() == nullptr; }));
    // Counts the program's path alone; the request for its signature is not part of the 1.
    EXPECT_EQ(site.callCount(QStringLiteral("/extras/setup_tecno_v1.exe")), 1);
    EXPECT_EQ(Le(Caminho(QStringLiteral("instalou.txt"))), "/silent");
    EXPECT_EQ(Marcador(), "1");
}

TEST(ProgressoDependTest, PanelShowsPercentThenInstallingPictureAndGoesAtTheEnd) {
    QMainWindow janela;
    janela.setCentralWidget(new QWidget);
    auto *lay = new QVBoxLayout(janela.centralWidget());
    lay->addWidget(new QLabel(QStringLiteral("conteúdo")));
    janela.show();
    for (const bool comErro : {false, true}) {
        TpanProgressoDepend::Atualiza(1, 37, QStringLiteral("Baixando"), 0);
        // QPointer turns null when the panel is destroyed, which lets the end of the loop tell a
        // closed panel from a deleted one.
        QPointer<TpanProgressoDepend> p = TpanProgressoDepend::Painel();
        ASSERT_TRUE(p);
        // Index 0 puts the panel above the label that was already in the layout.
        EXPECT_EQ(lay->indexOf(p->panPri), 0);
        EXPECT_EQ(p->PB->value(), 37);
        EXPECT_TRUE(p->PB->isVisible());
        EXPECT_FALSE(p->Img2->isVisible());
        TpanProgressoDepend::Atualiza(1, 80, QStringLiteral("Baixando mais"), 0);
        EXPECT_EQ(TpanProgressoDepend::Painel(), p) << "one panel";
        EXPECT_EQ(p->PB->value(), 80);
        TpanProgressoDepend::Atualiza(3, 0, QStringLiteral("Instalando"), 0);
        EXPECT_EQ(p->lbMensagem->text(), "Instalando");
        EXPECT_FALSE(p->PB->isVisible());
        EXPECT_FALSE(p->Img->isVisible());
        EXPECT_TRUE(p->Img2->isVisible());
        // The panel closes in two ways: the first pass sends stage 4 without error, the second
        // stays at stage 1 with error 7.
        TpanProgressoDepend::Atualiza(comErro ? 1 : 4, 0, QString(), comErro ? 7 : 0);
        EXPECT_EQ(TpanProgressoDepend::Painel(), nullptr);
        // Painel() is null at once, but the object goes through a deferred delete that normally
        // waits for the event loop; this call carries it out now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(p);
    }
}
