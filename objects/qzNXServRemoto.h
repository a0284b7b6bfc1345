#pragma once
// The request proxy: every operation of the store-server interface becomes one numbered request on the
// store-server channel, with the record bytes of RegistrosServidor.h, and comes back as the server's result
// code and reply. A transport failure (a code of 565 or more, or a negative one) becomes 58, "connection
// lost", and switches the proxy off; Logout alone returns what it got. Events the server pushes are copied on
// the channel's thread, posted to the proxy's own message target (made on the thread that makes the proxy,
// the user-interface thread) and handed from there to the client windows, each payload checked first.
//
// Requests block the calling thread. Activation connects on a thread of its own while the calling thread
// keeps running its events, so that a user interface stays responsive during a slow connect.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "objects/qzServidorBase.h"
#include "platform/net/Channel.h"
#include "platform/ui/MessageTarget.h"

// The request or event message's name for the debug log, padded with spaces to 19 characters; "#MSG=" and
// the number for an id without one.
QString NomeMsgQz(int Msg);

class TqzNXServRemoto : public TqzServidorBase {
public:
    enum class TTransporte { Tcp, Local };
    // Percent, step (0 start, 2 done), the local file, whether it is a download.
    using TqzProgressoArqEv =
        std::function<void(int Percent, std::uint8_t Etapa, const QString &Arquivo, bool Download)>;

    static constexpr int wmProcessaMsg = 5024;
    static constexpr int TimeoutPadrao = 120000;
    static constexpr int TimeoutMinArquivo = 60000;

    TqzNXServRemoto();
    ~TqzNXServRemoto() override;

    // --- the transport, set by the owner before activation ---
    TTransporte Transporte() const { return FTransporte; }
    void SetTransporte(TTransporte T) { FTransporte = T; }
    // The server's host for TCP.
    QString ServerName() const { return FServerName; }
    void SetServerName(const QString &Nome) { FServerName = Nome; }
    quint16 Porta() const { return FPorta; }
    void SetPorta(quint16 Porta) { FPorta = Porta; }
    // The local socket's name.
    QString NomeLocal() const { return FNomeLocal; }
    void SetNomeLocal(const QString &Nome) { FNomeLocal = Nome; }
    // Of every request; file transfers wait at least TimeoutMinArquivo.
    int Timeout() const { return FTimeout; }
    void SetTimeout(int Ms) { FTimeout = Ms; }
    int TimeoutConexao() const { return FTimeoutConexao; }
    void SetTimeoutConexao(int Ms) { FTimeoutConexao = Ms; }
    bool TransporteAtivo() const { return FCanal.isOpen(); }

    // True: connects (again) to the server; a blank server name raises "É necessário informar o endereço do
    // servidor Veltrin" before any connection, a failed connect EErroVeltrin 59. False: disconnects.
    void SetAtivo(bool Value) override;
    // From any thread: a connect under way on another thread gives up at once and a request waiting for its
    // reply returns (code 58), so that whoever waits for that thread is not held up; no connect succeeds
    // until PermiteConexao.
    void Interrompe();
    void PermiteConexao();

    int KeepAlive();
    // Before any login: the server's version, the store's account and the users' lines (empty when the reply
    // has fewer than two lines); the code either way.
    int GetLoginData(QString &aVer, QString &aConta, QString &aUsers);

    TqzProgressoArqEv OnProgressoArq;

