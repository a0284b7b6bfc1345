/*
 * Holds the terminal's session with the store: the server connection, the client on top of it, the
 * store database with its tables, and the engine module. The constructor prepares the memory
 * tables, listener, server and client, but opens no database; AbreDB does that and FecharDB undoes
 * it. Changes reported by the client arrive through callbacks that update the memory tables and
 * tell the forms. A keep-alive timer and the client's deactivation both lead to reconnection, held
 * back by shared flags. The last part serves the frames with rights, grid layouts and form
 * settings.
 */
#include "shell/Dados.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "base/TermID.h"
#include "base/qzDebugLog.h"
#include "cloud/qelUrls.h"
#include "cloud/qzInfoCampanha.h"
#include "engine/StoreIdentity.h"
#include "engine/qzDMCaixa.h"
#include "engine/qzDMServ.h"
#include "engine/qzSchema.h"
#include "objects/PastaPrograma.h"
#include "objects/StoreDatabaseSetting.h"
#include "objects/qzBaseArquivos.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzEspecie.h"
#include "objects/qzLocalIni.h"
#include "objects/qzNXServRemoto.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/ui/KeyedThrottle.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/AvisoReconexao.h"
#include "shell/GanchosDados.h"
#include "shell/GanchosPri.h"
#include "shell/ListaForms.h"
#include "shell/OuvinteHttp.h"
#include "shell/ServidorLocal.h"
#include "shell/TabelasDados.h"
#include "shell/ufmFormBase.h"

namespace {

// Set at the end of the constructor and cleared early in the destructor, so Dados() returns null
// while the module is half made or half gone.
TDados *dadosAtual = nullptr;

// The defaults the store server expects until a setting replaces them; never logged.
const QString SenhaSessaoBDPadrao = QStringLiteral("quartz4417");
const QString SenhaProxyPadrao = QStringLiteral("tembolink");
constexpr quint16 PortaServidorPadrao = 17200;
constexpr quint16 PortaHttpPadrao = 17300;
constexpr int IntervaloKeepAliveMs = 5000;
constexpr int TentativasTransacao = 10;

QString mensagem(const std::exception &e) {
    return QString::fromUtf8(e.what());
}

// Reads a port from the local settings. Empty, non-numeric or too large text, such as "70000",
// gives aPadrao; "0" is accepted as it stands.
quint16 portaCfg(const QString &aNome, quint16 aPadrao) {
    bool ok = false;
    const uint v = IniLocal().value(aNome).trimmed().toUInt(&ok);
    return ok && v <= 65535 ? quint16(v) : aPadrao;
}

QString nomeLocalCfg() {
    const QString nome = IniLocal().value(DadosCfg::NomeLocalServidor).trimmed();
    return nome.isEmpty() ? QStringLiteral("QEL") : nome;
}

} // namespace

TDados *TDados::Dados() {
    return dadosAtual;
}

// A function-local static is made at first use, so hooks can be filled before the module exists.
TDados::TGanchos &TDados::GanchosPadrao() {
    static TGanchos ganchos;
    return ganchos;
}

