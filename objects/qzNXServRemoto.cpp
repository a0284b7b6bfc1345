/*
 * Client side of the store server: it turns each operation into a request over one channel and
 * turns the server's event messages into local events. The operations pack their arguments and go
 * through EnviaRequisicao, which returns 0 or an error code and deactivates the proxy when the
 * link fails. SetAtivo opens the channel on a helper thread while the calling thread keeps running
 * its events, and FConectando holds off requests and further SetAtivo calls meanwhile. Events take
 * two steps: ProcessReceivedMessage posts a copy to FJanela, and ProcessMsgProc later checks and
 * delivers it on that window's thread.
 */
#include "objects/qzNXServRemoto.h"

#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <QtEndian>

#include "base/qzDebugLog.h"
#include "objects/ClasseCS.h"
#include "objects/ErroVeltrin.h"
#include "objects/RegistrosServidor.h"
#include "objects/RequestIds.h"
#include "objects/qzDebito.h"
#include "objects/qzLancExtra.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagamentoCP.h"
#include "objects/qzSalvaCC.h"
#include "objects/qzSalvaCredito.h"
#include "platform/core/ByteStream.h"
#include "platform/core/Guid.h"
#include "platform/net/EventBlock.h"
#include "platform/net/Frame.h"
#include "platform/ui/PumpingWait.h"

