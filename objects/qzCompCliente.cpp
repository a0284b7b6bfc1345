/*
 * Connects the program to a server object: logs in, loads the configuration and lists, forwards
 * requests and turns server events into callbacks. SetAtivo drives the connection, and Desativou
 * clears the local state whichever side ended it. Requests pass their result code to ChecaErro,
 * which throws on anything but 0. Events arrive at the message window and go through DespachaMC to
 * an MC method, which updates the local object; the object's notification then reaches
 * NotificarObj and the screens. Species, transaction types and configuration are global, so one
 * live component at a time owns their callbacks.
 */
#include "objects/qzCompCliente.h"

#include <utility>
#include <vector>

#include <cstring>
#include <mutex>

#include <QCoreApplication>
#include <QThread>
#include <QtEndian>

#include "base/TermID.h"
#include "base/qzDebugLog.h"
#include "objects/ErroVeltrin.h"
#include "objects/ObjectReader.h"
#include "objects/ObjectWriter.h"
#include "objects/PayloadMsg.h"
#include "objects/RegistrosServidor.h"
#include "objects/RequestIds.h"
#include "objects/qzConfig.h"
#include "objects/qzDireitos.h"
#include "objects/qzEspecie.h"
#include "objects/qzServidorBase.h"
#include "objects/qzTipoTran.h"
#include "platform/core/ByteStream.h"
#include "platform/ui/MessageTarget.h"

namespace {

// Guards the slot below, since it can be replaced and read from different threads.
std::mutex mutexPostaTodas;
TPostaTodasJanelasFunc &postaTodas() {
    static TPostaTodasJanelasFunc posta;
    return posta;
}

// The component whose callbacks the program-wide configuration and lists hold.
TClienteVeltrin *donoGlobais = nullptr;
// Every live client, oldest first: when the owner of the global lists goes, the newest one left takes them.
std::vector<TClienteVeltrin *> clientesVivos;

// Table numbers of message 1127 per kind of fiscal-document change.
constexpr int TabelaPorTipoNFe[] = {13, 32, 60, 31, 62};

// Clears the flag it refers to when the scope ends, by return or by exception. SetAtivo relies on
// it so that no exit leaves FAtivando set, which would stop ChecaErro from disconnecting on a lost
// connection. The flag must outlive this object.
class TFimAtivando {
public:
    explicit TFimAtivando(bool &f) : F(f) {}
    ~TFimAtivando() { F = false; }
    TFimAtivando(const TFimAtivando &) = delete;
    TFimAtivando &operator=(const TFimAtivando &) = delete;

private:
    bool &F;
};

// Gives nullptr when the message carries another kind of data, so callers test the pointer before
// reading bytes.
const QByteArray *bloco(const TDadoMsg &Dado) {
    return std::get_if<QByteArray>(&Dado);
}

} // namespace

TPostaTodasJanelasFunc SetPostaTodasJanelas(TPostaTodasJanelasFunc Posta) {
    std::lock_guard trava(mutexPostaTodas);
    return std::exchange(postaTodas(), std::move(Posta));
}

void PostaTodasJanelas(int Msg, std::uintptr_t WParam) {
    TPostaTodasJanelasFunc posta;
    {
        // The function is copied under the lock and called outside it. This mutex is not
        // recursive, so a posting function that called SetPostaTodasJanelas would otherwise block
        // itself.
        std::lock_guard trava(mutexPostaTodas);
        posta = postaTodas();
    }
    if (posta)
        posta(Msg, WParam);
    else
        LogDebug(QStringLiteral(
                     "PostaTodasJanelas - nenhum gerenciador de janelas instalado; Msg: %1 - WParam: %2")
                     .arg(Msg)
                     .arg(WParam));
}

TClienteVeltrin::TClienteVeltrin()
    : FUsuarioAtual(std::make_unique<TqzUsuario>()), FUsuarios(std::make_unique<TqzListaUsuarios>()) {
    InstalaPostaMsgAlvos();
    FJanela = std::make_unique<qz::ui::MessageTarget>([this](qz::ui::Message &m) {
        LogDebug(QStringLiteral("ClienteCMWndFunc - HWND: %1 - Msg: %2 - wParam: %3")
                     .arg(WndHandle())
                     .arg(m.msg)
                     .arg(m.wParam));
        TDadoMsg dado;
        // The data is moved out of the payload, so from here on this handler owns it and passes it
        // to RecebeMensagem.
        if (auto *p = dynamic_cast<TPayloadMsg *>(m.payload.get())) dado = std::move(p->Dado);
        // Only the contiguous range of component messages is dispatched, so a new message number
        // must lie between these two ends to be seen.
        if (m.msg < qzmc_AtualizaObj || m.msg > qzmc_TableUpdatedEv) {
            LogDebug(QStringLiteral("ClienteCMWndFunc - DefWndFunc"));
            return;
        }
        RecebeMensagem(m.msg, std::move(dado));
    });
    // Users made through this factory come with a handler that leads to NotificarObj.
    FUsuarios->SetCriaClasse([this](int TipoClasse) { return CriaClasseCS(TipoClasse); });
    // Added at the end, which keeps the newest component at the back for the destructor to pick.
    clientesVivos.push_back(this);
    AssumeGlobais();
}