TDados::TDados(QObject *parent) : QObject(parent), Ganchos(GanchosPadrao()) {
    // 1. Both timers stay off while the module is made; the keep-alive runs at the end.
    FEvento.setInterval(1000);
    FEvento.stop();
    FTimer1.setInterval(IntervaloKeepAliveMs);
    FTimer1.stop();
    connect(&FTimer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(&FEvento, &QTimer::timeout, this, [this] { EventoTimer(); });
    // One start gives one attempt, so attempts cannot pile up while the timer is left alone.
    FReconexao.setSingleShot(true);
    connect(&FReconexao, &QTimer::timeout, this, [this] { TentaReconectar(); });
    // Must come before CriaServidorECliente, whose callbacks use these tables without a null test.
    CriaTabelasMemoria();

    // 2. The local listener: a failure leaves the program without it.
    FHttp = std::make_unique<TOuvinteHttp>();
    // Connected before the listener is activated, so that no request arrives without a receiver.
    connect(FHttp.get(), &TOuvinteHttp::RecebeuGet, this, [this](const QString &) {
        // activeWindow() is null while another program has the focus; ForcaPrimeiroPlano then does
        // nothing and the signal alone asks for the window.
        ForcaPrimeiroPlano(QApplication::activeWindow());
        emit TrazerParaFrente();
    });
    try {
        FHttp->Ativa(portaCfg(DadosCfg::PortaHttp, PortaHttpPadrao));
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("httpServ.Active"), e);
    }

    // 3.
    CarregaPaises();

    // 4.
    GetFlagsOk = false;
    FContaLastGetFlags.clear();

    // 5.
    IniciaServidorLocal();

    // 6.
    TqelUrls::Instance().SetOnRefresh([this](TqelUrls *Sender) { OnRefreshUrls(Sender); });

    // 7.
    CriaServidorECliente();

    // 8. The old program's file; 9. the help folder.
    const QString velho = CaminhoPrograma(QStringLiteral("qzadmin.exe"));
    if (QFileInfo::exists(velho)) QFile::remove(velho);
    QDir().mkpath(CaminhoPrograma(QStringLiteral("Ajuda")));

    // 10. The form framework's host: layouts, rights, settings.
    FGanchoHost.emplace(SetFrameHost, this);
    // Message 1127 to every open form.
    FGanchoPostaTodas.emplace(SetPostaTodasJanelas, [](int Msg, std::uintptr_t WParam) {
        for (qz::ui::MessageHandle form : TListaForms::Forms())
            qz::ui::MessageTarget::post(form, Msg, WParam);
    });

    // The main window's country flag and tracked links.
    GanchosPri().ImgIndexPais = [this] { return ImgIndexPais(); };
    GanchosPri().AbreLinkTrack = [this](const QString &aAlvo, const QString &aOrigem) {
        AbreLinkTrack(aAlvo, aOrigem);
    };
    // Campaign attribution: asked on a thread, stored on this thread by the engine module.
    GanchosPri().IniciaInfoCampanha = [](qz::ui::MessageHandle aJanela) { new TThreadInfoCampanha(aJanela); };
    GanchosPri().SalvaInfoCampanha = [this](qz::ui::MessagePayload &aInfo) {
        const auto *ic = dynamic_cast<const TInfoCampanha *>(&aInfo);
        // A payload of another type gives a null pointer and is ignored, as is one that comes
        // while the engine module is not open.
        if (ic && FDM) FDM->SalvaInfoCampanha(*ic);
    };

    // 12.
    Estado = TEstadoDados{};

    // Published only now, when the members are ready for whoever asks for Dados(); the keep-alive
    // starts after that.
    dadosAtual = this;
    FTimer1.start();
}

// Stops the timers first, then detaches the hooks, then closes the database, and frees the client
// and its server last. Each closing step has its own try, because an exception must not leave a
// destructor or skip the steps after it.
TDados::~TDados() {
    FReconexao.stop();
    FAviso.reset();
    FTimer1.stop();
    FEvento.stop();
    // From here Timer1Timer and CMAoDesativar return at once, so a deactivation reported during
    // the shutdown cannot start a reconnection.
    FEncerrado = true;
    if (dadosAtual == this) dadosAtual = nullptr;
    FGanchoHost.reset();
    FGanchoPostaTodas.reset();
    // These functions live outside the module and some capture this, so they must be emptied
    // before it is gone.
    GanchosPri().ImgIndexPais = nullptr;
    GanchosPri().AbreLinkTrack = nullptr;
    GanchosPri().IniciaInfoCampanha = nullptr;
    GanchosPri().SalvaInfoCampanha = nullptr;
    TqelUrls::Instance().SetOnRefresh(nullptr);
    try {
        FecharDB();
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("DataModuleDestroy"), e);
    }
    // The client goes before the proxy it uses; errors while freeing are of no use to anyone now.
    try {
        FCM.reset();
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("DataModuleDestroy CM"), e);
    }
    try {
        FServRem.reset();
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("DataModuleDestroy ServRem"), e);
    }
}

// Runs an optional hook; an empty one is only logged, where calling it would throw. An exception
// from a hook that is set passes to the caller, and inside AbreDB it makes the opening fail.
void TDados::Chama(const std::function<void()> &aGancho, const char *aNome) {
    if (aGancho)
        aGancho();
    else
        LogDebugObj(this, QStringLiteral("%1 - ainda não disponível").arg(QLatin1String(aNome)));
}