namespace {

// Serves the log only. An id without a case gives nullptr, which NomeMsgQz turns into "#MSG=" and
// the number.
const char *nomeMsg(int Msg) {
    switch (Msg) {
    case qz::ReqLogin:
        return "Login";
    case qz::ReqLogout:
        return "Logout";
    case qz::ReqNovoObj:
        return "NovoObj";
    case qz::ReqAlteraObj:
        return "AlteraObj";
    case qz::ReqApagaObj:
        return "ApagaObj";
    case qz::ReqObtemLista:
        return "ObtemLista";
    case qz::ReqObtemStreamConfig:
        return "ObtemStreamConfig";
    case 9376:
        return "Shutdown";
    case 9377:
        return "BaixaAtualizacao";
    case qz::ReqObtemPastaServ:
        return "ObtemPastaServ";
    case qz::ReqObtemIdLoja:
        return "ObtemIdLoja";
    case qz::ReqRegistraTerminal:
        return "RegistraTerminal";
    case qz::ReqPagaCP:
        return "PagaCP";
    case 9391:
        return "SalvaCredTempo";
    case qz::ReqCancelaTran:
        return "CancelaTran";
    case qz::ReqSalvaMovEst:
        return "SalvaMovEst";
    case qz::ReqSalvaDebito:
        return "SalvaDebito";
    case qz::ReqAbreCaixa:
        return "AbreCaixa";
    case qz::ReqFechaCaixa:
        return "FechaCaixa";
    case qz::ReqSalvaLancExtra:
        return "SalvaLancExtra";
    case qz::ReqSalvaCredito:
        return "SalvaCredito";
    case qz::ReqCorrigeDataCaixa:
        return "CorrigeDataCaixa";
    case qz::ReqAjustaPontosFid:
        return "AjustaPontosFid";
    case qz::ReqKeepAlive:
        return "KeepAlive";
    case qz::ReqDownloadArq:
        return "DownloadArq";
    case qz::ReqUploadArq:
        return "UploadArq";
    case qz::ReqGetLoginData:
        return "GetLoginData";
    case qz::ReqSalvaCC:
        return "SalvaCC";
    case qz::net::MsgComEv:
        return "MsgComEv";
    case qz::net::HorarioEv:
        return "HorarioEv";
    case 9457:
        return "SalvaTelaEv";
    case 9459:
        return "ShutdownEv";
    default:
        return nullptr;
    }
}

// The copy of an event message that travels from the channel's thread to the proxy's.
class TCopiaMsg : public qz::ui::MessagePayload {
public:
    // The bytes are held by value, so they stay valid in the queue after the channel's callback
    // has returned.
    TCopiaMsg(std::int32_t aId, QByteArray aDados) : Id(aId), Dados(std::move(aDados)) {}
    std::int32_t Id;
    QByteArray Dados;
};

// An event's payload in the form its kind gives, or nothing when its length does not fit the kind: a block
// must have its kind's exact size, and an event without payload must carry none.
std::optional<TDadoMsg> montaDado(int Evento, const QByteArray &Bytes) {
    // TipoDadoMsg answers tdmNenhum both for unknown ids and for known events without data, so the
    // fallback prefix of NomeMsg is what tells them apart. An unknown event goes on without its
    // bytes instead of being refused. Changing that prefix in NomeMsg would break this test.
    if (NomeMsg(Evento).startsWith(QLatin1String("MsgID: "))) return TDadoMsg(std::monostate());
    switch (TipoDadoMsg(Evento)) {
    case tdmObjeto:
        return TDadoMsg(std::make_unique<qz::MemoryStream>(Bytes));
    case tdmBloco:
        // qzmc_NFEUpdatedEv, for example, needs exactly 17 bytes; with 16 or 18 the result is
        // nullopt and ProcessMsgProc drops the event.
        if (Bytes.size() != TamDadoMsg(Evento)) return std::nullopt;
        return TDadoMsg(Bytes);
    case tdmNenhum:
        if (!Bytes.isEmpty()) return std::nullopt;
        return TDadoMsg(std::monostate());
    }
    return std::nullopt;
}

QString textoBool(bool v) {
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failed or
// short write leaves an existing file as it was.
bool gravaArquivo(const QString &Nome, const QByteArray &Conteudo) {
    QSaveFile f(Nome);
    return f.open(QIODevice::WriteOnly) && f.write(Conteudo) == Conteudo.size() && f.commit();
}

} // namespace

// Known names are padded to 19 characters to keep the log in columns: "Login" gets 14 spaces. A
// longer name would not be cut.
QString NomeMsgQz(int Msg) {
    const char *nome = nomeMsg(Msg);
    if (!nome) return QStringLiteral("#MSG=") + QString::number(Msg);
    return QString::fromLatin1(nome).leftJustified(19, u' ');
}

// The handlers given to the window and the channel capture this, so the object must stay at one
// address. FJanela belongs to the thread that constructs the proxy, and that is where events are
// delivered unless it is moved.
TqzNXServRemoto::TqzNXServRemoto()
    : FJanela(std::make_unique<qz::ui::MessageTarget>([this](qz::ui::Message &m) {
          if (m.msg != wmProcessaMsg) return;
          // The cast gives null both for a missing payload and for one of another type, so either
          // is logged and dropped.
          auto *copia = dynamic_cast<TCopiaMsg *>(m.payload.get());
          if (!copia) {
              LogDebug(QStringLiteral("TqznxRemotePlugin.msgProcessMsg - mensagem sem dados"));
              return;
          }
          LogDebug(QStringLiteral("TqznxRemotePlugin.msgProcessMsg - ") + NomeMsgQz(copia->Id));
          // A std::exception from one event is logged here and does not unwind into the event
          // loop, so later events are still handled.
          try {
              ProcessMsgProc(copia->Id, copia->Dados);
          } catch (const std::exception &e) {
              WriteDebugLog(QStringLiteral("TqznxRemotePlugin. msgProcessMsg - Exception: ") +
                                QString::fromUtf8(e.what()),
                            true);
          }
      })) {
    FCanal.setEventHandler(
        [this](std::int32_t id, const QByteArray &dados) { ProcessReceivedMessage(id, dados); });
    // Losing the link is only logged here. The proxy is deactivated when a later request comes
    // back to EnviaRequisicao with a transport failure.
    FCanal.setLostHandler([](std::int32_t code, const QString &motivo) {
        LogDebug(QStringLiteral("TqzNXServRemoto - conexão perdida (%1): %2").arg(code).arg(motivo));
    });
}

TqzNXServRemoto::~TqzNXServRemoto() {
    // Closing in the body comes before any member is destroyed, while the window that the event
    // handler posts to still exists.
    FCanal.close();
}

qz::net::Endpoint TqzNXServRemoto::Destino() const {
    if (FTransporte == TTransporte::Local) return qz::net::Endpoint::local(FNomeLocal);
    return qz::net::Endpoint::tcp(FServerName.trimmed(), FPorta);
}

// The channel is closed first in both directions, so SetAtivo(true) on an open proxy reconnects.
// The base class is told last, once the channel is open; a missing address or a failed connection
// throws before that.
void TqzNXServRemoto::SetAtivo(bool Value) {
    LogDebug(QStringLiteral("TqzNXServRemoto.SetAtivo 1 - Valor: ") + textoBool(Value));
    // AtivaTransporte runs events while it waits, so a timer or a click can lead back here. Going
    // on would close the channel that the outer call is opening.
    if (FConectando) {
        LogDebug(QStringLiteral("TqzNXServRemoto.SetAtivo - conexão em andamento; ignorado"));
        return;
    }
    try {
        FCanal.close();
        if (Value) {
            const bool semNome = FTransporte == TTransporte::Tcp ? FServerName.trimmed().isEmpty()
                                                                 : FNomeLocal.trimmed().isEmpty();
            if (semNome)
                throw std::runtime_error(
                    QStringLiteral("É necessário informar o endereço do servidor Veltrin").toStdString());
            LogDebug(QStringLiteral("TqzNXServRemoto.SetAtivo 2 - Servidor: ") + Destino().describe());
            AtivaTransporte();
            // The helper thread only logs its failures, so the outcome of the connection is read
            // from the channel itself.
            if (!FCanal.isOpen()) throw EErroVeltrin(qz::ResFalhaConexao);
            LogDebug(QStringLiteral("TqzNXServRemoto.SetAtivo 3 - conectado"));
        }
        TqzServidorBase::SetAtivo(Value);
    } catch (const EErroVeltrin &e) {
        LogDebug(QStringLiteral("TqzNXServRemoto.SetAtivo - Valor: ") + textoBool(Value) +
                 QStringLiteral(" - Exception: ") + e.Mensagem() + QStringLiteral(" - ErrorCode: ") +
                 QString::number(e.CodigoErro()));
        throw EErroVeltrin(e.CodigoErro());
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("TqzNXServRemoto.SetAtivo - Valor: ") + textoBool(Value) +
                 QStringLiteral(" - Exception: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

// FConectando is deliberately not consulted: this call can break off a connection in progress,
// which SetAtivo(false) would ignore.
void TqzNXServRemoto::Interrompe() {
    LogDebug(QStringLiteral("TqzNXServRemoto.Interrompe"));
    FCanal.cancelOpen();
    FCanal.close();
}

void TqzNXServRemoto::PermiteConexao() {
    FCanal.allowOpen();
}

void TqzNXServRemoto::AtivaTransporte() {
    // The connect runs on a thread of its own; this thread keeps running its events meanwhile.
    std::atomic<bool> ocupado{true};
    qz::ui::PumpingWait espera;
    // The destination is computed before the thread starts, so the thread does not read the
    // proxy's address fields while events running here may change them.
    const qz::net::Endpoint destino = Destino();
    FConectando = true;
    // The catch is required: an exception leaving a std::thread function ends the program.
    std::thread conecta([&] {
        try {
            if (!FCanal.open(destino, FTimeoutConexao))
                LogDebug(QStringLiteral("TThreadSockConn.Execute - ") + FCanal.errorString());
        } catch (const std::exception &e) {
            LogDebug(QStringLiteral("TThreadSockConn.Execute - Exception: ") + QString::fromUtf8(e.what()));
        }
        // The flag must change before the wake; a waiter woken first could still see it busy and
        // go back to waiting.
        ocupado = false;
        espera.wake();
    });
    // The destructor joins even if the wait throws, since destroying a joinable std::thread ends
    // the program. Being declared last, it runs before ocupado, espera and destino go away, all of
    // which the thread uses. FConectando is cleared only after the join, when the thread has
    // finished with the channel.
    struct Fim {
        std::thread &t;
        std::atomic<bool> &conectando;
        ~Fim() {
            t.join();
            conectando = false;
        }
    } fim{conecta, FConectando};
    espera.wait([&] { return !ocupado.load(); });
}

// Returns 0 on success and passes the server's own error codes through unchanged. A transport
// failure deactivates the proxy and becomes ResConexaoPerdida, except for a logout. Resposta is
// written only when the result is 0.
int TqzNXServRemoto::EnviaRequisicao(int Id, QByteArrayView Dados, QByteArray *Resposta) {
    if (FConectando) {
        LogDebug(QStringLiteral("EnviaRequisicao - ") + NomeMsgQz(Id) +
                 QStringLiteral(" - conexão em andamento"));
        return Id == qz::ReqLogout ? qz::net::NotConnected : qz::ResConexaoPerdida;
    }
    int timeout = FTimeout;
    // A file transfer gets at least TimeoutMinArquivo. A longer configured timeout is kept, and so
    // is a negative one.
    if ((Id == qz::ReqDownloadArq || Id == qz::ReqUploadArq) && timeout >= 0 && timeout < TimeoutMinArquivo)
        timeout = TimeoutMinArquivo; // for this call only
    LogDebug(QStringLiteral("EnviaRequisicao - ") + NomeMsgQz(Id) + QStringLiteral(" - Tam: ") +
             QString::number(Dados.size()));
    qz::net::ChannelReply r = FCanal.request(Id, Dados, timeout);
    // A logout that finds the link broken gets the raw transport code and leaves the proxy's state
    // alone.
    if (qz::net::isTransportFailure(r.result) && Id != qz::ReqLogout) {
        LogDebug(QStringLiteral("EnviaRequisicao - ") + NomeMsgQz(Id) + QStringLiteral(" - Resultado: ") +
                 QString::number(r.result) + QStringLiteral(" (") + qz::net::transportCodeText(r.result) +
                 QStringLiteral("): conexão perdida"));
        // SetAtivo can throw; the exception is logged so that the caller still receives a result
        // code.
        try {
            SetAtivo(false);
        } catch (const std::exception &e) {
            LogDebug(QStringLiteral("EnviaRequisicao - SetAtivo(False): ") + QString::fromUtf8(e.what()));
        }
        return qz::ResConexaoPerdida;
    }
    if (r.result == 0 && Resposta) *Resposta = std::move(r.payload);
    return r.result;
}

// Only the result code comes back: nothing the server assigns or changes while saving is written
// into Obj.
int TqzNXServRemoto::EnviaObjeto(int Id, TClasseCS &Obj) {
    qz::MemoryStream s;
    Obj.SalvaStream(s, false);
    return EnviaRequisicao(Id, s.data());
}

int TqzNXServRemoto::KeepAlive() {
    return EnviaRequisicao(qz::ReqKeepAlive, {});
}

int TqzNXServRemoto::GetLoginData(QString &aVer, QString &aConta, QString &aUsers) {
    // Cleared first, so no earlier values survive an error. A reply of fewer than two lines also
    // leaves all three empty, although the result is 0.
    aVer.clear();
    aConta.clear();
    aUsers.clear();
    QByteArray resposta;
    const int code = EnviaRequisicao(qz::ReqGetLoginData, {}, &resposta);
    if (code != 0) return code;
    const QStringList linhas = LeLinhasTexto(resposta);
    if (linhas.size() >= 2) {
        aVer = linhas.at(0);
        aConta = linhas.at(1);
        // Everything after the second line belongs to aUsers: a reply of v, c, a, b gives "a" and
        // "b" joined by CR LF, and a two-line reply gives empty text.
        aUsers = linhas.mid(2).join(QStringLiteral("\r\n"));
    }
    return code;
}

int TqzNXServRemoto::ObtemPastaServ(QString &Pasta) {
    QByteArray resposta;
    const int code = EnviaRequisicao(qz::ReqObtemPastaServ, {}, &resposta);
    if (code == 0) Pasta = LeShortString(resposta, 0, 255);
    return code;
}

int TqzNXServRemoto::ObtemIdLoja(QString &Id) {
    Id.clear();
    QByteArray resposta;
    const int code = EnviaRequisicao(qz::ReqObtemIdLoja, {}, &resposta);
    // A reply of any other length leaves Id empty while the result is still 0, so callers need to
    // look at Id too.
    if (code == 0 && resposta.size() == 16) Id = qz::Guid::fromBytes(resposta).toString();
    return code;
}

int TqzNXServRemoto::RegistraTerminal(const QString &TermID, std::uint16_t &Numero) {
    Numero = 0;
    const std::optional<qz::Guid> id = qz::Guid::tryParse(TermID);
    // Text that is not a GUID is refused here, without using the link.
    if (!id) return qz::ResRegistroInvalido;
    QByteArray resposta;
    const int code = EnviaRequisicao(qz::ReqRegistraTerminal, id->toBytes(), &resposta);
    // The low byte comes first: 2C 01 gives 0x012C, which is 300. The casts to uint8_t stop a byte
    // of 0x80 or more from being sign-extended where char is signed.
    if (code == 0 && resposta.size() == 2)
        Numero = std::uint16_t(std::uint8_t(resposta[0]) | (std::uint8_t(resposta[1]) << 8));
    return code;
}

int TqzNXServRemoto::SalvaMovEst(TqzMovEst &ME) {
    return EnviaObjeto(qz::ReqSalvaMovEst, ME);
}

int TqzNXServRemoto::SalvaDebito(TqzDebito &D) {
    return EnviaObjeto(qz::ReqSalvaDebito, D);
}

int TqzNXServRemoto::SalvaLancExtra(TqzLancExtra &L) {
    return EnviaObjeto(qz::ReqSalvaLancExtra, L);
}

int TqzNXServRemoto::PagaCP(TqzPagamentoCP &P) {
    return EnviaObjeto(qz::ReqPagaCP, P);
}

int TqzNXServRemoto::SalvaCredito(TqzSalvaCredito &C) {
    return EnviaObjeto(qz::ReqSalvaCredito, C);
}

int TqzNXServRemoto::SalvaCC(TqzSalvaCC &CC) {
    return EnviaObjeto(qz::ReqSalvaCC, CC);
}

int TqzNXServRemoto::AbreCaixa(const QString &Func, qz::Currency Saldo, std::int32_t &Caixa) {
    QByteArray resposta;
    // Caixa is input and output: its incoming value goes into the request, and it is replaced only
    // by a successful reply of at least four bytes.
    const int code = EnviaRequisicao(qz::ReqAbreCaixa, RegAbreCaixa(Func, Saldo, Caixa), &resposta);
    if (code != 0) return code;
    if (resposta.size() < 4) return qz::ResComunicacao;
    Caixa = qFromLittleEndian<std::int32_t>(resposta.constData());
    return code;
}

int TqzNXServRemoto::FechaCaixa(const QString &Func, qz::Currency Saldo, std::int32_t Caixa) {
    // The record takes Caixa before Saldo, the reverse of this method's parameters.
    return EnviaRequisicao(qz::ReqFechaCaixa, RegFechaCaixa(Func, Caixa, Saldo));
}

int TqzNXServRemoto::CorrigeDataCaixa(const QString &Func, std::int32_t Caixa, qz::DateTime NovaAbertura,
                                      qz::DateTime NovoFechamento) {
    return EnviaRequisicao(qz::ReqCorrigeDataCaixa,
                           RegCorrigeDataCaixa(Func, Caixa, NovaAbertura, NovoFechamento));
}

int TqzNXServRemoto::AjustaPontosFid(const QString &Func, std::int32_t Cliente, std::int16_t Fator,
                                     double Pontos, const QString &Obs) {
    return EnviaRequisicao(qz::ReqAjustaPontosFid, RegAjustaPontosFid(Func, Cliente, Fator, Pontos, Obs));
}

int TqzNXServRemoto::ZerarEstoque(const QString &Func) {
    return EnviaRequisicao(qz::ReqZerarEstoque, RegZerarEstoque(Func));
}

int TqzNXServRemoto::ObtemCertificados(QStringList &Lista) {
    QByteArray resposta;
    const int code = EnviaRequisicao(qz::ReqObtemCertificados, {}, &resposta);
    // On an error Lista keeps what it held, unlike the response lists of InutilizarNFCE and
    // ConsultarSAT, which are cleared before the request.
    if (code == 0) Lista = LeLinhasTexto(resposta);
    return code;
}

int TqzNXServRemoto::ReemitirNFCe(const qz::Guid &Tran) {
    return EnviaRequisicao(qz::ReqReemitirNFCe, RegGuid(Tran));
}

int TqzNXServRemoto::ReprocessarCancelamentoVq(const qz::Guid &Tran) {
    return EnviaRequisicao(qz::ReqReprocessarCancelamentoVq, RegGuid(Tran));
}

int TqzNXServRemoto::GeraXMLProt(const QString &Chave, std::int32_t Ambiente) {
    return EnviaRequisicao(qz::ReqGeraXMLProt, RegGeraXMLProt(Chave, Ambiente));
}

int TqzNXServRemoto::update_qel() {
    return EnviaRequisicao(qz::ReqUpdateQel, {});
}

int TqzNXServRemoto::InutilizarNFCE(bool NFe, std::uint16_t Ano, std::uint32_t Inicio, std::uint32_t Fim,
                                    const QString &Just, QStringList &Resposta) {
    Resposta.clear();
    QByteArray resposta;
    const int code =
        EnviaRequisicao(qz::ReqInutilizarNFCE, RegInutilizar(NFe, Ano, Inicio, Fim, Just), &resposta);
    if (code == 0) Resposta = LeLinhasTexto(resposta);
    return code;
}

int TqzNXServRemoto::ConsultarSAT(QStringList &Resposta) {
    Resposta.clear();
    QByteArray resposta;
    const int code = EnviaRequisicao(qz::ReqConsultarSAT, {}, &resposta);
    if (code == 0) Resposta = LeLinhasTexto(resposta);
    return code;
}

int TqzNXServRemoto::InstalaNFCeDepend() {
    return EnviaRequisicao(qz::ReqInstalaNFCeDepend, {});
}

int TqzNXServRemoto::InstalaNFeDepend() {
    return EnviaRequisicao(qz::ReqInstalaNFeDepend, {});
}

int TqzNXServRemoto::Upload(const QString &Fonte, const QString &Destino) {
    QFile f(Fonte);
    // The isFile test comes first so that a directory or a missing path is reported as a file not
    // found.
    if (!QFileInfo(Fonte).isFile() || !f.open(QIODevice::ReadOnly)) return qz::ResArquivoNaoEncontrado;
    // What does not fit one frame is refused here: the channel would take it for a broken link.
    if (f.size() > qint64(qz::net::MaxFrameLength) - qz::net::RequestHeaderSize - TamCabUpload)
        return qz::ResFalhaTransferencia;
    // The content travels in a single request, so the whole file is held in memory.
    const QByteArray conteudo = f.readAll();
    return EnviaRequisicao(qz::ReqUploadArq, RegUpload(Destino, conteudo));
}

// The reply arrives in one piece, so progress is reported only at the start and after the file is
// written. A failed download makes the first call but not the closing one.
int TqzNXServRemoto::Download(const QString &Fonte, const QString &Destino) {
    if (OnProgressoArq) OnProgressoArq(0, 0, Destino, true);
    QByteArray resposta;
    const int code = EnviaRequisicao(qz::ReqDownloadArq, RegNomeArquivo(Fonte), &resposta);
    if (code != 0) return code;
    if (!gravaArquivo(Destino, resposta)) return qz::ResFalhaDownload;
    if (OnProgressoArq) OnProgressoArq(100, 2, Destino, true);
    return code;
}

// Unlike Download, this reports no progress and runs under the ordinary FTimeout, because
// EnviaRequisicao raises the timeout only for ReqDownloadArq and ReqUploadArq.
int TqzNXServRemoto::DownloadArqInterno(const QString &Arq, std::int32_t VerCli, const QString &Destino) {
    QByteArray resposta;
    const int code = EnviaRequisicao(qz::ReqDownloadArqInterno, RegArqInterno(Arq, VerCli), &resposta);
    if (code != 0) return code;
    return gravaArquivo(Destino, resposta) ? 0 : qz::ResFalhaDownload;
}

int TqzNXServRemoto::SalvaStreamObj(bool Novo, qz::ByteStream &S) {
    // Rewinding makes the request carry the whole stream, wherever the caller left its position.
    S.setPosition(0);
    const QByteArray dados = S.readBytes(S.size());
    return EnviaRequisicao(Novo ? qz::ReqNovoObj : qz::ReqAlteraObj, dados);
}

int TqzNXServRemoto::ObtemStreamConfig(qz::MemoryStream &S) {
    QByteArray resposta;
    const int code = EnviaRequisicao(qz::ReqObtemStreamConfig, {}, &resposta);
    // Cleared even after an error, so an old configuration is not mistaken for the new one, and
    // rewound below so the caller can read from the start.
    S.clear();
    if (code == 0) S.writeBytes(resposta);
    S.setPosition(0);
    return code;
}

int TqzNXServRemoto::ObtemStreamListaObj(std::int32_t Handle, std::int32_t TipoClasse, qz::MemoryStream &S) {
    QByteArray resposta;
    const int code = EnviaRequisicao(qz::ReqObtemLista, RegObtemLista(Handle, TipoClasse), &resposta);
    // The list is written at the stream's current position, with no clearing or rewinding, so both
    // are up to the caller.
    if (code == 0) S.writeBytes(resposta);
    return code;
}

int TqzNXServRemoto::ApagaObj(std::int32_t Handle, std::int32_t TipoClasse, const QString &Chave) {
    return EnviaRequisicao(qz::ReqApagaObj, RegApagaObj(Handle, TipoClasse, Chave));
}

// The server checks the login first, and the base class records the session only after it accepts.
// Only the user name, password, FuncAtual and ProxyHandle are sent; the other arguments go to the
// base class alone.
int TqzNXServRemoto::Login(const QString &Username, const QString &Senha, bool FuncAtual, bool Remoto,
                           TJanelaMsg WndHandle, std::int32_t ProxyHandle, std::int32_t Socket,
                           std::int32_t SessionID, const QString &IP, std::int32_t &Handle) {
    QByteArray resposta;
    const int code =
        EnviaRequisicao(qz::ReqLogin, RegLogin(Username, Senha, FuncAtual, ProxyHandle), &resposta);
    if (code != 0) return code;
    if (resposta.size() < 4) return qz::ResComunicacao;
    // Handle must take the server's value before the base call, which receives it as an argument.
    Handle = qFromLittleEndian<std::int32_t>(resposta.constData());
    return TqzServidorBase::Login(Username, Senha, FuncAtual, Remoto, WndHandle, ProxyHandle, Socket,
                                  SessionID, IP, Handle);
}

int TqzNXServRemoto::CancelaTran(std::int32_t ID, const QString &Func, const QString &Motivo) {
    return EnviaRequisicao(qz::ReqCancelaTran, RegCancelaTran(Func, ID, Motivo));
}

int TqzNXServRemoto::SalvaApp(const QString &Texto) {
    return EnviaRequisicao(qz::ReqSalvaApp, RegLinhasTexto(Texto));
}

int TqzNXServRemoto::TableUpdated(std::uint8_t Tabela) {
    const char byte = char(Tabela);
    // The view points at a local byte, which is enough because EnviaRequisicao returns only after
    // the channel's request has finished.
    return EnviaRequisicao(qz::ReqTableUpdated, QByteArrayView(&byte, 1));
}

// The base class logs out first, so the local side is done even if the server cannot be reached.
int TqzNXServRemoto::Logout(std::int32_t Handle) {
    TqzServidorBase::Logout(Handle);
    return EnviaRequisicao(qz::ReqLogout, RegHandle(Handle));
}

// Delivers events already queued without waiting for the event loop. Qt allows sendPostedEvents
// only from the receiver's thread, so on another thread this does nothing.
void TqzNXServRemoto::EntregaEventosRecebidos() {
    if (FJanela && FJanela->thread() == QThread::currentThread())
        QCoreApplication::sendPostedEvents(FJanela.get());
}

// Runs on the channel's thread, so it only checks the id range and posts a copy; decoding and
// delivery wait for the window's thread.
void TqzNXServRemoto::ProcessReceivedMessage(std::int32_t Id, const QByteArray &Dados) {
    if (Id < qz::MsgPrimeiroEv || Id > qz::MsgUltimoEv) {
        LogDebug(
            QStringLiteral("TqznxRemoteCmdHandler.bpchProcess - dmMsg: %1 - Fora da faixa de processamento")
                .arg(Id));
        return;
    }
    try {
        LogDebug(QStringLiteral("ProcessReceivedMessage - dmMsg: ") + NomeMsgQz(Id) +
                 QStringLiteral(" - dmDataLen: ") + QString::number(Dados.size()));
        if (!qz::ui::MessageTarget::post(FJanela->handle(), wmProcessaMsg, 0, 0,
                                         std::make_unique<TCopiaMsg>(Id, Dados)))
            LogDebug(QStringLiteral("ProcessReceivedMessage - janela do proxy ausente; mensagem descartada"));
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("ProcessReceviedMessage - Exception: ") + QString::fromUtf8(e.what()));
    }
}

void TqzNXServRemoto::ProcessMsgProc(std::int32_t Id, const QByteArray &Dados) {
    // MsgComEv is an envelope holding an event id and its payload, while HorarioEv brings its data
    // bare. Other ids that passed the range check are ignored here.
    if (Id == qz::net::MsgComEv) {
        const auto bloco = qz::net::decodeEventBlock(Dados);
        if (!bloco) {
            WriteDebugLog(QStringLiteral("TqzNXServRemoto.ProcessMsgProc - MsgComEv malformado (%1 bytes): "
                                         "descartado")
                              .arg(Dados.size()),
                          true);
            return;
        }
        std::optional<TDadoMsg> dado = montaDado(bloco->eventId, bloco->payload);
        // An empty optional means the length did not fit the kind; an event that rightly has no
        // data comes back as a filled optional holding monostate.
        if (!dado) {
            WriteDebugLog(
                QStringLiteral("TqzNXServRemoto.ProcessMsgProc - %1 com %2 bytes de dados, esperados %3: "
                               "descartado")
                    .arg(NomeMsg(bloco->eventId))
                    .arg(bloco->payload.size())
                    .arg(TamDadoMsg(bloco->eventId)),
                true);
            return;
        }
        EnviaEvento(bloco->eventId, std::move(*dado));
    } else if (Id == qz::net::HorarioEv) {
        // The bare message bypasses montaDado, so its length is checked here against the same 8
        // bytes the event table gives qzmc_HorarioEv.
        if (Dados.size() != 8) {
            WriteDebugLog(
                QStringLiteral("TqzNXServRemoto.ProcessMsgProc - HorarioEv com %1 bytes: descartado")
                    .arg(Dados.size()),
                true);
            return;
        }
        EnviaEvento(qzmc_HorarioEv, Dados);
    }
}
