#pragma once
// The choice of store server: this PC ("127.0.0.1"), a host the user names, or automatic ("auto"); the last
// server tried and whether it accepted; and, for the automatic choice, the candidates that remote and LAN
// discovery find, kept in "autoconn.ini" in the program folder, one host per line. The choice, the last
// server and the candidates belong to the user-interface thread (the thread that makes the manager); the two
// discovery searches run on threads of their own and hand the merged list over as message 1024.
//
// A found host that is not the last server used (nor this PC) is never tried silently: it is offered to the
// user through the confirmation slot once per run, and a host refused there is passed over. With no slot
// installed such hosts are passed over.
#include <functional>
#include <memory>
#include <mutex>

#include <QSet>
#include <QString>
#include <QStringList>

#include "objects/DescobertaLocal.h"
#include "objects/DescobertaRemota.h"
#include "platform/core/StringList.h"

class QThread;
namespace qz::ui {
class MessageTarget;
struct Message;
} // namespace qz::ui

class TConnMgr {
public:
    using TConfirmaServidor = std::function<bool(const QString &aHost)>;

    static constexpr int WM_AUTOCONN = 1024;
    static inline const QString Local = QStringLiteral("127.0.0.1");
    static inline const QString Auto = QStringLiteral("auto");

    // aPasta: where "autoconn.ini" lives; empty is the program folder.
    explicit TConnMgr(const QString &aPasta = {});
    ~TConnMgr();
    TConnMgr(const TConnMgr &) = delete;
    TConnMgr &operator=(const TConnMgr &) = delete;

    // The program's manager, made on first use on the user-interface thread; Libera ends its searches and
    // frees it (before the application object goes).
    static TConnMgr &Get();
    static void Libera();

    // Local settings "Servidor" (written as "127.0.0.1" when empty) and "UltimoServidor".
    void LoadConfig();
    // Writes the choice to "Servidor" and saves the local settings file; raises when it cannot.
    void SaveConfig();

    QString GetServidor() const { return FServidor; }
    // An empty text is the automatic choice.
    void SetServidor(const QString &aServidor);
    bool GetAuto() const;

    // The server to try next.
    QString ObtemServidor();
    void Conectou(const QString &aServidor);
    void NaoConectou(const QString &aServidor);

    // Starts one remote and one LAN search, each unless one of its kind is under way.
    void RefreshAutoInfo();
    bool Descobrindo() const;

    // Any thread: the hosts one source found; a change posts the merged list (LAN hosts first).
    void SetAutoRemote(const QStringList &aHosts);
    void SetAutoLocal(const QStringList &aHosts);

    void SetConfirmaServidor(TConfirmaServidor aConfirma) { FConfirma = std::move(aConfirma); }
    // The LAN search's timings and defaults; the settings "DescobertaEndereco" and "DescobertaPorta", when
    // set, give the destination and the port at each search.
    void SetOpcoesLocal(const TDescobertaLocal::TOpcoes &aOpcoes) { FOpcoesLocal = aOpcoes; }
    TDescobertaRemota &Remota() { return FRemota; }
    TDescobertaLocal &LocalDisc() { return FLocal; }

    QString LastConn() const { return FLastConn; }
    bool LastConnOk() const { return FLastConnOk; }
    QStringList Candidatos() const { return FAuto.lines(); }
    QString ArquivoAuto() const;

private:
    void wmUpdate(qz::ui::Message &aMsg);
    void SaveAuto();
    void PostaMescla(); // under FCS
    QString ProximoCandidato(const QString &aUltimo);
    bool Aceita(const QString &aHost);
    TDescobertaLocal::TOpcoes OpcoesLocal() const;
    void Inicia(std::unique_ptr<QThread> &aThread, std::function<void()> aCorpo, int aPrioridade);

    QString FPasta;
    QString FServidor = Local;
    QString FLastConn;
    bool FLastConnOk = false;
    QString FUltimoServidor;
    qz::StringList FAuto;
    TConfirmaServidor FConfirma;
    QSet<QString> FAprovados;
    QSet<QString> FRecusados;
    TDescobertaLocal::TOpcoes FOpcoesLocal;

    std::mutex FCS;
    QStringList FAutoRemote;
    QStringList FAutoLocal;

    TDescobertaRemota FRemota;
    TDescobertaLocal FLocal;
    std::unique_ptr<qz::ui::MessageTarget> FHandle;
    std::unique_ptr<QThread> FThRemota;
    std::unique_ptr<QThread> FThLocal;
};