void TDados::CriaTabelasMemoria() {
    using qz::db::FieldType;
    // One builder for both user tables, so that their fields stay the same.
    const auto usuarios = [](const QString &aNome) {
        auto mt = std::make_unique<qz::db::MemTable>(aNome);
        mt->addField(QStringLiteral("Username"), FieldType::WideString, 40);
        mt->addField(QStringLiteral("Nome"), FieldType::WideString, 50);
        mt->addField(QStringLiteral("Admin"), FieldType::Bool);
        mt->addField(QStringLiteral("Direitos"), FieldType::WideMemo);
        mt->addField(QStringLiteral("Email"), FieldType::WideMemo);
        mt->addField(QStringLiteral("Inativo"), FieldType::Bool);
        mt->addField(QStringLiteral("LimiteDesc"), FieldType::Double);
        mt->addField(QStringLiteral("enviaEmail"), FieldType::Bool);
        mt->setIndexFields(QStringLiteral("Username"));
        return mt;
    };
    FmtUsuario = usuarios(QStringLiteral("mtUsuario"));
    FmtCloneUsuario = usuarios(QStringLiteral("mtCloneUsuario"));
    FmtEsp = std::make_unique<qz::db::MemTable>(QStringLiteral("mtEsp"));
    FmtEsp->addField(QStringLiteral("ID"), FieldType::UInt16);
    FmtEsp->addField(QStringLiteral("Nome"), FieldType::WideString, 40);
    FmtPaises = std::make_unique<qz::db::MemTable>(QStringLiteral("mtPaises"));
    FmtPaises->addField(QStringLiteral("Cod"), FieldType::String, 2);
    FmtPaises->addField(QStringLiteral("Nome"), FieldType::WideString, 60);
    FmtPaises->setIndexFields(QStringLiteral("Nome"));
    // Opened here, unlike the other tables made in this method: CarregaUsuarios opens the user
    // table and LoadTransp the carriers.
    FmtPaises->open();
    FmtTransp = std::make_unique<qz::db::MemTable>(QStringLiteral("mtTransp"));
    FmtTransp->addField(QStringLiteral("ID"), FieldType::UInt32);
    FmtTransp->addField(QStringLiteral("TipoFor"), FieldType::UInt8);
    FmtTransp->addField(QStringLiteral("Nome"), FieldType::WideString, 50);
    FmtTransp->setIndexFields(QStringLiteral("Nome"));
}

// Starts a server on this PC if TServidorLocal finds it necessary, and keeps the object only then;
// otherwise FServidorLocal stays null.
void TDados::IniciaServidorLocal() {
    TServidorLocal::TOpcoes o;
    o.Programa = CaminhoInstalado(QStringLiteral("qelserv"));
    o.Pasta = PastaPrograma();
    o.NomeLocal = nomeLocalCfg();
    // The port option is passed only when the setting is filled in. Text that is no valid port
    // still passes the option, with the default 17200.
    if (!IniLocal().value(DadosCfg::PortaServidor).trimmed().isEmpty())
        o.Extras << QStringLiteral("--port")
                 << QString::number(portaCfg(DadosCfg::PortaServidor, PortaServidorPadrao));
    // The started server answers LAN discovery where this program's discovery asks.
    if (!IniLocal().value(QStringLiteral("DescobertaPorta")).trimmed().isEmpty())
        o.Extras << QStringLiteral("--discovery-port")
                 << QString::number(portaCfg(QStringLiteral("DescobertaPorta"), PortaServidorPadrao));
    auto s = std::make_unique<TServidorLocal>(std::move(o));
    if (s->IniciaSeNecessario(IniLocal().value(QStringLiteral("UltimoServidor"))))
        FServidorLocal = std::move(s);
}

// Creates the transport and the client and wires the client's callbacks, without activating
// anything. The callbacks capture this and may come before the database is open or after it is
// closed, so each checks the tables it touches.
void TDados::CriaServidorECliente() {
    FServRem = std::make_unique<TqzNXServRemoto>();
    FServRem->SetTransporte(TqzNXServRemoto::TTransporte::Tcp);
    FServRem->SetPorta(portaCfg(DadosCfg::PortaServidor, PortaServidorPadrao));
    FServRem->SetNomeLocal(nomeLocalCfg());
    FServRem->SetTimeout(TqzNXServRemoto::TimeoutPadrao);

    FCM = std::make_unique<TClienteVeltrin>();
    // The client works through this object without owning it, so FServRem has to outlive FCM.
    FCM->SetServidor(FServRem.get());
    FCM->FuncAtual = true;
    // While the server is away the sale being typed keeps its payment kinds, users and types; the login
    // that brings the session back reads them again.
    FCM->CacheConexao = true;
    // The login dialog puts the user's name and password here before it activates the client.
    FCM->Username = QStringLiteral("proxy");
    FCM->Senha = IniLocal().value(DadosCfg::SenhaProxy, SenhaProxyPadrao);

    FCM->AoDesativar = [this] { CMAoDesativar(); };
    FCM->AoAtualizarConfig = [this](TqzConfig &) { CMAoAtualizarConfig(); };
    FCM->AoAbrirFecharCx = [this] {
        // Nothing to refresh until AbreDB has created the tables.
        if (!FTab) return;
        try {
            CMAoAbrirFecharCx();
        } catch (const std::exception &e) {
            LogException(this, QStringLiteral("CMAoAbrirFecharCx"), e);
        }
    };
    // Updates the user's row or adds a missing one. The signal goes out even while the memory
    // table is closed.
    FCM->AoAtualizarUsuario = [this](TqzUsuario &U) {
        if (FmtUsuario->isOpen()) {
            if (FmtUsuario->locate(QStringLiteral("Username"), {U.Username()}, true))
                FmtUsuario->edit();
            else
                FmtUsuario->append();
            U.SalvaDataset(*FmtUsuario);
            FmtUsuario->post();
        }
        emit UsuarioAtualizado(U.Username());
    };
    FCM->AoDestruirUsuario = [this](TqzUsuario &U) {
        if (FmtUsuario->isOpen() && FmtUsuario->locate(QStringLiteral("Username"), {U.Username()}, true))
            FmtUsuario->deleteRecord();
    };
    // A new payment means is added too: otherwise it would be missing from every list until a restart.
    FCM->AoAtualizarEspecie = [this](TqzEspecie &E) {
        if (!FmtEsp->isOpen()) return;
        if (FmtEsp->locate(QStringLiteral("ID"), {int(E.ID())})) {
            FmtEsp->edit();
        } else {
            FmtEsp->append();
            // The ID is written only for a new row; an existing one was found by it.
            FmtEsp->field(QStringLiteral("ID")).setInt(E.ID());
        }
        FmtEsp->field(QStringLiteral("Nome")).setString(E.Nome());
        FmtEsp->post();
        // After the post, so that the reload finds the new or renamed entry in the table.
        CarregaImagensMeioPagto();
    };
    FCM->AoDestruirEspecie = [this](TqzEspecie &E) {
        if (FmtEsp->isOpen() && FmtEsp->locate(QStringLiteral("ID"), {int(E.ID())})) FmtEsp->deleteRecord();
        CarregaImagensMeioPagto();
    };
    FCM->AoAtualizaNFConfig = [this] { CMAoAtualizarNFConfig(); };
    FCM->AoAtualizarTabela = [this](std::uint8_t aIDTab) { CMAoAtualizarTabela(aIDTab); };
}