// Takes the global lists and the configuration over from whichever component held them. The
// factories cover objects created later, and the loops cover those already listed, whose handlers
// may still point to the previous owner. The handlers capture this component's address, so the
// destructor must take them out again.
void TClienteVeltrin::AssumeGlobais() {
    const auto cria = [this](int TipoClasse) { return CriaClasseCS(TipoClasse); };
    const auto notifica = [this](TqzClasse &Obj, TTipoNotificacao T) { NotificarObj(Obj, T); };
    gEspecies().SetCriaClasse(cria);
    gListaTipoTran().SetCriaClasse(cria);
    for (int i = 0; i < gEspecies().Count(); ++i)
        gEspecies().GetEspecie(i)->SetProcNotificar(notifica);
    for (int i = 0; i < gListaTipoTran().Count(); ++i)
        gListaTipoTran().GetTipoTran(i)->SetProcNotificar(notifica);
    ConfigGlobal().SetProcNotificar(notifica);
    donoGlobais = this;
}

TClienteVeltrin::~TClienteVeltrin() {
    // Set first, so NotificarObj ignores the notices that clearing the lists below sets off. The
    // callbacks are emptied next, so the disconnection does not call into screens that may be
    // closing too.
    FDestruindo = true;
    AoAtivar = nullptr;
    AoDesativar = nullptr;
    AoAtualizarUsuario = nullptr;
    AoDestruirUsuario = nullptr;
    AoAtualizarEspecie = nullptr;
    AoDestruirEspecie = nullptr;
    AoAtualizarTipoTran = nullptr;
    AoDestruirTipoTran = nullptr;
    AoAtualizarConfig = nullptr;
    AoAbrirFecharCx = nullptr;
    AoAtualizarTabela = nullptr;
    AoAtualizarNFe = nullptr;
    AoAtualizaNFConfig = nullptr;
    AoSuporteRem = nullptr;
    OnProgressoDepend = nullptr;
    AoDespacharMC = nullptr;
    // Logging out may throw, and an exception leaving a destructor would end the program.
    try {
        SetAtivo(false);
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("TClienteVeltrin.Destroy - SetAtivo(False): ") + QString::fromUtf8(e.what()));
    }
    // The window's handler captures this component, so it goes before the rest is taken apart and
    // no later message can run it.
    FJanela.reset();
    if (FServidor) FServidor->RemoveAoDestruir(this);
    // The users are freed after this body, with the members, so their handlers are removed while
    // the component is still whole.
    for (int i = 0; i < FUsuarios->Count(); ++i)
        FUsuarios->GetUsuario(i)->SetProcNotificar(nullptr);
    // Another component may have taken the globals since; then their handlers are its own and must
    // stay.
    if (donoGlobais == this) {
        for (int i = 0; i < gEspecies().Count(); ++i)
            gEspecies().GetEspecie(i)->SetProcNotificar(nullptr);
        for (int i = 0; i < gListaTipoTran().Count(); ++i)
            gListaTipoTran().GetTipoTran(i)->SetProcNotificar(nullptr);
        gEspecies().SetCriaClasse(nullptr);
        gListaTipoTran().SetCriaClasse(nullptr);
        ConfigGlobal().SetProcNotificar(nullptr);
        donoGlobais = nullptr;
    }
    // Taken out before back() is read, otherwise the component being destroyed could be chosen as
    // the next owner.
    std::erase(clientesVivos, this);
    if (!donoGlobais && !clientesVivos.empty()) clientesVivos.back()->AssumeGlobais();
}

TJanelaMsg TClienteVeltrin::WndHandle() const {
    return FJanela ? FJanela->handle() : 0;
}

void TClienteVeltrin::SetServidor(TqzServidorBase *Value) {
    // Setting the same server again keeps the connection as it is.
    if (Value == FServidor) return;
    EsqueceServidor();
    SetAtivo(false);
    FServidor = Value;
    // The callback is registered under this component's address, the same key RemoveAoDestruir
    // takes. It must be removed before the component dies, as it captures that address.
    if (FServidor)
        FServidor->AdicionaAoDestruir(this, [this] {
            // The server object goes: no request can be made any more.
            FServidor = nullptr;
            Desativou();
            AtualizaUsuarioAtual();
        });
}

