#pragma once
// The client component: the one object through which the program reaches the store server. It logs the user
// in, loads the shared objects the server keeps (configuration, users, payment kinds, transaction types) and
// keeps them current from the server's events, offers one method per business request (a non-zero result
// raises EErroVeltrin), and turns the server's events into its own events and into window message 1127 to
// the program's windows. It lives on the user-interface thread; its events arrive there through its own
// message target.
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "objects/IVerificaSenha.h"
#include "objects/qzClasse.h"
#include "objects/qzListaUsuarios.h"
#include "objects/qzMsgCom.h"
#include "objects/qzUsuario.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/core/Variant.h"

namespace qz::ui {
class MessageTarget;
}
class TqzServidorBase;
class TqzConfig;
class TqzEspecie;
class TqzTipoTran;
class TqzMovEst;
class TqzDebito;
class TqzLancExtra;
class TqzSalvaCredito;
class TqzSalvaCC;
class TqzPagamentoCP;

// The window message that tells the program's windows a table changed (wParam: the table number).
constexpr int wmTabelaAtualizada = 1127;

// How message 1127 reaches every top-level window of the program; the form layer installs it. Until then one
// debug line is written per message.
using TPostaTodasJanelasFunc = std::function<void(int Msg, std::uintptr_t WParam)>;
TPostaTodasJanelasFunc SetPostaTodasJanelas(TPostaTodasJanelasFunc Posta);
void PostaTodasJanelas(int Msg, std::uintptr_t WParam);

// One dispatched event message: its id and its payload, which the dispatcher frees after the handlers.
struct TMensagemMC {
    int Msg = 0;
    TDadoMsg Dado;
};

class TClienteVeltrin : public IVerificaSenha {
public:
    using TNotifyEvent = std::function<void()>;
    template <typename T> using TObjEvent = std::function<void(T &)>;

    TClienteVeltrin();
    ~TClienteVeltrin() override;
    TClienteVeltrin(const TClienteVeltrin &) = delete;
    TClienteVeltrin &operator=(const TClienteVeltrin &) = delete;

    // --- published ---
    TqzServidorBase *Servidor() const { return FServidor; }
    void SetServidor(TqzServidorBase *Value);
    bool Ativo() const { return FAtivo; }
    // True: Login, the configuration, the three lists and the server folder, in that order; a failure after
    // the login undoes it and goes on. False: Logout, then the state is cleared.
    void SetAtivo(bool Value);
    QString Username;
    QString Senha;
    bool FuncAtual = false;
    // The cached lists survive a deactivation.
    bool CacheConexao = false;

    TNotifyEvent AoAtivar;
    TNotifyEvent AoDesativar;
    TObjEvent<TqzUsuario> AoAtualizarUsuario;
    TObjEvent<TqzUsuario> AoDestruirUsuario;
    TObjEvent<TqzEspecie> AoAtualizarEspecie;
    TObjEvent<TqzEspecie> AoDestruirEspecie;
    TObjEvent<TqzTipoTran> AoAtualizarTipoTran;
    TObjEvent<TqzTipoTran> AoDestruirTipoTran;
    TObjEvent<TqzConfig> AoAtualizarConfig;
    TNotifyEvent AoAbrirFecharCx;
    std::function<void(std::uint8_t Tabela)> AoAtualizarTabela;
    std::function<void(const qz::Guid &Tran)> AoAtualizarNFe;
    TNotifyEvent AoAtualizaNFConfig;
    std::function<void(std::uint16_t Maq, std::uint16_t Tec)> AoSuporteRem;
    std::function<void(std::uint8_t aEtapa, std::uint8_t aProgresso, std::int32_t aErro,
                       const QString &aErroStr)>
        OnProgressoDepend;
    // After every dispatched event.
    std::function<void(TMensagemMC &Msg)> AoDespacharMC;

    // --- state ---
    std::int32_t Handle() const { return FHandle; }
    TJanelaMsg WndHandle() const;
    TqzUsuario &UsuarioAtual() { return *FUsuarioAtual; }
    TqzListaUsuarios &Usuarios() { return *FUsuarios; }
    QString PastaServ() const { return FPastaServ; }
    // This terminal's number in the store (0 until registered). Activation registers the terminal identity
    // of this PC when it is known; RegistraTerminal does it for an identity read later.
    std::uint16_t NumTerminal() const { return FNumTerminal; }
    void RegistraTerminal(const QString &aTermID);
    bool Ativando() const { return FAtivando; }