// --- the database ---

QString TDados::LocalizaDB() {
    const QString url = IniLocal().value(DadosCfg::Db).trimmed();
    if (!url.isEmpty()) return qz::StoreDatabaseSetting::parse(url, ArquivoIniLocal()).toUrl();
    // The server's own file, when the server runs on this PC; whether it is the store it serves is checked
    // after opening.
    const QString pasta = FCM->PastaServ();
    const QString arq = QDir(pasta).filePath(QStringLiteral("data/qel.db"));
    // An empty folder is refused even if the file test would pass, because the path would then be
    // relative to the current directory.
    if (pasta.isEmpty() || !QFileInfo(arq).isFile())
        throw std::runtime_error(qz::StoreDatabaseSetting::missing(ArquivoIniLocal()).toStdString());
    return QStringLiteral("sqlite:") + arq;
}

// Opens the database in FUrlDB and returns it only if it belongs to the store the server serves.
// On any refusal it throws, and the local pointer closes the connection on the way out.
std::unique_ptr<qz::db::Database> TDados::AbreBancoDoServidor() {
    const qz::db::ConnectionInfo info = qz::db::ConnectionInfo::parse(FUrlDB);
    qz::db::OpenOptions opcoes;
    opcoes.password = IniLocal().value(DadosCfg::SenhaSessaoBD, SenhaSessaoBDPadrao);
    // A restart of PostgreSQL must not leave this terminal reading on a dead connection until it restarts.
    opcoes.reconnect = true;
    std::unique_ptr<qz::db::Database> db;
    try {
        db = qz::db::Database::open(info, opcoes);
    } catch (const qz::db::Unavailable &e) {
        // The technical detail goes to the log; the exception carries the text meant for the user.
        // Other kinds of exception pass through unchanged.
        LogDebugObjEx(this, QStringLiteral("AbreDB: banco de dados: ") + e.detail(), true);
        throw std::runtime_error(
            qz::StoreDatabaseSetting::unavailable(e, info, ArquivoIniLocal()).toStdString());
    }
    // Nothing is written before the store is known to be the server's: its identity is read on both sides.
    QString doServidor;
    const int code = FServRem->ObtemIdLoja(doServidor);
    const QString daqui = LeIdentidadeLoja(*db);
    // A failed call, an empty server identity and a difference all refuse the database. A database
    // without an identity is refused too, since it cannot equal a non-empty one.
    if (code != 0 || doServidor.isEmpty() || daqui != doServidor) {
        LogDebugObjEx(this,
                      QStringLiteral("AbreDB: loja do servidor %1 (código %2), loja do banco %3")
                          .arg(doServidor.isEmpty() ? QStringLiteral("?") : doServidor)
                          .arg(code)
                          .arg(daqui.isEmpty() ? QStringLiteral("?") : daqui),
                      true);
        // The two messages differ because only a configured address can be wrong; a file found
        // through the server's folder is reported as a missing setting.
        const bool configurado = !IniLocal().value(DadosCfg::Db).trimmed().isEmpty();
        throw std::runtime_error((configurado ? qz::StoreDatabaseSetting::otherStore(info, ArquivoIniLocal())
                                              : qz::StoreDatabaseSetting::missing(ArquivoIniLocal()))
                                     .toStdString());
    }
    return db;
}