void TClienteVeltrin::EsqueceServidor() {
    if (!FServidor) return;
    FServidor->RemoveAoDestruir(this);
    FServidor = nullptr;
}

// Connects or disconnects. Connecting has two stages: the login, where a failure only refreshes
// the current user, and the loading, where a failure also shuts the server object down and clears
// what was read. Both rethrow, so a normal return after a connection attempt means success. Asking
// to connect without a server, or when already connected, returns quietly.
void TClienteVeltrin::SetAtivo(bool Value) {
    TFimAtivando fim(FAtivando);
    if (Value) {
        if (FAtivo || !FServidor) return;
        // From here a lost connection only throws in ChecaErro; the catch blocks below do the
        // clean-up, instead of a nested SetAtivo(false) in the middle of the loading.
        FAtivando = true;
        try {
            if (!FServidor->Ativo()) FServidor->SetAtivo(true);
            // A server object that took the call without an error but is still inactive counts as
            // a lost connection.
            if (!FServidor->Ativo()) throw EErroVeltrin(qz::ResConexaoPerdida);
            std::int32_t handle = 0;
            ChecaErro(
                FServidor->Login(Username, Senha, FuncAtual, false, WndHandle(), 0, 0, 0, QString(), handle));
            // Stored only after the code was accepted. LeLista sends this handle, so the login
            // must come before the lists.
            FHandle = handle;
        } catch (...) {
            AtualizaUsuarioAtual();
            throw;
        }
        try {
            qz::MemoryStream config;
            ChecaErro(FServidor->ObtemStreamConfig(config));
            // Back to the start, because filling the stream leaves the position after the data.
            config.setPosition(0);
            ConfigGlobal().LeStream(config);
            LeLista(tcUsuario, *FUsuarios);
            LeLista(tcEspecie, gEspecies());
            LeLista(tcTipoTran, gListaTipoTran());
            QString pasta;
            ChecaErro(FServidor->ObtemPastaServ(pasta));
            FPastaServ = pasta;
            if (!TermIDAtual().isEmpty()) RegistraTerminal(TermIDAtual());
            // Set once everything is loaded and before AoAtivar, so its handler sees a connected
            // component. If that handler throws, Desativou finds FAtivo true and raises
            // AoDesativar; a failure earlier in the loading raises neither.
            FAtivo = true;
            Ativou();
        } catch (const std::exception &e) {
            // A second failure while shutting down is only logged, so the caller gets the error
            // that started it.
            try {
                if (FServidor && FServidor->Ativo()) FServidor->SetAtivo(false);
            } catch (const std::exception &e2) {
                LogDebug(QStringLiteral("TClienteVeltrin.SetAtivo(True) - SetAtivo(False) do servidor: ") +
                         QString::fromUtf8(e2.what()));
            }
            FHandle = 0;
            Desativou();
            LogDebug(QStringLiteral("TClienteVeltrin.SetAtivo(True) - Exception: ") +
                     QString::fromUtf8(e.what()));
            AtualizaUsuarioAtual();
            throw;
        }
    } else {
        // A zero handle means there is no login to end. The result code is not checked, since the
        // local state is cleared either way.
        if (FServidor && FHandle != 0) FServidor->Logout(FHandle);
        Desativou();
    }
    AtualizaUsuarioAtual();
}

// Fetches one list as a stream and reads it into Lista. It uses FServidor without a test and sends
// FHandle, so it belongs after the login in SetAtivo.
void TClienteVeltrin::LeLista(int TipoClasse, TListaClasseCS &Lista) {
    qz::MemoryStream s;
    ChecaErro(FServidor->ObtemStreamListaObj(FHandle, TipoClasse, s));
    s.setPosition(0);
    Lista.LeStream(s);
}

void TClienteVeltrin::AtualizaUsuarioAtual() {
    // The current user is a separate object that is filled in place, so pointers to it stay valid
    // across connections. When the name is not in the list, as after Desativou emptied it, the
    // copy ends with no name, no rights, no admin flag and a discount limit of 0.
    TqzUsuario *u = FUsuarios->GetUsuarioPorUsername(Username);
    FUsuarioAtual->SetUsername(u ? u->Username() : QString());
    FUsuarioAtual->SetSenha(u ? u->Senha() : QString());
    FUsuarioAtual->SetAdmin(u ? u->Admin() : false);
    FUsuarioAtual->SetDireitos(u ? u->Direitos() : QString());
    FUsuarioAtual->SetNome(u ? u->Nome() : QString());
    // The discount limit is checked on this copy.
    FUsuarioAtual->SetLimiteDesc(u ? u->LimiteDesc() : 0);
}

