/*
 * Picks the server to connect to and learns from the result. In automatic mode ObtemServidor
 * returns the last server while it works and otherwise walks the candidate list; the caller
 * reports back through Conectou or NaoConectou, which sets where the next call starts.
 * RefreshAutoInfo runs two background searches, whose results are merged under FCS and posted to
 * wmUpdate. That handler alone replaces FAuto after construction, so the list needs no lock.
 */
#include "objects/ConnMgr.h"

#include <QFileInfo>
#include <QThread>

#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"
#include "objects/qzLocalIni.h"
#include "platform/net/LoopbackOnly.h"
#include "platform/ui/MessageTarget.h"

namespace {

const QString kServidor = QStringLiteral("Servidor");
const QString kUltimoServidor = QStringLiteral("UltimoServidor");
const QString kDescobertaEndereco = QStringLiteral("DescobertaEndereco");
const QString kDescobertaPorta = QStringLiteral("DescobertaPorta");

class TListaAuto : public qz::ui::MessagePayload {
public:
    explicit TListaAuto(QStringList aHosts) : Hosts(std::move(aHosts)) {}
    QStringList Hosts;
};

// Approved and refused hosts are stored in this form, so " Loja1" and "loja1" count as one host.
QString Chave(const QString &aHost) {
    return aHost.trimmed().toLower();
}

bool Contem(const QStringList &aLista, const QString &aHost) {
    return aLista.contains(aHost, Qt::CaseInsensitive);
}

std::unique_ptr<TConnMgr> &Global() {
    static std::unique_ptr<TConnMgr> mgr;
    return mgr;
}

} // namespace

TConnMgr::TConnMgr(const QString &aPasta) : FPasta(aPasta.isEmpty() ? PastaPrograma() : aPasta) {
    if (QFileInfo::exists(ArquivoAuto())) {
        try {
            FAuto.loadFromFile(ArquivoAuto());
            for (int i = FAuto.count() - 1; i >= 0; --i)
                if (FAuto.at(i).trimmed().isEmpty()) FAuto.removeAt(i);
        } catch (const std::exception &e) {
            LogException(this, QStringLiteral("autoconn.ini"), e);
            FAuto.clear();
        }
    }
    FHandle = std::make_unique<qz::ui::MessageTarget>([this](qz::ui::Message &m) {
        if (m.msg == WM_AUTOCONN) wmUpdate(m);
    });
}

TConnMgr::~TConnMgr() {
    // The searches stop within a pause step; their last hand-over goes to a handle that is about to go.
    for (auto *th : {FThRemota.get(), FThLocal.get()})
        if (th) th->requestInterruption();
    // Both threads are told to stop before either is waited for, so the waits overlap. The wait is
    // needed because the thread bodies use this object's members.
    for (auto *th : {FThRemota.get(), FThLocal.get()})
        if (th) th->wait();
}

TConnMgr &TConnMgr::Get() {
    if (!Global()) Global() = std::make_unique<TConnMgr>();
    return *Global();
}

void TConnMgr::Libera() {
    Global().reset();
}

QString TConnMgr::ArquivoAuto() const {
    return QDir(FPasta).filePath(QStringLiteral("autoconn.ini"));
}

void TConnMgr::LoadConfig() {
    qz::SettingsFile &ini = IniLocal();
    if (ini.value(kServidor).trimmed().isEmpty()) ini.setValue(kServidor, Local);
    FServidor = ini.value(kServidor).trimmed();
    FUltimoServidor = ini.value(kUltimoServidor).trimmed();
    // The last server starts as a good connection, so automatic mode tries it before the
    // candidates.
    FLastConn = FUltimoServidor;
    FLastConnOk = !FLastConn.isEmpty();
}

void TConnMgr::SaveConfig() {
    IniLocal().setValue(kServidor, FServidor);
    SalvaIniLocal();
}

void TConnMgr::SetServidor(const QString &aServidor) {
    const QString s = aServidor.trimmed();
    FServidor = s.isEmpty() ? Auto : s;
}