// Opens the tables in one call. tbTransp and tCFOP are left out: LoadTransp opens the first before
// this, and AbreDB the second afterwards.
void TDados::AbreTabelas() {
    TTabelasDados &t = *FTab;
    qz::db::Table::openAll({&t.tCCE,       &t.tInutRej,      &t.tbMarca, &t.tbTipoTranEst, &t.tbTipoTranCx,
                            &t.tbTipoTran, &t.tbBRTrib_Tipo, &t.tbCli,   &t.tFor,          &t.tTipo,
                            &t.tBol3,      &t.tbPro,         &t.tbTran,  &t.tbMovEst,      &t.tbConfig,
                            &t.tbEnd,      &t.tbLayout,      &t.tbCaixa, &t.tbIC,          &t.tbEspecie,
                            &t.tbDoc,      &t.tBrTrib,       &t.tbNFE,   &t.tbNCM,         &t.tbMun,
                            &t.tbCest,     &t.tTiluza,       &t.tbTerm,  &t.tNFConfig,     &t.tTax,
                            &t.tTaxItens,  &t.tQelAppPref_});
    t.qEspecie.open();
}

// Both preference methods go through Tab(), so they throw while the database is closed.
void TDados::loadPreferencesCatalogo(bool &aLocalConfig, TDocCatalogo &aJson) {
    CarregaPrefCatalogo(Tab().tQelAppPref_, aLocalConfig, aJson);
}

bool TDados::savePreferencesCatalogo(const TDocCatalogo &aJson) {
    return SalvaPrefCatalogo(Tab().tQelAppPref_, aJson, QStringLiteral("TDados.updatePreferences"));
}

// Makes sure a one-row settings table has its row, so that later code can edit it. Any name other
// than NFCONFIG selects tQelAppPref_.
void TDados::SemeiaLinhaUnica(const QString &aTabela) {
    qz::db::Table &t = aTabela == QLatin1String("NFCONFIG") ? FTab->tNFConfig : FTab->tQelAppPref_;
    // Reads again first, so that a row added by another terminal is seen and not added twice.
    t.refresh();
    if (!t.isEmpty()) return;
    t.append();
    t.post();
}

// Gives this PC a row in the terminal table and a number from the server. Running it again adds
// nothing: the row is looked up first, and the number is asked for only while it is 0.
void TDados::RegistraTerminal() {
    if (TermIDAtual().isEmpty()) GetTermID();
    const QString id = TermIDAtual();
    qz::db::Table &t = FTab->tbTerm;
    t.setRange({id}, {id});
    // Cancels the range on every way out, exceptions included; a range left behind would hide the
    // other terminals' rows from later readers of tbTerm.
    struct Fim {
        qz::db::Table &t;
        ~Fim() { t.cancelRange(); }
    } fim{t};
    t.first();
    if (t.isEmpty()) {
        t.insert();
        t.field(QStringLiteral("TermID")).setString(id);
        t.post();
    }
    // The number the store server gives this PC goes on every transaction it posts.
    if (FCM->NumTerminal() == 0) FCM->RegistraTerminal(id);
}

// Rebuilds the carrier list from tbTransp and returns to the carrier that was current, found by
// its ID, or to the first row if it is no longer listed. Needs FTab, but not AbreTabelas.
void TDados::LoadTransp() {
    qz::db::MemTable &mt = *FmtTransp;
    qz::db::Table &t = Tab().tbTransp;
    const bool temAtual = mt.isOpen() && !mt.isEmpty();
    const std::int64_t atual = temAtual ? mt.field(QStringLiteral("ID")).asInt64() : 0;
    mt.close();
    mt.open();
    if (t.isOpen())
        t.refresh();
    else
        t.open();
    // Limits the loop to rows whose first two key fields are both true.
    t.setRange({true, true}, {true, true});
    for (t.first(); !t.eof(); t.next()) {
        mt.append();
        mt.field(QStringLiteral("ID")).setInt64(t.field(QStringLiteral("ID")).asInt64());
        mt.field(QStringLiteral("TipoFor")).setInt(t.field(QStringLiteral("TipoFor")).asInt());
        mt.field(QStringLiteral("Nome")).setString(t.field(QStringLiteral("Nome")).asString().trimmed());
        mt.post();
    }
    if (!temAtual || !mt.locate(QStringLiteral("ID"), {atual})) mt.first();
}