void TClienteVeltrin::Desativou() {
    // With CacheConexao the lists of the last connection stay readable while disconnected.
    if (!CacheConexao) {
        gEspecies().Limpa();
        FUsuarios->Limpa();
        gListaTipoTran().Limpa();
    }
    FHandle = 0;
    FNumTerminal = 0;
    // May be called when already inactive: AoDesativar is raised only on the change from active.
    // The flag goes down first, so a handler that leads back here does not raise it again.
    if (FAtivo) {
        FAtivo = false;
        if (AoDesativar) AoDesativar();
    }
}

void TClienteVeltrin::Ativou() {
    if (AoAtivar) AoAtivar();
}

void TClienteVeltrin::ChecaErro(int Codigo) {
    if (Codigo == 0) return;
    // The component is disconnected before the throw, so whoever catches the error already sees it
    // inactive. While SetAtivo is connecting this is skipped, as its own catch blocks clean up.
    if (Codigo == qz::ResConexaoPerdida && !FAtivando) SetAtivo(false);
    throw EErroVeltrin(Codigo);
}

// --- requests ---

namespace {
// Lets the requests below use the server without a test of their own: a missing one raises the
// same error as a lost connection. It throws directly, without going through ChecaErro.
TqzServidorBase &servidor(TqzServidorBase *S) {
    if (!S) throw EErroVeltrin(qz::ResConexaoPerdida);
    return *S;
}
} // namespace

void TClienteVeltrin::RegistraTerminal(const QString &aTermID) {
    std::uint16_t numero = 0;
    ChecaErro(servidor(FServidor).RegistraTerminal(aTermID, numero));
    // Kept only when the server accepted the registration; Desativou sets it back to 0.
    FNumTerminal = numero;
}

std::int32_t TClienteVeltrin::AbrirCaixa(qz::Currency Saldo, std::uint32_t NumCxReabrir) {
    // Works in both directions: it carries the session to reopen into AbreCaixa, and the value
    // AbreCaixa leaves in it is the result.
    std::int32_t caixa = std::int32_t(NumCxReabrir);
    ChecaErro(servidor(FServidor).AbreCaixa(Username, Saldo, caixa));
    return caixa;
}

void TClienteVeltrin::FecharCaixa(std::int32_t Caixa, qz::Currency Saldo) {
    ChecaErro(servidor(FServidor).FechaCaixa(Username, Saldo, Caixa));
}

void TClienteVeltrin::CorrigeDataCaixa(std::int32_t Caixa, qz::DateTime NovaAbertura,
                                       qz::DateTime NovoFechamento) {
    ChecaErro(servidor(FServidor).CorrigeDataCaixa(Username, Caixa, NovaAbertura, NovoFechamento));
}

void TClienteVeltrin::AjustaPontosFid(std::int32_t Cliente, std::int16_t Fator, double Pontos,
                                      const QString &Obs) {
    // Takes the name from the current-user copy, not from Username, so it is empty when the user
    // is not in the loaded list.
    ChecaErro(servidor(FServidor).AjustaPontosFid(FUsuarioAtual->Username(), Cliente, Fator, Pontos, Obs));
}

void TClienteVeltrin::SalvaMovEst(TqzMovEst &ME) {
    ChecaErro(servidor(FServidor).SalvaMovEst(ME));
}

void TClienteVeltrin::SalvaDebito(TqzDebito &D) {
    ChecaErro(servidor(FServidor).SalvaDebito(D));
}

void TClienteVeltrin::SalvaLancExtra(TqzLancExtra &L) {
    ChecaErro(servidor(FServidor).SalvaLancExtra(L));
}

void TClienteVeltrin::PagaCP(TqzPagamentoCP &P) {
    ChecaErro(servidor(FServidor).PagaCP(P));
}

void TClienteVeltrin::SalvaCredito(TqzSalvaCredito &C) {
    ChecaErro(servidor(FServidor).SalvaCredito(C));
}

void TClienteVeltrin::SalvaCC(TqzSalvaCC &CC) {
    ChecaErro(servidor(FServidor).SalvaCC(CC));
}

void TClienteVeltrin::CancelaTran(std::int32_t ID, const QString &Func, const QString &Motivo) {
    ChecaErro(servidor(FServidor).CancelaTran(ID, Func, Motivo));
}

void TClienteVeltrin::ZerarEstoque() {
    ChecaErro(servidor(FServidor).ZerarEstoque(Username));
}

QString TClienteVeltrin::ConsultarSAT() {
    QStringList resposta;
    ChecaErro(servidor(FServidor).ConsultarSAT(resposta));
    return resposta.join(QStringLiteral("\r\n"));
}