    // --- requests (a non-zero code raises EErroVeltrin) ---
    std::int32_t AbrirCaixa(qz::Currency Saldo, std::uint32_t NumCxReabrir = 0);
    void FecharCaixa(std::int32_t Caixa, qz::Currency Saldo);
    void CorrigeDataCaixa(std::int32_t Caixa, qz::DateTime NovaAbertura, qz::DateTime NovoFechamento);
    void AjustaPontosFid(std::int32_t Cliente, std::int16_t Fator, double Pontos, const QString &Obs);
    void SalvaMovEst(TqzMovEst &ME);
    void SalvaDebito(TqzDebito &D);
    void SalvaLancExtra(TqzLancExtra &L);
    void SalvaCredito(TqzSalvaCredito &C);
    void SalvaCC(TqzSalvaCC &CC);
    void PagaCP(TqzPagamentoCP &P);
    void CancelaTran(std::int32_t ID, const QString &Func, const QString &Motivo);
    void ZerarEstoque();
    QString ConsultarSAT();
    QString InutilizarNFCE(bool NFe, std::uint16_t Ano, std::uint32_t Inicio, std::uint32_t Fim,
                           const QString &Just);
    void ReemitirNFCe(const qz::Guid &Tran);
    void ReprocessarCancelamentoVq(const qz::Guid &Tran);
    void GeraXMLProt(const QString &Chave, std::int32_t Ambiente);
    void InstalaNFCeDepend();
    void InstalaNFeDepend();
    void UpdateQEL();
    void TableUpdated(std::uint8_t Tabela);
    void ObtemCertificados(QStringList &Lista);
    void SalvaApp(const QString &Texto);
    // With Handle, the object's class type and its key as text.
    void ApagaObj(TqzClasse &Obj);
    // All stored properties of a new object, only the changed ones otherwise. A configuration save returns
    // with the server's notices up to it applied (ProcessaMensagens).
    void SalvaAlteracoesObj(TqzClasse &Obj, bool Novo);
    // Code 18 (no new version) raises nothing.
    void BaixaAtualizacao(const QString &Programa, const QString &Versao, const QString &Destino);

    // --- other operations ---
    // An administrator, or the rights test on the user's rights.
    static bool Permitido(const TqzUsuario &Usuario, int Direito);
    // Dispatches every event message still waiting for the component, those the server object has received
    // and not yet passed on included; on the component's own thread only.
    void ProcessaMensagens();
    TqzConfig &GetConfig();
    // A new object of the class type, not in any list: 4, 14, 15; nothing for others.
    std::unique_ptr<TClasseCS> CriaClasseCS(int TipoClasse);
    TListaClasseCS *ListaPorTipo(int TipoClasse);
    TClasseCS *ObjPorChave(int TipoClasse, const qz::Variant &Chave);

    // The server accepts the user with the password: a Login of its own followed at once by its Logout.
    bool Verifica(const QString &aUsername, const QString &aSenha) override;

    // Turns a code into the exception (58 outside an activation first deactivates).
    void ChecaErro(int Codigo);

protected:
    virtual void Desativou();
    virtual void Ativou();
    virtual void DespachaMC(TMensagemMC &Msg);
    // A new object that reports its changes to the component; the caller puts it in a list or keeps it.
    virtual std::unique_ptr<TqzUsuario> CriaUsuario();
    virtual std::unique_ptr<TqzEspecie> CriaEspecie();
    virtual std::unique_ptr<TqzTipoTran> CriaTipoTran();

private:
    // Makes this client the maker and notifier of the global payment-kind and type lists and the
    // configuration.
    void AssumeGlobais();
    void NotificarObj(TqzClasse &Obj, TTipoNotificacao TipoNot);
    void AtualizaUsuarioAtual();
    void LeLista(int TipoClasse, TListaClasseCS &Lista);
    void EsqueceServidor();
    void RecebeMensagem(int Msg, TDadoMsg Dado);
    // The event handlers.
    void MCAtualizaObj(TMensagemMC &Msg);
    void MCDestroiObj(TMensagemMC &Msg);
    void MCNFeUpdated(TMensagemMC &Msg);
    void MCInstalaDepend(TMensagemMC &Msg);
    void MCTableUpdated(TMensagemMC &Msg);
    void MCSuporteRem(TMensagemMC &Msg);

    TqzServidorBase *FServidor = nullptr;
    bool FAtivo = false;
    bool FAtivando = false;
    bool FDestruindo = false;
    std::int32_t FHandle = 0;
    QString FPastaServ;
    std::uint16_t FNumTerminal = 0;
    std::unique_ptr<TqzUsuario> FUsuarioAtual;
    std::unique_ptr<TqzListaUsuarios> FUsuarios;
    std::unique_ptr<qz::ui::MessageTarget> FJanela;
};