bool TConnMgr::GetAuto() const {
    return FServidor.compare(Auto, Qt::CaseInsensitive) == 0;
}

// Needs a non-empty list. With a, b, c the entry after b is index 1 + 1 = 2, which is c; after c
// the index 3 passes the end and the walk returns to a.
QString TConnMgr::ProximoCandidato(const QString &aUltimo) {
    int i = FAuto.indexOf(aUltimo) + 1; // not in the list: the first entry
    if (i >= FAuto.count()) {
        // The list has been walked through: look for servers again while it starts over.
        RefreshAutoInfo();
        i = 0;
    }
    return FAuto.at(i);
}

bool TConnMgr::Aceita(const QString &aHost) {
    const QString chave = Chave(aHost);
    if (qz::net::isLoopbackHost(aHost) || chave == Chave(FUltimoServidor) || FAprovados.contains(chave))
        return true;
    if (FRecusados.contains(chave)) return false;
    bool aceito = false;
    // Without a slot the host is stored as refused for the rest of the run, so the slot has to be
    // installed before ObtemServidor is first called.
    if (FConfirma)
        aceito = FConfirma(aHost);
    else
        LogDebugObj(this, QStringLiteral("ObtemServidor - servidor encontrado sem confirmação: ") + aHost);
    (aceito ? FAprovados : FRecusados).insert(chave);
    return aceito;
}

QString TConnMgr::ObtemServidor() {
    if (!GetAuto()) return FServidor;
    if (FLastConnOk && !FLastConn.isEmpty()) return FLastConn;
    QString r;
    if (FAuto.isEmpty()) {
        RefreshAutoInfo();
        // The list is filled on this thread only, so it is still empty here unless a caller filled it.
        if (!FAuto.isEmpty() && Aceita(FAuto.at(0))) r = FAuto.at(0);
    } else {
        // A host the user refused counts as tried, so the walk goes on to the next one.
        QString ultimo = FLastConn;
        // At most one full round: with candidates a, b and a failed last try on a, the walk offers
        // b, then a. If neither is accepted the result is this PC.
        for (int n = 0; n < FAuto.count() && r.isEmpty(); ++n) {
            const QString c = ProximoCandidato(ultimo);
            if (Aceita(c))
                r = c;
            else
                ultimo = c;
        }
    }
    return r.trimmed().isEmpty() ? Local : r;
}

void TConnMgr::Conectou(const QString &aServidor) {
    FLastConn = aServidor;
    FLastConnOk = true;
    FUltimoServidor = aServidor;
    FAprovados.insert(Chave(aServidor));
    // The new state is already in place, so a failed write costs only the memory of it in the next
    // run.
    try {
        IniLocal().setValue(kUltimoServidor, aServidor);
        SaveConfig();
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("Conectou"), e);
    }
    // Only the keys set here: the settings file may hold secrets.
    LogDebug(QStringLiteral("TConnMgr.Conectou - Servidor=") + FServidor +
             QStringLiteral(" UltimoServidor=") + aServidor);
}

// FUltimoServidor stays, so a server that worked before needs no new confirmation; in automatic
// mode the walk goes on from the failed host.
void TConnMgr::NaoConectou(const QString &aServidor) {
    FLastConn = aServidor;
    FLastConnOk = false;
}

TDescobertaLocal::TOpcoes TConnMgr::OpcoesLocal() const {
    TDescobertaLocal::TOpcoes o = FOpcoesLocal;
    const qz::SettingsFile &ini = IniLocal();
    const QString destino = ini.value(kDescobertaEndereco).trimmed();
    if (!destino.isEmpty()) o.Destino = destino;
    bool ok = false;
    const int porta = ini.value(kDescobertaPorta).trimmed().toInt(&ok);
    // Checked before narrowing: 70000 would turn into 4464 as a quint16. Text that is not a number
    // leaves the default port.
    if (ok && porta > 0 && porta <= 65535) o.Porta = quint16(porta);
    return o;
}