QString TClienteVeltrin::InutilizarNFCE(bool NFe, std::uint16_t Ano, std::uint32_t Inicio, std::uint32_t Fim,
                                        const QString &Just) {
    QStringList resposta;
    ChecaErro(servidor(FServidor).InutilizarNFCE(NFe, Ano, Inicio, Fim, Just, resposta));
    return resposta.join(QStringLiteral("\r\n"));
}

void TClienteVeltrin::ReemitirNFCe(const qz::Guid &Tran) {
    ChecaErro(servidor(FServidor).ReemitirNFCe(Tran));
}

void TClienteVeltrin::ReprocessarCancelamentoVq(const qz::Guid &Tran) {
    ChecaErro(servidor(FServidor).ReprocessarCancelamentoVq(Tran));
}

void TClienteVeltrin::GeraXMLProt(const QString &Chave, std::int32_t Ambiente) {
    ChecaErro(servidor(FServidor).GeraXMLProt(Chave, Ambiente));
}

void TClienteVeltrin::InstalaNFCeDepend() {
    ChecaErro(servidor(FServidor).InstalaNFCeDepend());
}

void TClienteVeltrin::InstalaNFeDepend() {
    ChecaErro(servidor(FServidor).InstalaNFeDepend());
}

void TClienteVeltrin::UpdateQEL() {
    ChecaErro(servidor(FServidor).update_qel());
}

void TClienteVeltrin::TableUpdated(std::uint8_t Tabela) {
    ChecaErro(servidor(FServidor).TableUpdated(Tabela));
}

void TClienteVeltrin::ObtemCertificados(QStringList &Lista) {
    ChecaErro(servidor(FServidor).ObtemCertificados(Lista));
}

void TClienteVeltrin::SalvaApp(const QString &Texto) {
    ChecaErro(servidor(FServidor).SalvaApp(Texto));
}

void TClienteVeltrin::ApagaObj(TqzClasse &Obj) {
    // Only asks the server. The local list is not touched here; an object leaves it in
    // MCDestroiObj, when a destruction event arrives.
    ChecaErro(servidor(FServidor).ApagaObj(FHandle, Obj.TipoClasse(), Obj.GetChave().toString()));
}

void TClienteVeltrin::SalvaAlteracoesObj(TqzClasse &Obj, bool Novo) {
    // Asked for first, so a missing server raises its error before anything is written.
    TqzServidorBase &serv = servidor(FServidor);
    if (Obj.TipoClasse() == tcConfig) LogDebug(QStringLiteral("SalvaAlteracoesObj - Atualizando Config"));
    qz::MemoryStream s;
    qz::ObjectWriter w(s);
    // The order is part of the format: handle, class type and key come before the properties.
    w.writeInteger(FHandle);
    w.writeInteger(Obj.TipoClasse());
    w.writeString(Obj.GetChave().toString());
    Obj.SalvaStream(s, !Novo);
    ChecaErro(serv.SalvaStreamObj(Novo, s));
    // The server's notice of this save came before its reply. Applied now, it cannot arrive after a later
    // change and put this save's text back over it, which the next save would then store.
    if (Obj.TipoClasse() == tcConfig) ProcessaMensagens();
}

void TClienteVeltrin::BaixaAtualizacao(const QString &Programa, const QString &Versao,
                                       const QString &Destino) {
    const int code = servidor(FServidor).BaixaNovaVersao(Programa, Versao, Destino);
    // Having no newer version is a normal outcome here and returns without an exception, just as a
    // finished download does.
    if (code != qz::ResSemNovaVersao) ChecaErro(code);
}

bool TClienteVeltrin::Verifica(const QString &aUsername, const QString &aSenha) {
    TqzServidorBase &serv = servidor(FServidor);
    std::int32_t handle = 0;
    // A login apart from the component's own: the handle stays local, FHandle is untouched, and
    // the window handle is 0, so no events are directed to this component for it.
    const int code = serv.Login(aUsername, aSenha, false, false, 0, 0, 0, 0, QString(), handle);
    if (code == 0) {
        // Ended at once, since only the answer matters and the login would otherwise stay open on
        // the server.
        serv.Logout(handle);
        return true;
    }
    // These codes mean the credentials or the account were refused, which is the answer "no".
    // Every other code is a failure to find out, so it throws from ChecaErro.
    if (code == qz::ResUsuarioSenhaInvalida || code == qz::ResUsuarioInexistente ||
        code == qz::ResSenhaInvalida || code == qz::ResContaInativa)
        return false;
    ChecaErro(code);
    return false;
}

// --- other operations ---