void TDados::CarregaUsuarios() {
    qz::db::MemTable &mt = *FmtUsuario;
    if (!mt.isOpen()) mt.open();
    // Cleared before filling, so that a second opening does not list users twice.
    mt.emptyTable();
    FCM->Usuarios().SalvaDataset(mt);
    mt.first();
}

// Opens the store database and whatever depends on it, in order: connection, schema, tables,
// memory lists, engine module, hooks. Returns true when all of it worked. Any std::exception on
// the way closes what was opened, tells the user, deactivates the client and asks the program to
// end.
bool TDados::AbreDB() {
    LogDebugObj(this, QStringLiteral("AbreDB 1"));
    try {
        // A repeated call starts from nothing, since the tables and the engine module belong to
        // the old connection.
        if (FDb) FecharDB();
        FUrlDB = LocalizaDB();
        // AbreBancoDoServidor reads FUrlDB, so the address is set just before.
        FDb = AbreBancoDoServidor();
        // The store server keeps the schema; this session only reads it.
        FDb->setSchema(&storeSchema());
        FTab = std::make_unique<TTabelasDados>(*FDb);
        LoadTransp();
        AbreTabelas();
        Chama(Ganchos.AtualizaBanners, "AtualizaBanners");
        SemeiaLinhaUnica(QStringLiteral("NFCONFIG"));
        SemeiaLinhaUnica(QStringLiteral("qelapp_pref"));
        // After the seeding, still before the terminal's registration.
        FTab->tCFOP.open();
        RegistraTerminal();
        RefreshCaixaAberto();
        CarregaUsuarios();
        loadMeiosPagto();
        GetFlags();
        if (!FTab->tbConfig.isEmpty()) FTab->tbConfig.first();
        Chama(Ganchos.AjustaCampoLocalizaCli, "AjustaCampoLocalizaCli");
        // The engine module reads and repairs on a session of its own.
        FDM = std::make_unique<TDM>(FDb->connectAgain());
        FDM->Open(false);
        // Local reprocessing and repairs reach the engine through its module-wide pointer.
        ::DM = FDM.get();
        Chama(Ganchos.CriaDmComp, "CriaDmComp");
        Chama(Ganchos.CriaDmPES, "CriaDmPES");
        // An empty stored value leaves the current addresses as they are.
        if (!ConfigGlobal().GetUrls().isEmpty()) TqelUrls::Instance().SetString(ConfigGlobal().GetUrls());
        LogDebugObj(this, QStringLiteral("AbreDB 2"));
        return true;
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("AbreDB"), e, true);
        // Nothing stays half-open, and the client's own deactivation must not speak a second time.
        FEncerrado = true;
        FTimer1.stop();
        // Each cleanup step catches its own errors, so a second failure cannot keep the message or
        // FimDoPrograma from coming.
        try {
            FecharDB();
        } catch (const std::exception &e2) {
            LogException(this, QStringLiteral("AbreDB E1"), e2);
        }
        // Set before the signal, so that its receivers already see the failure.
        FFalhaDB = true;
        emit FalhouAbrirDB(mensagem(e));
        MsgInfo(mensagem(e));
        try {
            FCM->SetAtivo(false);
        } catch (const std::exception &e2) {
            LogException(this, QStringLiteral("AbreDB E2"), e2);
        }
        emit FimDoPrograma();
        return false;
    }
}

// Frees in reverse order of creation: the cash module uses FDM, and the tables use FDb. It can be
// called again or after a partial opening, because resetting an empty pointer does nothing.
void TDados::FecharDB() {
    // The release hooks run only if something was open, so the destructor does not repeat them
    // after a failed AbreDB.
    if (FDM || FDb) {
        Chama(Ganchos.LiberaDmComp, "LiberaDmComp");
        Chama(Ganchos.LiberaDmOrc, "LiberaDmOrc");
    }
    FDmCaixa.reset();
    // Cleared before the module is freed, and only if it points to this one.
    if (::DM == FDM.get()) ::DM = nullptr;
    FDM.reset();
    FTab.reset();
    FDb.reset();
    if (FmtUsuario && FmtUsuario->isOpen()) FmtUsuario->emptyTable();
}

// Throws while the database is closed. The reference is good only until FecharDB, so callers
// should not keep it across a reopening.
qz::db::Database &TDados::Db() {
    if (!FDb) throw std::runtime_error("O banco de dados da loja não está aberto");
    return *FDb;
}

