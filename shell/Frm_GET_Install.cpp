/*
 * Decides whether an XML component installer is due, asks the user, and starts the download.
 * Depend_dll drives the path: PrecisaInstalar reads the marker file and sets a process-wide index,
 * the dialog takes its description and installer name from the table record at that index, and
 * Instalar passes AoProgresso on as the progress handler. Index and table are static, so the
 * handler needs no dialog object. PrecisaInstalar must run before the dialog is built, or the
 * dialog would use the record of an earlier check.
 */
#include "shell/Frm_GET_Install.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"
#include "objects/qzConfig.h"
#include "platform/core/SettingsFile.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/DownloadConfig.h"
#include "shell/dm_get_install.h"
#include "shell/panProgressoDepend.h"

namespace {

const QString ChaveMarcador = QStringLiteral("depend_xml");

int &indice() {
    static int i = 0;
    return i;
}

std::array<TMensagem, TFrm_GET_Install::NumMensagens> &tabela() {
    static std::array<TMensagem, TFrm_GET_Install::NumMensagens> t;
    return t;
}

const TMensagem &atual() {
    return TFrm_GET_Install::Mensagens()[std::size_t(TFrm_GET_Install::IndiceDepend())];
}

} // namespace

// Rewrites records 0 to 4 on each call and leaves the last one empty, so the reference it returns
// sees the download base as of the latest call.
const std::array<TMensagem, TFrm_GET_Install::NumMensagens> &TFrm_GET_Install::Mensagens() {
    auto &t = tabela();
    // The download base may change between uses; the texts do not.
    for (int i = 0; i < NumMensagens - 1; ++i) {
        TMensagem &m = t[std::size_t(i)];
        m.msn_Titulo = QStringLiteral("Instalar componentes adicionais para Arquivos XML?");
        m.msg_Descri =
            QStringLiteral("Para fazer a manipulação de Arquivos XML o programa QEL precisa de alguns "
                           "arquivos e programas adicionais. Deseja instalar agora?");
        m.msg_Aviso1 = QStringLiteral(
            "A emissão de NF-e está ativada para sua loja. É necessário instalar componentes adicionais para "
            "emissão de NF, sem isso não é possível realizar novas vendas");
        m.msg_Aviso2 = QStringLiteral(
            "Aguarde um momento. O sistema está baixando e instalando os recursos necessários");
        m.msg_Erro = QStringLiteral("Erro na instalação dos recursos necessários:");
        m.msg_CamIni = CaminhoPrograma(QStringLiteral("depend_xml.ini"));
        m.url_down = TDownloadConfig::UrlBaseExtras();
        // Records count from 0 and installers from 1: record 0 names setup_tecno_v1.exe, record 4
        // setup_tecno_v5.exe.
        m.exe_down = QStringLiteral("setup_tecno_v%1.exe").arg(i + 1);
    }
    return t;
}

int TFrm_GET_Install::IndiceDepend() {
    return indice();
}

void TFrm_GET_Install::GravaMarcador() {
    qz::SettingsFile f(CaminhoPrograma(QStringLiteral("depend_xml.ini")));
    f.setValue(ChaveMarcador, QStringLiteral("1"));
    f.save();
}

// No marker file means the first installer is due, and the file is not created here. A marker of 2
// to 5 picks that installer: depend_xml=3 gives index 2, setup_tecno_v3.exe. A value of 1 or less,
// or text that is no number, asks for nothing; 6 gives 5, past the last filled record, and is
// logged instead.
bool TFrm_GET_Install::PrecisaInstalar() {
    indice() = 0;
    const QString caminho = CaminhoPrograma(QStringLiteral("depend_xml.ini"));
    if (!QFileInfo::exists(caminho)) return true;
    qz::SettingsFile f(caminho);
    f.load();
    bool ok = false;
    const int n = f.value(ChaveMarcador).trimmed().toInt(&ok);
    bool precisa = false;
    if (ok && n - 1 > 0) {
        // Only records 1 to 4 name an installer past the first; a larger number names none.
        if (n - 1 < NumMensagens - 1) {
            indice() = n - 1;
            precisa = true;
        } else {
            LogDebugClass(
                QStringLiteral("TFrm_GET_Install"),
                QStringLiteral("PrecisaInstalar - depend_xml=%1 não indica nenhum instalador").arg(n));
        }
    }
    // Resets the marker to 1 even when an installer was just found due, so a numbered request is
    // answered true once and the next call returns false.
    GravaMarcador();
    return precisa;
}

bool TFrm_GET_Install::Depend_dll() {
    try {
        Mensagens();
        // The country test comes before the marker test because PrecisaInstalar rewrites the file;
        // outside Brazil it stays untouched.
        if (!ConfigGlobal().PaisBrasil()) return false;
        if (!PrecisaInstalar()) return false;
        if (TpanProgressoDepend::Painel()) {
            MsgInfo(atual().msg_Aviso2);
        } else {
            TFrm_GET_Install dlg;
            dlg.runModal();
        }
        // True whichever button closed the dialog: it says an installation was due, not that it
        // was done.
        return true;
    } catch (const std::exception &e) {
        LogExceptionClass(QStringLiteral("TFrm_GET_Install"), QStringLiteral("Depend_dll"), e);
        return false;
    }
}

void TFrm_GET_Install::AoProgresso(std::uint8_t aEtapa, std::uint8_t aPercent, const QString &aMensagem,
                                   std::int32_t aErro) {
    TpanProgressoDepend::Atualiza(aEtapa, aPercent, aMensagem, aErro);
    try {
        // Stage 4 without error records the installation, which also creates the marker when it
        // did not exist. A failed write is logged here so that the exception does not leave the
        // handler.
        if (aEtapa == 4 && aErro == 0) GravaMarcador();
    } catch (const std::exception &e) {
        LogExceptionClass(QStringLiteral("TFrm_GET_Install"), QStringLiteral("AoProgresso"), e);
    }
    if (aErro > 0) MsgInfo(Mensagens()[std::size_t(IndiceDepend())].msg_Erro + u' ' + aMensagem);
}

TFrm_GET_Install::TFrm_GET_Install(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("Frm_GET_Install"));
    setWindowTitle(QStringLiteral("Instalação Necessária"));
    lbPrompt = new QLabel(QStringLiteral("Instalar componentes adicionais para Arquivos XML?"), this);
    lbPrompt->setObjectName(QStringLiteral("lbPrompt"));
    QFont f = lbPrompt->font();
    f.setBold(true);
    lbPrompt->setFont(f);
    lbInfo = new QLabel(Mensagens()[std::size_t(IndiceDepend())].msg_Descri, this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setWordWrap(true);
    btnSalvar = new QPushButton(QStringLiteral("SIM - Instalar Agora"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSalvar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(lbPrompt);
    lay->addWidget(lbInfo);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    lay->addLayout(botoes);
    setConfirmButton(btnSalvar);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Instalar(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
}

void TFrm_GET_Install::Instalar() {
    const TMensagem &m = atual();
    Tdm_get_install::Atualizar(m.exe_down, m.url_down, &TFrm_GET_Install::AoProgresso);
    accept();
}

void TFrm_GET_Install::Cancelar() {
    MsgInfo(atual().msg_Aviso1);
    reject();
}
