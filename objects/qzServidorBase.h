#pragma once
// The store-server interface: one operation per business request, each returning the server's result code
// (0 success, others as MensagemErro tells), the clients logged in through this object, and the hand-out of
// server events to their windows. The request proxy (qzNXServRemoto.h) gives the operations their bodies.
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "objects/qzClientes.h"
#include "objects/qzMsgCom.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"

namespace qz {
class ByteStream;
class MemoryStream;
} // namespace qz
class TqzMovEst;
class TqzDebito;
class TqzLancExtra;
class TqzSalvaCredito;
class TqzSalvaCC;
class TqzPagamentoCP;

class TqzServidorBase {
public:
    // Takes every event instead of the local client windows when set.
    using TqzEnviaEvento = std::function<void(int aMsg, TDadoMsg aDados)>;

    TqzServidorBase();
    virtual ~TqzServidorBase();
    TqzServidorBase(const TqzServidorBase &) = delete;
    TqzServidorBase &operator=(const TqzServidorBase &) = delete;

    bool Ativo() const;
    // On false: event 11028 to the local client windows, then every client record goes; then the value.
    virtual void SetAtivo(bool Value);

    virtual void ClienteRemovido(TqzCliente &Cliente);

    // The folder of the running program.
    virtual int ObtemPastaServ(QString &Pasta);
    // This terminal's number in the store, by its identity (a GUID text); a server that numbers no terminals
    // answers 0 with Numero 0.
    virtual int RegistraTerminal(const QString &TermID, std::uint16_t &Numero);
    virtual int SalvaMovEst(TqzMovEst &ME) = 0;
    virtual int SalvaDebito(TqzDebito &D) = 0;
    virtual int SalvaLancExtra(TqzLancExtra &L) = 0;
    virtual int SalvaCredito(TqzSalvaCredito &C) = 0;
    // A server that does not pay payables answers 14.
    virtual int PagaCP(TqzPagamentoCP &P);
    // Caixa: 0 opens a new cash session, else the one to reopen; afterwards the one that is open.
    virtual int AbreCaixa(const QString &Func, qz::Currency Saldo, std::int32_t &Caixa) = 0;
    virtual int FechaCaixa(const QString &Func, qz::Currency Saldo, std::int32_t Caixa) = 0;
    virtual int CorrigeDataCaixa(const QString &Func, std::int32_t Caixa, qz::DateTime NovaAbertura,
                                 qz::DateTime NovoFechamento) = 0;
    virtual int AjustaPontosFid(const QString &Func, std::int32_t Cliente, std::int16_t Fator, double Pontos,
                                const QString &Obs) = 0;
    virtual int ZerarEstoque(const QString &Func) = 0;
    virtual int ObtemCertificados(QStringList &Lista) = 0;
    virtual int ReemitirNFCe(const qz::Guid &Tran) = 0;
    virtual int ReprocessarCancelamentoVq(const qz::Guid &Tran) = 0;
    virtual int SalvaCC(TqzSalvaCC &CC) = 0;
    virtual int GeraXMLProt(const QString &Chave, std::int32_t Ambiente) = 0;
    virtual int update_qel() = 0;
    virtual int InutilizarNFCE(bool NFe, std::uint16_t Ano, std::uint32_t Inicio, std::uint32_t Fim,
                               const QString &Just, QStringList &Resposta) = 0;
    virtual int ConsultarSAT(QStringList &Resposta) = 0;
    virtual int InstalaNFCeDepend() = 0;
    virtual int InstalaNFeDepend() = 0;
    // The base sends and fetches nothing.
    virtual int Upload(const QString &Fonte, const QString &Destino);
    virtual int Download(const QString &Fonte, const QString &Destino);
    virtual int DownloadArqInterno(const QString &Arq, std::int32_t VerCli, const QString &Destino) = 0;
    virtual int SalvaStreamObj(bool Novo, qz::ByteStream &S) = 0;
    virtual int ObtemStreamConfig(qz::MemoryStream &S) = 0;
    virtual int ObtemStreamListaObj(std::int32_t Handle, std::int32_t TipoClasse, qz::MemoryStream &S) = 0;
    virtual int ApagaObj(std::int32_t Handle, std::int32_t TipoClasse, const QString &Chave) = 0;
    // Records the client with these values and the current time. A Handle of 0 gets the next of this object.
    virtual int Login(const QString &Username, const QString &Senha, bool FuncAtual, bool Remoto,
                      TJanelaMsg WndHandle, std::int32_t ProxyHandle, std::int32_t Socket,
                      std::int32_t SessionID, const QString &IP, std::int32_t &Handle);
    virtual int CancelaTran(std::int32_t ID, const QString &Func, const QString &Motivo) = 0;
    virtual int SalvaApp(const QString &Texto) = 0;
    // Code 18: no new version, nothing fetched.
    virtual int BaixaNovaVersao(const QString &Programa, const QString &Versao, const QString &Destino);
    virtual int TableUpdated(std::uint8_t Tabela) = 0;
    // Removes the client record of the handle (and those logged in through it when it is a proxy). The
    // proxy then tells the server and returns the server's raw code.
    virtual int Logout(std::int32_t Handle);
    void LogoutSocket(std::int32_t Socket);
    void LogoutSession(std::int32_t SessionID);
    // A local client record has a window and is not remote.
    bool EnviarEventos() const;

    // Hands the event to OnEnviaEvento, or a copy of its payload to each local client window (the last one
    // takes the original); with no receiver the payload is freed.
    void EnviaEvento(int aMsg, TDadoMsg aDados);
    // Hands on at once, on the calling thread, the events already received and still queued on the way to
    // the client windows; a server that posts them straight to the windows has nothing to do.
    virtual void EntregaEventosRecebidos() {}
    void SetOnEnviaEvento(TqzEnviaEvento Proc) { FOnEnviaEvento = std::move(Proc); }

    TqzClientes &Clientes() { return FClientes; }
    const TqzClientes &Clientes() const { return FClientes; }

    // Who must hear that this object goes (a client component that holds it), by owner.
    void AdicionaAoDestruir(const void *Dono, std::function<void()> Proc);
    void RemoveAoDestruir(const void *Dono);

protected:
    std::int32_t FUltimoHandle = 0;

private:
    // Under the list lock: first every client logged in through it when it is a proxy.
    void RemoveCliente(TqzCliente *Cliente);

    TqzClientes FClientes;
    mutable std::mutex FMutexAtivo;
    bool FAtivo = false;
    TqzEnviaEvento FOnEnviaEvento;
    std::mutex FMutexAoDestruir;
    std::vector<std::pair<const void *, std::function<void()>>> FAoDestruir;
};
