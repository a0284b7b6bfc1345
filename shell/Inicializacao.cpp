/*
 * Starts the program, runs its event loop and turns the outcome into an exit code. ExecutaAdmin
 * reads the command line, lets InicializaUnidades set up the process-wide services, then has
 * TProgramaAdmin build the window, the data module and the image modules. Order matters: the local
 * settings are loaded before the services that are configured from them, and all of this comes
 * before the window is created.
 */
#include "shell/Inicializacao.h"

#include <cstdlib>
#include <ctime>
#include <exception>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyleFactory>

#include "base/Log.h"
#include "base/TermID.h"
#include "base/qzDebugLog.h"
#include "cloud/qelUrls.h"
#include "cloud/qzAutoConnInfo.h"
#include "cloud/qzHttpConfig.h"
#include "cloud/qzLumoApi.h"
#include "engine/FontesDados.h"
#include "objects/ConnMgr.h"
#include "objects/qzChromium.h"
#include "objects/qzConfig.h"
#include "objects/qzLang.h"
#include "objects/qzLocalIni.h"
#include "platform/widgets/GridTexts.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/ConfirmaServidor.h"
#include "shell/Dados.h"
#include "shell/FrmEnviaSenha.h"
#include "shell/FrmPri.h"
#include "shell/GanchosPri.h"
#include "shell/InstalaDownloads.h"
#include "shell/TerminoPorSinal.h"
#include "shell/dmImagens.h"
#include "shell/dmImgEsp.h"
#include "shell/fbUserGrupo.h"

namespace {

int g_ambienteVq = 0;

} // namespace

// The first argument that is not a home option becomes PrimeiroArg and later ones are ignored,
// while the last home option wins. With --home data X, Home is the absolute path of data and
// PrimeiroArg is X.
TOpcoesAdmin TOpcoesAdmin::Le(const QStringList &aArgs) {
    TOpcoesAdmin o;
    bool primeiro = true;
    for (int i = 1; i < aArgs.size(); ++i) {
        const QString &a = aArgs.at(i);
        if (a == QLatin1String("--home") && i + 1 < aArgs.size()) {
            o.Home = aArgs.at(++i);
        } else if (a.startsWith(QLatin1String("--home="))) {
            o.Home = a.mid(7);
        } else if (primeiro) {
            o.PrimeiroArg = a;
            primeiro = false;
        }
    }
    if (!o.Home.isEmpty()) o.Home = QDir::cleanPath(QFileInfo(o.Home).absoluteFilePath());
    return o;
}

int AmbienteVq() {
    return g_ambienteVq;
}

void InicializaUnidades(const TOpcoesAdmin &aOpcoes) {
    // Everything beside the program follows the one folder.
    SetDebugLogHome(aOpcoes.Home);
    std::srand(unsigned(std::time(nullptr)));
    LeIniLocal();
    const qz::SettingsFile &ini = IniLocal();
    IniciaTermID(aOpcoes.PrimeiroArg);
    GlobalLog().LoadConfig(&ini);
    TqzHttpConfig::Apply(ini);
    TqzLumoApiConfig::Apply(ini);
    SetFontesDados(TFontesDados::Le(ini));

    // The service-URL table reads its bases and key from the settings, so it starts after them.
    auto urls = std::make_unique<TqelUrls>(aOpcoes.Home);
    urls->ApplySettings(ini);
    // Language and country are passed as functions, so they are read when asked for and not fixed
    // at their start-up values.
    urls->SetLangSource([] { return TqzLang::Get().GetLang(); });
    urls->SetPaisSource([] { return ConfigGlobal().PaisNorm(); });
    TqelUrls::Install(std::move(urls));
    // The table was moved into Install, so urls is empty now and the refresh goes through the
    // instance.
    TqelUrls::Instance().Refresh();

    bool ok = false;
    const int vq = ini.value(QStringLiteral("vq_mode")).trimmed().toInt(&ok);
    // A missing or non-numeric setting gives 0, which is also the value before start-up.
    g_ambienteVq = ok ? vq : 0;

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TqzLang::Get().Init(false);
    qz::widgets::GridTexts::setLanguage(TqzLang::Get().GetLang());

    // This program links no embedded browser: the runtime counts as unusable.
    TqzChromium::SetVerificaRuntime([] { return false; });
    InstalaDownloads();
    TqzChromium::Get().Init();

    // The screens this folder holds; the feature folders register theirs.
    FramesPri::Registra(QStringLiteral("TfbUserGrupo"), ClasseFrm<TfbUserGrupo>());

    TConnMgr &mgr = TConnMgr::Get();
    InstalaAutoConnInfo(mgr.Remota());
    mgr.SetConfirmaServidor(ConfirmaServidorEncontrado);
    TFrmEnviaSenha::SetEnvio(lapi_Esqueceu_Senha);
    TqzLang::Get().Init(false);
}

TProgramaAdmin::TProgramaAdmin(TOpcoesAdmin aOpcoes) : FOpcoes(std::move(aOpcoes)) {}

// Explicit resets fix the order whatever order the members are declared in: the data module goes
// first, then the window, while both image modules still exist.
TProgramaAdmin::~TProgramaAdmin() {
    FDados.reset();
    FFrmPri.reset();
    FImgEsp.reset();
    FImagens.reset();
}

// Modules not yet created count as not failed, so this can be asked at any stage.
bool TProgramaAdmin::Falhou() const {
    return (FFrmPri && FFrmPri->FalhaDB()) || (FDados && (FDados->FalhaDB() || FDados->Encerrado()));
}

void TProgramaAdmin::Cria() {
    FFrmPri = std::make_unique<TFrmPri>(FOpcoes.PrimeiroArg);
    FDados = std::make_unique<TDados>();
    FImagens = std::make_unique<TdmImagens>(TdmImagens::PastaPadrao());
    FImgEsp = std::make_unique<TdmImgEsp>(TdmImagens::PastaPadrao());
    // Runs once both image modules exist and before the window is first shown.
    FFrmPri->AplicaImagens();
    FFrmPri->show();
}

int ExecutaAdmin() {
    const TOpcoesAdmin opcoes = TOpcoesAdmin::Le(QCoreApplication::arguments());
    int rc = 0;
    try {
        InicializaUnidades(opcoes);
        // Declared before termina, so it outlives the signal callback that refers to it.
        TProgramaAdmin programa(opcoes);
        try {
            programa.Cria();
        } catch (const std::exception &e) {
            // Without its main window or data module the program cannot go on.
            LogExceptionClass(QStringLiteral("TProgramaAdmin"), QStringLiteral("Cria"), e, true);
            MsgInfo(QString::fromUtf8(e.what()));
            return 1;
        }
        // SIGTERM closes the program as its window's close does: open dialogs first, then the window.
        TTerminoPorSinal termina([&programa] {
            if (programa.FrmPri() && programa.FrmPri()->isVisible())
                programa.FrmPri()->close();
            else
                QCoreApplication::quit();
        });
        rc = QApplication::exec();
        // A failed start or a lost connection is no success, whatever ended the loop.
        if (rc == 0 && programa.Falhou()) rc = 1;
    } catch (const std::exception &e) {
        LogExceptionClass(QStringLiteral("TProgramaAdmin"), QStringLiteral("Inicio"), e, true);
        MsgInfo(QString::fromUtf8(e.what()));
        rc = 1;
    }
    // The program object went out of scope with the try block, so window and data module are gone
    // before the connection manager is released.
    TConnMgr::Libera();
    return rc;
}