bool TClienteVeltrin::Permitido(const TqzUsuario &Usuario, int Direito) {
    return PermitidoUsuario(Usuario, Direito);
}

void TClienteVeltrin::ProcessaMensagens() {
    // Posted events may only be delivered from the thread their receiver lives in, so calls from
    // other threads do nothing.
    if (!FJanela || FJanela->thread() != QThread::currentThread()) return;
    // Events the server object has received but not yet passed on reach this window only through it.
    if (FServidor) FServidor->EntregaEventosRecebidos();
    // Comes second on purpose: the call above puts the received events into the window's queue,
    // and this one runs them before returning. Callbacks can therefore fire inside this method.
    QCoreApplication::sendPostedEvents(FJanela.get());
}

TqzConfig &TClienteVeltrin::GetConfig() {
    return ConfigGlobal();
}

// Makes an empty object of the given class type with its handler already set. Types that have no
// list, such as the configuration, give nullptr, which callers must test.
std::unique_ptr<TClasseCS> TClienteVeltrin::CriaClasseCS(int TipoClasse) {
    switch (TipoClasse) {
    case tcUsuario:
        return CriaUsuario();
    case tcEspecie:
        return CriaEspecie();
    case tcTipoTran:
        return CriaTipoTran();
    default:
        return nullptr;
    }
}

std::unique_ptr<TqzUsuario> TClienteVeltrin::CriaUsuario() {
    auto u = std::make_unique<TqzUsuario>();
    u->SetProcNotificar([this](TqzClasse &Obj, TTipoNotificacao T) { NotificarObj(Obj, T); });
    return u;
}

std::unique_ptr<TqzEspecie> TClienteVeltrin::CriaEspecie() {
    auto e = std::make_unique<TqzEspecie>();
    e->SetProcNotificar([this](TqzClasse &Obj, TTipoNotificacao T) { NotificarObj(Obj, T); });
    return e;
}

std::unique_ptr<TqzTipoTran> TClienteVeltrin::CriaTipoTran() {
    auto t = std::make_unique<TqzTipoTran>();
    t->SetProcNotificar([this](TqzClasse &Obj, TTipoNotificacao T) { NotificarObj(Obj, T); });
    return t;
}

// Must know the same types as CriaClasseCS, because MCAtualizaObj finds the list here and then
// creates the missing object there.
TListaClasseCS *TClienteVeltrin::ListaPorTipo(int TipoClasse) {
    switch (TipoClasse) {
    case tcUsuario:
        return FUsuarios.get();
    case tcEspecie:
        return &gEspecies();
    case tcTipoTran:
        return &gListaTipoTran();
    default:
        return nullptr;
    }
}

TClasseCS *TClienteVeltrin::ObjPorChave(int TipoClasse, const qz::Variant &Chave) {
    TListaClasseCS *lista = ListaPorTipo(TipoClasse);
    // nullptr covers both an unknown type and a key that is not in the list.
    return lista ? lista->ItemPorChave(Chave) : nullptr;
}

// Every object this component watches reports here. A change is passed to the callback of its
// type; a destruction first takes the object out of its list and then tells the screens. Creation
// notices are not forwarded.
void TClienteVeltrin::NotificarObj(TqzClasse &Obj, TTipoNotificacao TipoNot) {
    if (FDestruindo) return;
    if (TipoNot == tnAlteracao) {
        switch (Obj.TipoClasse()) {
        case tcUsuario: {
            auto &u = static_cast<TqzUsuario &>(Obj);
            // The current user is a copy, so a change to the listed record must be carried over,
            // or rights and discount limit would stay old until the next connection. The address
            // test avoids assigning the copy to itself.
            if (&u != FUsuarioAtual.get() && u.Username() == FUsuarioAtual->Username())
                FUsuarioAtual->Assign(u);
            if (AoAtualizarUsuario) AoAtualizarUsuario(u);
            break;
        }
        case tcConfig:
            if (AoAtualizarConfig) AoAtualizarConfig(static_cast<TqzConfig &>(Obj));
            break;
        case tcEspecie:
            if (AoAtualizarEspecie) AoAtualizarEspecie(static_cast<TqzEspecie &>(Obj));
            break;
        case tcTipoTran:
            if (AoAtualizarTipoTran) AoAtualizarTipoTran(static_cast<TqzTipoTran &>(Obj));
            break;
        default:
            break;
        }
    } else if (TipoNot == tnDestruicao) {
        // The object is being freed: out of its list without a second free.
        switch (Obj.TipoClasse()) {
        // Remove hands ownership back, and release gives it up because the destructor is already
        // running on this object; keeping the pointer would delete it twice.
        case tcUsuario:
            (void)FUsuarios->Remove(&Obj).release();
            if (AoDestruirUsuario) AoDestruirUsuario(static_cast<TqzUsuario &>(Obj));
            break;
        case tcEspecie:
            (void)gEspecies().Remove(&Obj).release();
            if (AoDestruirEspecie) AoDestruirEspecie(static_cast<TqzEspecie &>(Obj));
            break;
        case tcTipoTran:
            (void)gListaTipoTran().Remove(&Obj).release();
            if (AoDestruirTipoTran) AoDestruirTipoTran(static_cast<TqzTipoTran &>(Obj));
            break;
        default:
            break;
        }
    }
}