void TConnMgr::Inicia(std::unique_ptr<QThread> &aThread, std::function<void()> aCorpo, int aPrioridade) {
    if (aThread && aThread->isRunning()) return;
    // A finished thread is joined before reset deletes it; deleting a QThread that still runs ends
    // the program.
    if (aThread) aThread->wait();
    // A std::exception that left the thread body would end the program, so it stops here in the
    // log.
    aThread.reset(QThread::create([corpo = std::move(aCorpo)] {
        try {
            corpo();
        } catch (const std::exception &e) {
            LogExceptionClass(QStringLiteral("TConnMgr"), QStringLiteral("RefreshAutoInfo"), e);
        }
    }));
    aThread->start(QThread::Priority(aPrioridade));
}

void TConnMgr::RefreshAutoInfo() {
    Inicia(
        FThRemota,
        [this] {
            const QStringList hosts = FRemota.GetRemoteServerNames();
            // An empty result also stands for a skipped or interrupted search, so it must not wipe
            // the hosts known so far.
            if (!hosts.isEmpty()) SetAutoRemote(hosts);
        },
        QThread::InheritPriority);
    // The settings are read here, on the calling thread, and the search gets its own copy.
    Inicia(
        FThLocal,
        [this, opcoes = OpcoesLocal()] {
            const QStringList hosts = FLocal.GetLocalServerNames(opcoes);
            if (!hosts.isEmpty()) SetAutoLocal(hosts);
        },
        QThread::LowestPriority);
}

// False does not mean that the results are in FAuto: the posted list may still wait to be handled.
bool TConnMgr::Descobrindo() const {
    return (FThRemota && FThRemota->isRunning()) || (FThLocal && FThLocal->isRunning());
}

void TConnMgr::SetAutoRemote(const QStringList &aHosts) {
    LogDebug(QStringLiteral("TConnMgr.SetAutoRemote - Value: ") + aHosts.join(QStringLiteral("\r\n")));
    // Held through the post, so the two sources cannot post their merged lists in the wrong order.
    std::lock_guard lock(FCS);
    if (aHosts == FAutoRemote) return;
    FAutoRemote = aHosts;
    PostaMescla();
}

void TConnMgr::SetAutoLocal(const QStringList &aHosts) {
    LogDebug(QStringLiteral("TConnMgr.SetAutoLocal - Value: ") + aHosts.join(QStringLiteral("\r\n")));
    std::lock_guard lock(FCS);
    if (aHosts == FAutoLocal) return;
    FAutoLocal = aHosts;
    PostaMescla();
}

void TConnMgr::PostaMescla() {
    // LAN hosts pc1, pc2 and remote hosts PC2, loja give pc1, pc2, loja: the LAN spelling wins.
    // The caller holds FCS, and locking it again here would hang.
    QStringList mescla = FAutoLocal;
    for (const QString &h : FAutoRemote)
        if (!Contem(mescla, h)) mescla << h;
    qz::ui::MessageTarget::post(FHandle->handle(), WM_AUTOCONN, 0, 0, std::make_unique<TListaAuto>(mescla));
}

void TConnMgr::wmUpdate(qz::ui::Message &aMsg) {
    LogDebug(QStringLiteral("TConnMgr.wmUpdate"));
    const auto *lista = dynamic_cast<const TListaAuto *>(aMsg.payload.get());
    if (!lista) return;
    const qz::StringList nova(lista->Hosts);
    // Order counts too, so the same hosts in a new order are stored; an equal list saves a disk
    // write.
    if (nova.text() == FAuto.text()) return;
    FAuto = nova;
    SaveAuto();
}

void TConnMgr::SaveAuto() {
    LogDebug(QStringLiteral("TConnMgr.SaveAuto - ") + FAuto.text());
    try {
        FAuto.saveToFile(ArquivoAuto());
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("SaveAuto"), e);
    }
}