// Created on first use and kept until FecharDB. It needs the engine module, so it throws until
// AbreDB has made that.
TdmCaixa &TDados::DmCaixa() {
    if (!FDmCaixa) {
        if (!FDM) throw std::runtime_error("O banco de dados da loja não está aberto");
        FDmCaixa = std::make_unique<TdmCaixa>(*FDM);
        FDmCaixa->AbreConn();
    }
    return *FDmCaixa;
}

TTabelasDados &TDados::Tab() {
    if (!FTab) throw std::runtime_error("O banco de dados da loja não está aberto");
    return *FTab;
}

// Returns true if it began the transaction and false if one was already running; only a caller
// that got true should end it. A failed start is tried again at once, and the tenth failure goes
// to the caller.
bool TDados::IniciaTransacaoDB(qz::db::Database &aDB, const QStringList &aTables, bool aRestrict) {
    if (aDB.inTransaction()) return false;
    for (int tentativa = 1;; ++tentativa) {
        try {
            // Without aRestrict the list is passed empty and aTables has no effect.
            aDB.beginTransaction(aRestrict ? aTables : QStringList());
            return true;
        } catch (const std::exception &e) {
            LogDebug(QStringLiteral("TDados.IniciaTransacaoDB - tentativa %1: %2")
                         .arg(tentativa)
                         .arg(mensagem(e)));
            if (tentativa >= TentativasTransacao) throw;
        }
    }
}

// --- keep-alive and the lost connection ---

int TDados::Timer1Timer() {
    if (FEncerrado || FNoKeepAlive || !FCM || !FCM->Ativo()) return 0;
    int r = 0;
    // Blocks a second tick that could come while the call is still waiting. It is cleared before
    // the result is handled.
    FNoKeepAlive = true;
    try {
        r = FServRem->KeepAlive();
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("Timer1Timer"), e);
        r = -1;
    }
    FNoKeepAlive = false;
    if (r != 0) {
        LogDebugObj(this, QStringLiteral("Timer1Timer - KeepAlive: %1").arg(r));
        IniciaReconexao(QStringLiteral("keep-alive %1").arg(r));
    }
    return r;
}

void TDados::CMAoDesativar() {
    // The server said it stops (11028) or the client saw the link fail.
    if (FEncerrado || FReconectando || FNaTentativa) return;
    LogDebugObj(this, QStringLiteral("CMAoDesativar"));
    IniciaReconexao(QStringLiteral("cliente desativado"));
}

// Brings the flags, the configuration table, the addresses and the banners up to date before the
// forms are told, so that they read the new values.
void TDados::CMAoAtualizarConfig() {
    LogDebugObj(this, QStringLiteral("CMAoAtualizarConfig"));
    GetFlags();
    if (FTab && FTab->tbConfig.isOpen()) FTab->tbConfig.refresh();
    if (!ConfigGlobal().GetUrls().isEmpty()) TqelUrls::Instance().SetString(ConfigGlobal().GetUrls());
    Chama(Ganchos.AtualizaBanners, "AtualizaBanners");
    AvisaTodosForms();
    // The e-mail check is only for an administrator whose user name is "admin", in any case, and
    // only with its hook filled.
    if (FCM && FCM->Ativo() && FCM->UsuarioAtual().Admin() &&
        FCM->UsuarioAtual().Username().compare(u"admin", Qt::CaseInsensitive) == 0 &&
        GanchoDadosPreenchido(bool(GanchosDados().ChecaEmailUsuarioAtual), "ChecaEmailUsuarioAtual"))
        GanchosDados().ChecaEmailUsuarioAtual();
}

quint16 TDados::PortaHttp() const {
    return FHttp ? FHttp->Porta() : 0;
}

// --- other routines ---

bool TDados::ModoDev() {
    return IniLocal().value(DadosCfg::Dev).trimmed().compare(u"1", Qt::CaseInsensitive) == 0;
}

// Restores, shows and activates a window, and returns whether it is active on leaving. The system
// may refuse or delay activation, so false does not mean that the window stays behind.
bool TDados::ForcaPrimeiroPlano(QWidget *aJanela) {
    if (!aJanela) return false;
    // Clears only the minimized bit, so a maximized window comes back maximized.
    if (aJanela->isMinimized()) aJanela->setWindowState(aJanela->windowState() & ~Qt::WindowMinimized);
    if (!aJanela->isVisible()) aJanela->show();
    if (aJanela->isActiveWindow()) return true;
    aJanela->raise();
    aJanela->activateWindow();
    return aJanela->isActiveWindow();
}

// Stores refreshed addresses in the store's configuration through the client. Without an active
// client they are not stored, and an error is only logged.
void TDados::OnRefreshUrls(TqelUrls *Sender) {
    if (!FCM || !FCM->Ativo() || !Sender) return;
    try {
        TqzConfig &cfg = ConfigGlobal();
        cfg.AtualizaCache();
        cfg.SetUrls(Sender->AsString());
        FCM->SalvaAlteracoesObj(cfg, false);
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("OnRefreshUrls"), e);
    }
}