// --- events ---

void TClienteVeltrin::RecebeMensagem(int Msg, TDadoMsg Dado) {
    // The data moves into the message, and DespachaMC releases it when the handlers are done.
    TMensagemMC m{Msg, std::move(Dado)};
    LogDebug(QStringLiteral("ClienteCMWndFunc - Obj.DespachaMC"));
    DespachaMC(m);
}

// Runs the handler for the message, then the general AoDespacharMC, and releases the data whether
// or not one of them throws. Exceptions go on to the caller.
void TClienteVeltrin::DespachaMC(TMensagemMC &Msg) {
    LogDebug(QStringLiteral("TClienteVeltrin.DespachMC - Msg: ") + NomeMsg(Msg.Msg));
    try {
        switch (Msg.Msg) {
        case qzmc_AtualizaObj:
        // New and changed objects share one path, since MCAtualizaObj creates the object when its
        // key is not listed.
        case qzmc_NovoObj:
            MCAtualizaObj(Msg);
            break;
        case qzmc_DestroiObj:
            MCDestroiObj(Msg);
            break;
        case qzmc_ServidorDesativado:
            // The server ended the connection itself, so only the local state is cleared and no
            // logout is sent. FServidor stays set, so the component can be activated again.
            Desativou();
            AtualizaUsuarioAtual();
            break;
        case qzmc_AbriuFechouCaixa:
            if (AoAbrirFecharCx) AoAbrirFecharCx();
            break;
        case qzmc_SuporeRemEv:
            MCSuporteRem(Msg);
            break;
        case qzmc_NFEUpdatedEv:
            MCNFeUpdated(Msg);
            break;
        case qzmc_NFConfigUpdatedEv:
            if (AoAtualizaNFConfig) AoAtualizaNFConfig();
            break;
        case qzmc_InstalaDependEv:
            MCInstalaDepend(Msg);
            break;
        case qzmc_TableUpdatedEv:
            MCTableUpdated(Msg);
            break;
        default:
            break;
        }
        // Comes after the specific handler and before the release, so the data can still be read.
        // A stream may already have been read to its end by then. It is skipped when the handler
        // throws.
        if (AoDespacharMC) AoDespacharMC(Msg);
    } catch (...) {
        LiberaDadoMsg(Msg.Msg, Msg.Dado);
        throw;
    }
    LiberaDadoMsg(Msg.Msg, Msg.Dado);
}

void TClienteVeltrin::MCAtualizaObj(TMensagemMC &Msg) {
    auto *s = std::get_if<std::unique_ptr<qz::MemoryStream>>(&Msg.Dado);
    // Another kind of data, a null stream or an empty one is ignored.
    if (!s || !*s || (*s)->size() == 0) return;
    qz::MemoryStream &S = **s;
    S.setPosition(0);
    try {
        qz::ObjectReader R(S);
        const int tipo = R.readInteger();
        const QString chave = R.readString();
        // There is a single configuration, so its key is read only to move past it, and the
        // properties go straight into the global object.
        if (tipo == tcConfig) {
            TqzConfig &config = ConfigGlobal();
            if (config.LeStream(S)) config.Notificar(tnAlteracao);
            return;
        }
        TListaClasseCS *lista = ListaPorTipo(tipo);
        if (!lista) return;
        // The event carries the key as text; ChaveDeTexto turns it into the form the type's list
        // is searched with.
        TClasseCS *obj = lista->ItemPorChave(ChaveDeTexto(tipo, chave));
        if (!obj) {
            // A new object comes into the list only when its stream reads whole.
            std::unique_ptr<TClasseCS> novo = CriaClasseCS(tipo);
            if (!novo) return;
            // The key stands ahead of the properties in the stream, so it is set on the new object
            // by hand. For the two numeric types a text that is not a number gives 0.
            switch (tipo) {
            case tcUsuario:
                static_cast<TqzUsuario &>(*novo).SetUsername(chave);
                break;
            case tcEspecie:
                static_cast<TqzEspecie &>(*novo).SetID(std::uint16_t(chave.toUInt()));
                break;
            case tcTipoTran:
                static_cast<TqzTipoTran &>(*novo).Tipo = std::uint8_t(chave.toUInt());
                break;
            default:
                break;
            }
            try {
                novo->LeStream(S);
            } catch (...) {
                static_cast<TqzClasse &>(*novo).SetProcNotificar(nullptr); // never listed, nothing to tell
                throw;
            }
            // The list owns the object from here on and obj is only a plain pointer. New objects
            // are announced as a change, so screens hear of both through the same callback.
            obj = lista->Add(std::move(novo));
            static_cast<TqzClasse *>(obj)->Notificar(tnAlteracao);
            return;
        }
        // A user's event with no property is a password set or changed: the event never carries it, and the
        // screens that show whether the user has one must still hear of it.
        if (obj->LeStream(S) || tipo == tcUsuario) static_cast<TqzClasse *>(obj)->Notificar(tnAlteracao);
    } catch (const qz::StreamError &e) {
        // A broken stream is logged and the event dropped, so it does not disturb the messages
        // after it. Other exceptions still leave through DespachaMC.
        WriteDebugLog(QStringLiteral("TClienteVeltrin - %1 malformado: %2; descartado")
                          .arg(NomeMsg(Msg.Msg), QString::fromUtf8(e.what())),
                      true);
    }
}