    int ObtemPastaServ(QString &Pasta) override;
    // The identity of the store the server serves (a braced GUID; empty unless the code is 0).
    int ObtemIdLoja(QString &Id);
    int RegistraTerminal(const QString &TermID, std::uint16_t &Numero) override;
    int SalvaMovEst(TqzMovEst &ME) override;
    int SalvaDebito(TqzDebito &D) override;
    int SalvaLancExtra(TqzLancExtra &L) override;
    int SalvaCredito(TqzSalvaCredito &C) override;
    int PagaCP(TqzPagamentoCP &P) override;
    int AbreCaixa(const QString &Func, qz::Currency Saldo, std::int32_t &Caixa) override;
    int FechaCaixa(const QString &Func, qz::Currency Saldo, std::int32_t Caixa) override;
    int CorrigeDataCaixa(const QString &Func, std::int32_t Caixa, qz::DateTime NovaAbertura,
                         qz::DateTime NovoFechamento) override;
    int AjustaPontosFid(const QString &Func, std::int32_t Cliente, std::int16_t Fator, double Pontos,
                        const QString &Obs) override;
    int ZerarEstoque(const QString &Func) override;
    int ObtemCertificados(QStringList &Lista) override;
    int ReemitirNFCe(const qz::Guid &Tran) override;
    int ReprocessarCancelamentoVq(const qz::Guid &Tran) override;
    int SalvaCC(TqzSalvaCC &CC) override;
    int GeraXMLProt(const QString &Chave, std::int32_t Ambiente) override;
    int update_qel() override;
    int InutilizarNFCE(bool NFe, std::uint16_t Ano, std::uint32_t Inicio, std::uint32_t Fim,
                       const QString &Just, QStringList &Resposta) override;
    int ConsultarSAT(QStringList &Resposta) override;
    int InstalaNFCeDepend() override;
    int InstalaNFeDepend() override;
    // 30 for a missing source file, with nothing sent.
    int Upload(const QString &Fonte, const QString &Destino) override;
    int Download(const QString &Fonte, const QString &Destino) override;
    int DownloadArqInterno(const QString &Arq, std::int32_t VerCli, const QString &Destino) override;
    // The stream's bytes from position 0.
    int SalvaStreamObj(bool Novo, qz::ByteStream &S) override;
    // S gets the reply and is left at position 0, also on error.
    int ObtemStreamConfig(qz::MemoryStream &S) override;
    int ObtemStreamListaObj(std::int32_t Handle, std::int32_t TipoClasse, qz::MemoryStream &S) override;
    int ApagaObj(std::int32_t Handle, std::int32_t TipoClasse, const QString &Chave) override;
    // Sends the user name, the password, FuncAtual and the proxy handle; on code 0 records the client.
    int Login(const QString &Username, const QString &Senha, bool FuncAtual, bool Remoto,
              TJanelaMsg WndHandle, std::int32_t ProxyHandle, std::int32_t Socket, std::int32_t SessionID,
              const QString &IP, std::int32_t &Handle) override;
    int CancelaTran(std::int32_t ID, const QString &Func, const QString &Motivo) override;
    int SalvaApp(const QString &Texto) override;
    int TableUpdated(std::uint8_t Tabela) override;
    // The local record goes first; then the server is told, and its code comes back as it is.
    int Logout(std::int32_t Handle) override;
    // The copies the channel posted to this proxy's window: on their way to the client windows.
    void EntregaEventosRecebidos() override;

private:
    // Sends one request and returns its code; the reply only on code 0.
    int EnviaRequisicao(int Id, QByteArrayView Dados, QByteArray *Resposta = nullptr);
    int EnviaObjeto(int Id, TClasseCS &Obj);
    void AtivaTransporte();
    qz::net::Endpoint Destino() const;
    // On the channel's thread: copy and post.
    void ProcessReceivedMessage(std::int32_t Id, const QByteArray &Dados);
    // On the proxy's own thread.
    void ProcessMsgProc(std::int32_t Id, const QByteArray &Dados);

    TTransporte FTransporte = TTransporte::Tcp;
    QString FServerName;
    quint16 FPorta = qz::net::DefaultChannelPort;
    QString FNomeLocal = qz::net::DefaultLocalName;
    int FTimeout = TimeoutPadrao;
    int FTimeoutConexao = 10000;
    // While the connect thread runs, the events this thread runs meanwhile must not touch the channel.
    std::atomic<bool> FConectando{false};
    // Declared before the channel: the channel (and its thread) goes first.
    std::unique_ptr<qz::ui::MessageTarget> FJanela;
    qz::net::Channel FCanal;
};