// --- the frames' host ---

bool TDados::Permitido(int direito) {
    // Without an active session every right is refused.
    return FCM && FCM->Ativo() && TemDireitoAtual(direito);
}

QString TDados::UsuarioAtual() {
    return FCM ? FCM->UsuarioAtual().Username() : QString();
}

// Builds the name a layout is stored under; saving and loading must both use it. A grid "g1" in a
// frame "fbX" shown in the window "Pri" gives "fbX" for "padrao" and "fbX.Pri" for a name of the
// user's; with IncluiNomeGrid the latter is "g1.fbX.Pri". Renaming one of these objects loses its
// stored layouts.
QString TDados::ChaveLayoutGrid(const qz::widgets::DataGrid &grid, const QString &Nome, bool IncluiNomeGrid) {
    const TFrmBase *dono = TFrmBase::DonoDoGrid(grid);
    QString chave = dono ? dono->objectName() : grid.window()->objectName();
    // The same frame docked in the main window or shown on its own keeps two layouts.
    if (Nome != QLatin1String("padrao") && Nome != QLatin1String("especial"))
        chave += u'.' + grid.window()->objectName();
    if (IncluiNomeGrid) chave = grid.objectName() + u'.' + chave;
    return chave;
}

void TDados::SalvaLayoutGrid(qz::widgets::DataGrid &grid, const QString &Nome, const QString &Usuario,
                             bool IncluiNomeGrid) {
    if (!FTab || !FTab->tbLayout.isOpen()) return;
    const QString chave = ChaveLayoutGrid(grid, Nome, IncluiNomeGrid);
    const QString usuario = Usuario.isEmpty() ? QStringLiteral("todos") : Usuario;
    qz::db::Table &t = FTab->tbLayout;
    if (t.findKey({true, chave, usuario, Nome}))
        t.edit();
    else
        t.insert();
    try {
        t.field(QStringLiteral("Layout")).setBytes(grid.saveLayout());
        // Despite its name, this field holds a size as text: the card width in a card view, the
        // row height otherwise.
        t.field(QStringLiteral("Usuarios"))
            .setString(QString::number(grid.viewKind() == qz::widgets::DataGrid::ViewKind::Card
                                           ? grid.cardWidth()
                                           : grid.rowHeight()));
        t.field(QStringLiteral("Publico")).setBool(true);
        t.field(QStringLiteral("Grid")).setString(chave);
        t.field(QStringLiteral("Usuario")).setString(usuario);
        t.field(QStringLiteral("Nome")).setString(Nome);
        t.post();
    } catch (...) {
        // Leaves edit mode before passing the error on, so that the shared table is not left with
        // a pending row.
        t.cancel();
        throw;
    }
}

void TDados::CarregaLayoutGrid(qz::widgets::DataGrid &grid, const QString &Nome, const QString &Usuario,
                               bool IncluiNomeGrid) {
    if (!FTab || !FTab->tbLayout.isOpen()) return;
    const QString chave = ChaveLayoutGrid(grid, Nome, IncluiNomeGrid);
    const QString usuario = Usuario.isEmpty() ? QStringLiteral("todos") : Usuario;
    qz::db::Table &t = FTab->tbLayout;
    if (!t.findKey({true, chave, usuario, Nome})) return;
    grid.restoreLayout(t.field(QStringLiteral("Layout")).asBytes());
    bool ok = false;
    const int v = t.field(QStringLiteral("Usuarios")).asString().trimmed().toInt(&ok);
    // Tested after restoreLayout, so the size goes to the view the grid has now. Text that is no
    // number keeps the current size.
    if (grid.viewKind() == qz::widgets::DataGrid::ViewKind::Card)
        grid.setCardWidth(ok ? v : grid.cardWidth());
    else
        grid.setRowHeight(ok ? v : grid.rowHeight());
}

// An empty stored value counts as unset and gives Padrao, so an empty text cannot be kept as a
// choice. Form "fbX" with key "Cor" is read from "fbX_Cor".
QString TDados::LeCfgForm(const QString &Form, const QString &Chave, const QString &Padrao) {
    const QString v = IniLocal().value(Form + u'_' + Chave);
    return v.isEmpty() ? Padrao : v;
}

void TDados::GravaCfgForm(const QString &Form, const QString &Chave, const QString &Valor) {
    IniLocal().setValue(Form + u'_' + Chave, Valor);
    try {
        // The value is already set in memory, so a failed save is only logged and the setting
        // still holds for this run.
        SalvaIniLocal();
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("GravaCfgForm"), e);
    }
}