void TClienteVeltrin::MCDestroiObj(TMensagemMC &Msg) {
    const QByteArray *b = bloco(Msg.Dado);
    if (!b) return;
    const auto ev = LeEventoDestroiObj(*b);
    // An event that cannot be decoded, or whose type has no list, is ignored.
    if (!ev) return;
    TListaClasseCS *lista = ListaPorTipo(ev->TipoClasse);
    if (!lista) return;
    if (TClasseCS *obj = lista->ItemPorChave(ChaveDeTexto(ev->TipoClasse, ev->Chave)))
        lista->Remove(obj).reset(); // its "destroyed" signal raises the component's event
}

void TClienteVeltrin::MCNFeUpdated(TMensagemMC &Msg) {
    const QByteArray *b = bloco(Msg.Dado);
    // One byte for the kind and 16 for the document's GUID; any other size is dropped before a
    // byte is read.
    if (!b || b->size() != 17) return;
    const auto tipo = std::uint8_t((*b)[0]);
    const qz::Guid uid = qz::Guid::fromBytes(QByteArrayView(*b).sliced(1, 16));
    if (AoAtualizarNFe) AoAtualizarNFe(uid);
    // The kind is the index into the table: kind 2 posts table 60. A kind of 5 or more posts
    // nothing, though AoAtualizarNFe was still raised.
    if (tipo < std::size(TabelaPorTipoNFe)) PostaTodasJanelas(wmTabelaAtualizada, TabelaPorTipoNFe[tipo]);
}

void TClienteVeltrin::MCInstalaDepend(TMensagemMC &Msg) {
    const QByteArray *b = bloco(Msg.Dado);
    // The fixed size makes the offsets below valid: progress at 0, error code at 1 to 4, step at 5
    // and the text from 7. Byte 6 is not read.
    if (!b || b->size() != 108) return;
    const auto progresso = std::uint8_t((*b)[0]);
    std::int32_t erro = 0;
    // Copied byte by byte because offset 1 is not aligned for a 32-bit read; the next line then
    // turns the little-endian value into the machine's order.
    std::memcpy(&erro, b->constData() + 1, 4);
    erro = qFromLittleEndian(erro);
    const auto etapa = std::uint8_t((*b)[5]);
    const QString texto = LeShortString(*b, 7, 100);
    if (OnProgressoDepend) OnProgressoDepend(etapa, progresso, erro, texto);
}

void TClienteVeltrin::MCTableUpdated(TMensagemMC &Msg) {
    const QByteArray *b = bloco(Msg.Dado);
    if (!b || b->size() != 1) return;
    const auto tabela = std::uint8_t((*b)[0]);
    if (AoAtualizarTabela) AoAtualizarTabela(tabela);
    // Sent even without an AoAtualizarTabela handler, so open windows hear of the change
    // independently of this component's callback.
    PostaTodasJanelas(wmTabelaAtualizada, tabela);
}

void TClienteVeltrin::MCSuporteRem(TMensagemMC &Msg) {
    const QByteArray *b = bloco(Msg.Dado);
    if (!b || b->size() != 4) return;
    // Two little-endian 16-bit numbers, so the bytes 2C 01 05 00 give maq = 300 and tec = 5 on any
    // machine.
    const auto maq = qFromLittleEndian<std::uint16_t>(b->constData());
    const auto tec = qFromLittleEndian<std::uint16_t>(b->constData() + 2);
    if (AoSuporteRem) AoSuporteRem(maq, tec);
}
