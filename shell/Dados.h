#pragma once
// The admin program's main data module: its link to the store. It owns the request proxy and the client
// component, starts the local store server when this PC is the last server and none answers, opens the
// store database and the shared tables after the login, keeps the session alive every 5 s, answers the local
// HTTP listener, and ends the program cleanly when the store server goes away. Every screen reads the store
// through it (Dados()). It lives on the user-interface thread.
//
// The main window learns what it must do from the signals: FimDoPrograma (the program must end now: the store
// did not open) and TrazerParaFrente (bring the window up); Reconectando and Reconectado follow a store
// server that went away. The module never quits the application itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "engine/PrefCatalogo.h"
#include "objects/qzEndereco.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/core/ScopedHook.h"
#include "platform/core/Variant.h"
#include "shell/IFrameHost.h"

namespace qz::ui {
class KeyedThrottle;
}
namespace qz::report {
class Report;
}
namespace qz::db {
class Database;
class Dataset;
class MemTable;
class Table;
} // namespace qz::db
class QWidget;
class TAvisoReconexao;
class ThttpThreadGet;
class TClienteVeltrin;
class TDM;
class TdmCaixa;
class TqzNXServRemoto;
class TqelUrls;
class TqzCaixas;
class TqzMovEst;
class TListEsp;
class TOuvinteHttp;
class TServidorLocal;
struct TTabelasDados;

// The names of the local settings the module reads (besides "UltimoServidor").
namespace DadosCfg {
// The store database's URL ("sqlite:PATH" or "postgresql://user@host:port/db"); empty: the SQLite file of
// the store server's folder, when the server runs on this PC.
inline const QString Db = QStringLiteral("db");
// The database session password (PostgreSQL), default the one the store server expects.
inline const QString SenhaSessaoBD = QStringLiteral("SenhaSessaoBD");
// The password of the preliminary "proxy" identity.
inline const QString SenhaProxy = QStringLiteral("SenhaProxy");
// The store server's TCP port (17200) and local socket name ("QEL").
inline const QString PortaServidor = QStringLiteral("PortaServidor");
inline const QString NomeLocalServidor = QStringLiteral("NomeLocalServidor");
// The local HTTP listener's port (17300; 0 takes a free one).
inline const QString PortaHttp = QStringLiteral("PortaHttp");
// The developer switch read by ModoDev.
inline const QString Dev = QStringLiteral("dev");
// The maker's fiscal-activation notice mailbox; empty: no notice is sent.
inline const QString EmailAvisoNF = QStringLiteral("EmailAvisoNF");
// The web-map service's base address (scheme, host and path before "/maps").
inline const QString MapaBase = QStringLiteral("MapaBase");
} // namespace DadosCfg

// The unit-level state that the sale and cash entry points share.
struct TEstadoDados {
    // Id of the open Caixa row of this store; -1 or 0: none.
    std::int32_t CaixaAberto = -1;
    qz::DateTime AberturaCaixa;
    // Field Auto of the open Caixa row, and its negation.
    bool CaixaAuto = false;
    bool CaixaNaoAuto = false;
    // Set by NovoMovEst.
    qz::Guid UltimaTran;
    QString Valor;
};

class TDados : public QObject, public IFrameHost {
    Q_OBJECT
public:
    // Steps that modules outside the shell fill; each empty one writes one debug line when reached.
    struct TGanchos {
        std::function<void()> AtualizaBanners;        // the two homologation banners
        std::function<void()> RefreshCaixaAberto;     // the main window's cash display
        std::function<void()> AjustaCampoLocalizaCli; // the customer look-up grid
        std::function<void()> CriaDmComp;             // the receipt data module
        std::function<void()> LiberaDmComp;           // ... and its end (FecharDB)
        std::function<void()> LiberaDmOrc;            // the quote documents module's end (FecharDB)
        std::function<void()> CriaDmPES;              // the product/brand query module
    };

    // The creation steps: listener, local store server when needed, proxy and client with the preliminary
    // identity, the lists, the keep-alive timer running. The program has one module (Dados()).
    explicit TDados(QObject *parent = nullptr);
    ~TDados() override;
    TDados(const TDados &) = delete;
    TDados &operator=(const TDados &) = delete;

    // The program's module, or nullptr.
    static TDados *Dados();
    // The steps every new module starts with; the feature folders fill them at start-up.
    static TGanchos &GanchosPadrao();

    // --- the link ---
    TqzNXServRemoto &ServRem() { return *FServRem; }
    TClienteVeltrin &CM() { return *FCM; }
    // The local store server this module started (nullptr when it started none).
    TServidorLocal *ServidorLocal() { return FServidorLocal.get(); }

    // --- the database ---
    // After a login: the database, the shared tables, seed rows, the Terminal row, users and payment means,
    // the engine module. False after a failure, which is shown, deactivates the client and ends the program.
    bool AbreDB();
    // Closes the tables, the engine module and the database, empties mtUsuario.
    void FecharDB();
    bool DBAberto() const { return FDb != nullptr; }
    bool FalhaDB() const { return FFalhaDB; }
    // The store database; throws when it is not open.
    qz::db::Database &Db() override;
    // The shared tables; throws when the database is not open.
    TTabelasDados &Tab();
    // The engine module on this program's session (after AbreDB), or nullptr.
    TDM *DM() { return FDM.get(); }
    // The cash statement module over DM(), made on first use; throws when the database is not open.
    TdmCaixa &DmCaixa();
    // The catalog document of qelapp_pref on this module's own view of it (PrefCatalogo.h).
    void loadPreferencesCatalogo(bool &aLocalConfig, TDocCatalogo &aJson);
    bool savePreferencesCatalogo(const TDocCatalogo &aJson);
    qz::db::MemTable &mtUsuario() { return *FmtUsuario; }
    qz::db::MemTable &mtCloneUsuario() { return *FmtCloneUsuario; }
    qz::db::MemTable &mtEsp() { return *FmtEsp; }
    // Countries (Cod, Nome), by name; open from the start, filled by the country list.
    qz::db::MemTable &mtPaises() { return *FmtPaises; }
    // Active carriers and deliverers (ID, TipoFor, Nome), by name.
    qz::db::MemTable &mtTransp() { return *FmtTransp; }
    // Refills mtTransp from the active carrier and deliverer rows of Cliente, back on the carrier it stood
    // on (else the first); throws when the database is not open.
    void LoadTransp();
    // Where the database was found (URL without password).
    QString UrlDB() const { return FUrlDB; }

    // Starts a transaction on aDB unless one is running (then false and nothing done): up to 10 tries,
    // locking aTables when aRestrict. True when this call started it; when every try fails the last error
    // is raised, so the writer never writes outside a transaction.
    static bool IniciaTransacaoDB(qz::db::Database &aDB, const QStringList &aTables, bool aRestrict);

    // --- keep-alive ---
    // One keep-alive (the 5 s timer's work): 0 when nothing was sent or the server answered; any other
    // result has started the wait for the server.
    int Timer1Timer();
    QTimer &Timer1() { return FTimer1; }
    // The session is over (failed open); later calls do nothing.
    bool Encerrado() const { return FEncerrado; }

    // --- the store server away ---
    // The server went away (its stop event, a failed keep-alive or request): nothing closes; every few
    // seconds the module tries to reach it again and log in as the same user, with a notice that counts the
    // attempts.
    bool EmReconexao() const { return FReconectando; }
    int TentativasReconexao() const { return FTentativas; }
    QTimer &TimerReconexao() { return FReconexao; }
    // One attempt (the reconnect timer's work): true when the session is back.
    bool TentaReconectar();
    // The notice on screen while it waits (null otherwise).
    const TAvisoReconexao *AvisoReconexao() const { return FAviso.get(); }

    // --- local HTTP listener ---
    // The port it listens on (0 when it is not listening).
    quint16 PortaHttp() const;

    // --- other routines ---
    // The local settings hold dev = "1" (any case).
    static bool ModoDev();
    // Restores, raises and activates the window; whether it is active afterwards.
    static bool ForcaPrimeiroPlano(QWidget *aJanela);
    // The service-URL table's refresh: the configuration's Urls to the table's text, saved on the server.
    void OnRefreshUrls(TqelUrls *Sender);

    // --- fiscal switches and checks ---
    bool NFCeAtivo();
    bool NFeAtivo();
    bool NFAtivo();
    bool SATAtivo();
    bool EmiteNFeVenda();
    bool EscolherTipoDoc();
    // The document kind a sale must carry: 0 none, 1 NFC-e, 2 CF-e SAT, 3 NF-e.
    std::uint8_t CorrigeTipoNFEVenda(std::uint8_t aTipo);
    bool TemVendaHomo();
    bool TemVendaProd();
    bool TemInutRej();
    static bool TemTransacaoPendente() { return false; }
    // 1 when the customer has a tax number and it is invalid, else 0.
    std::uint8_t ClienteOKNFCE_SAT(std::int32_t aCliente);
    // Whether the customer can receive an NF-e: 0 yes, 1 tax number missing or invalid, 2 address
    // incomplete. A customer whose main address has no row of its own gets one, linked from its row.
    std::uint8_t ClienteOkNFE(std::int32_t aCliente);
    // tbEnd stands on the address.
    bool AchaEnd(const qz::Guid &aID);
    // Deletes the address, or only detaches it from its owner while a sale was delivered there. With
    // aCheckEndPri an owner losing its main address takes another of its addresses as the main one.
    void ApagaEnd(const qz::Guid &aID, bool aCheckEndPri);
    void ApagaEndAtual(bool aCheckEndPri);
    // The customer's main address, after making sure it has its row in endereco (a customer row whose
    // endereco_id is empty or damaged gets a new one, written back); tbCli stands on the customer. None when
    // there is no such customer.
    std::optional<TqzEndereco> EndPrincipal(std::int32_t aCliente);
    // EditEnd on the customer's main address.
    bool EditEndPrincipal(std::int32_t aCliente, bool aValidarNFe);
    // Edits the stored address in the address dialog; the owner's copy of its main address follows. True
    // when confirmed.
    bool EditEnd(const qz::Guid &aID, bool aValidarNFe);
    // The store's address on one line; asks for it (and stores it) when the store has none; empty when the
    // user gave none.
    QString EndLoja();
    // The address on the web map, or the route to it from the store.
    void OpenEndGMaps(const qz::Guid &aID, bool aRota);
    // The map page of the one-line address; with aOrigem, the route from there.
    static QString UrlMapa(const QString &aEndereco, const QString &aOrigem = QString());
    static void AbreMapa(const QString &aEndereco, const QString &aOrigem = QString());
    // The sale's delivery address (else its customer's) to the clipboard; emptied when there is none.
    void CopiarEnderecoEntrega(std::int32_t aTran);
    // The first supplier whose CPF or CNPJ has the digits of aCNPJ; 0 when none (or no digits).
    std::int32_t ObtemCodFor(const QString &aCNPJ);
    // Deletes the customer or supplier row with its addresses (they belong to nobody else), in one
    // transaction; false when the row is gone already.
    bool ApagaCliente(std::int64_t aID);
    // The customer's Debito summed again from its debt rows, as the engine sums them.
    void TotalizaDebCli(std::int32_t aCliente);
    // The digits of the supplier's CPF or CNPJ; empty when there is no such row.
    QString ObtemCNPJFor(std::int32_t aFornecedor);
    // Every customer's debt, and every positive credit.
    qz::Currency TotalDebitos();
    qz::Currency TotalCredValor();
    bool ChecaCliConsumidorOk(std::int32_t aCliente);
    bool TribTemSt(std::uint32_t aTrib);
    bool TribTemCFOPCombustivel(std::uint32_t aTrib);
    bool TribTemCFOPCombustivelNFCe(std::uint32_t aTrib);
    // The notice to the maker's fiscal-activation mailbox (local setting EmailAvisoNF); never tells the user.
    void EnviaEmailAtivacaoNF(bool aNFe, const QString &aCNPJAnt, const QString &aRazaoSocialAnt);

    // --- starting and editing transactions ---
    std::uint8_t NovaVenda(qz::Guid &aUID, std::int32_t aCliente, bool aPagPend, bool aFidResgate,
                           std::uint8_t aTamanho);
    std::uint8_t NovoMovEst(std::int32_t aTipoTran, std::int32_t aCliente, bool aPagPend, bool aFidResgate,
                            std::uint8_t aTamanho, bool aDFe);
    // The Evento timer's tick: replays a parked NovoMovEst once the installer said so.
    void EventoTimer();
    QTimer &Evento() { return FEvento; }
    void clonarVenda(std::int32_t iTran);
    void EditarTran(std::int32_t aTran, bool aPodeAlterarCli);
    void EditarTran(const QString &aUID, bool aPodeAlterarCli);
    // The customer's record form on tbCli, standing on the customer; throws when it is not found.
    void EditCli(std::int32_t aCliente, bool aValidarNFe = true);
    void EditarMovEst(TqzMovEst &ME, bool aPodeAlterarCli, bool aPodeNFe);
    void DevolverVenda(const QString &aUID);
    bool ConvertePedido_Vq(const QString &aUID);
    bool CorrigeCusto(std::uint32_t aProduto, qz::Currency aCusto);
    bool CorrigeEstoque(std::uint32_t aProduto, double aAnt, double aNovo);
    // Pays or re-pays a stored sale or order (or confirms a paid payment link) through the payment dialog.
    void EditarPagamento(std::int32_t aTran);
    // A sale stored to be paid by a link that could not be made becomes an order with its payment pending.
    void DesfazLinkPagamento(const QString &aUID);
    // Cancels through the store server, or requests the fiscal document's cancellation; true when sent.
    bool CancelaTran(std::int32_t aTran, bool aSolicitaConfirmacao);
    // A card-terminal operation of the transaction (GUID text) is not cancelled.
    bool verificaTEF(const QString &aTran);
    // The messages that block a cancel; empty when the status does not.
    static QString MsgStatusNFE(int aStatusNFE, int aAmbNFe);
    static QString MsgStatusCanc(int aStatusCanc, int aAmbNFe);
    // What decides whether a stored payment may be saved.
    struct TCondicaoPagamento {
        std::int32_t Caixa = 0;
        std::int32_t CaixaPag = 0;
        std::int32_t CaixaAberto = -1;
        bool PagPend = false;
        int StatusNFE = 0;
        bool Cancelado = false;
        bool Direito61 = false; // paying an order
        bool Direito62 = false; // changing a payment
    };
    static bool PodeSalvarPagamento(const TCondicaoPagamento &c);
    // Set by ConvertePedido_Vq: the sales list shows its payment-link page at its next refresh.
    bool MostrarVqAoAtualizar = false;

    // --- cash register ---
    void RefreshCaixaAberto();
    // No register is open after the offer to open one.
    bool CaixaFechado();
    void AbreCaixa();
    void ReAbreCaixa(std::int32_t aCaixa);
    void FechaCaixa();
    void CMAoAbrirFecharCx();
    qz::Currency SaldoInicialCx();
    // The open session's opening balance, and its cash chain from the opening row, in one transaction;
    // false when no session is open.
    bool EditaSaldoInicialCx(qz::Currency aSaldo);
    void GeraRelCaixa(bool aConfig);
    bool ObtemCXRange(qz::DateTime aInicio, qz::DateTime aFim, TqzCaixas &aCaixas);
    void getSaldoAntEsp(std::uint32_t aTran, std::uint32_t aCaixa, qz::DateTime aDataHora, TListEsp &aLista);
    void updateSaldoAnt(std::uint32_t aTran, std::uint32_t aCaixa, qz::DateTime aDataHora,
                        const TListEsp &aLista);
    std::uint16_t IDEspecie();

    // --- IFrameHost ---
    // The grid's owner, then (unless the name is "padrao" or "especial") "." and its window, with the grid's
    // own name and "." in front when asked.
    static QString ChaveLayoutGrid(const qz::widgets::DataGrid &grid, const QString &Nome,
                                   bool IncluiNomeGrid);
    bool Permitido(int direito) override;
    QString UsuarioAtual() override;
    void SalvaLayoutGrid(qz::widgets::DataGrid &grid, const QString &Nome, const QString &Usuario,
                         bool IncluiNomeGrid) override;
    void CarregaLayoutGrid(qz::widgets::DataGrid &grid, const QString &Nome, const QString &Usuario,
                           bool IncluiNomeGrid) override;
    QString LeCfgForm(const QString &Form, const QString &Chave, const QString &Padrao) override;
    void GravaCfgForm(const QString &Form, const QString &Chave, const QString &Valor) override;

    // --- templates, payment means, countries, taxes and look-ups ---
    enum class TBuscaTipo { byID, byUID };
    struct TInfoProduto {
        bool imLocalizado = false;
        QString imProdCodigo;
        QString imProdDescricao;
    };
    // One item of an image editor: the value it stands for, its text and its picture (-1: none).
    struct TItemImagem {
        qz::Variant Valor;
        QString Descricao;
        int Imagem = -1;
    };
    // tbDoc stands on the template (an empty id gives false).
    bool FindDoc(const QString &aDoc);
    // The id of the first user template of the kind whose text is exactly aReport; empty when none.
    QString FindDocByReport(std::uint8_t aTipo, const QString &aReport);
    int QtdDocCustom(std::uint8_t aTipo);
    // Loads the template's bytes into the report; an empty id takes tbDoc's current row. Raises
    // "Modelo/layout <id> não existe!" for an unknown id, and the report's error for a template it cannot
    // read.
    void LoadReportFromDoc(qz::report::Report &aRelatorio, const QString &aDoc);
    // The current template is a dot-matrix one.
    bool IsDotMatrixRep();
    // The number after the first PaperWidth=" up to the next quote; 0 when absent or not a number.
    static int LarguraPapel(const QString &aReport);
    // Moves the label templates of table Label into Doc, in one transaction; a failure leaves Doc as it was.
    void ImportarModelosEtq();
    // mtEsp: "Misto" (65535) first, then every payment means.
    void loadMeiosPagto();
    void CarregaImagensMeioPagto();
    const std::vector<TItemImagem> &erImgEsp() const { return FerImgEsp; }
    // The highest id of table especie; 0 when the query gives no single row.
    std::uint16_t ProxIDEspecie();
    // mtPaises and the country image items in the interface language (Portuguese, Spanish, else English).
    void CarregaPaises();
    const std::vector<TItemImagem> &erImgPais() const { return FerImgPais; }
    // The picture of the store's country among the country items; -1 when there is none.
    int ImgIndexPais();
    // The three country lists as code=name lines ("pt", "es", "en").
    static QStringList ListaPaises(const QString &aLingua);
    TInfoProduto infoProduto(TBuscaTipo aTipo, const qz::Variant &aChave);
    // 0: the configuration's default tax. Empty when the tax is missing.
    QString GetTaxName(std::uint32_t aTax);
    // The price plus each tax (or each member of a group), every tax on the given price and cut to the
    // money decimals; taxes already in the price add nothing.
    qz::Currency PrecoComTaxas(std::uint32_t aTax, qz::Currency aPreco);
    // Stock is controlled for the product (a code without a product: true).
    bool ControlaSaldo(const QString &aCodigo);
    // Deletes the empty brand's row.
    void ApagaMarcaVazia();
    static void CopiaCampos(qz::db::Dataset &aFonte, qz::db::Dataset &aDestino);
    // aExceto: "|NOME|OUTRO|".
    static void CopiaCamposExceto(qz::db::Dataset &aFonte, qz::db::Dataset &aDestino, const QString &aExceto,
                                  bool aForce = false);
    // An administrator, else the current user's rights text holds the right.
    bool TemDireitoAtual(int aDireito);
    static bool CancelaTiluza(const QString &) { return false; }
    static void RefreshTipoCred(bool, bool, bool) {}

    // --- server-event reactions ---
    void CMAoAtualizarNFConfig();
    // 1: the sales list or the products' transactions, when shown; 2: the quotes list, when shown; 3: the
    // carriers; 12: the product list, when shown. At most one refresh per table and second: a burst of
    // notices (a long import at another terminal) reads each list once more when its second ends.
    void CMAoAtualizarTabela(std::uint8_t aIDTab);
    void AtualizaTabela(std::uint8_t aIDTab);

    // --- account flags ---
    // Asks the accounts service for the store's flags, once per account.
    void GetFlags();
    // Sets one flag at the accounts service; before the flags arrived it waits in the queue.
    void GravaFlag(const QString &aFlag, const QString &aValor);
    void SendNextSetFlags();
    void onTerminateGetFlags(ThttpThreadGet *Sender);
    void onTerminateSetFlags(ThttpThreadGet *Sender);
    // The value of name= in a parameter text, up to the next "&"; empty when absent.
    static QString ValorParametroUrl(const QString &aTexto, const QString &aNome);
    // Opens a tracked link of the maker's site in the browser.
    void AbreLinkTrack(const QString &aTarget, const QString &aOrigin, const QString &aExtra = QString());
    // The flag requests waiting for the flags: URL and parameters.
    const std::vector<std::pair<QString, QString>> &FilaSetFlags() const { return FsetFlags; }

    // --- state ---
    TEstadoDados Estado;
    QStringList TranList;
    QStringList TranListVq;
    QStringList TranCanc;
    QStringList cceList;
    bool GetFlagsOk = false;
    QString FContaLastGetFlags;
    QString sCaminhoDFe;
    TGanchos Ganchos;

signals:
    // The store server is away; the module tries again (attempt number).
    void Reconectando(int aTentativa);
    // The session is back after the server was away.
    void Reconectado();
    // The program must end now (after a lost connection or a failed open).
    void FimDoPrograma();
    // AbreDB failed: the main window's database-failed flag.
    void FalhouAbrirDB(const QString &aErro);
    // A GET on the local listener: bring the program's window to the front.
    void TrazerParaFrente();
    // The store server sent a changed user (event 11025), this terminal's own or another's.
    void UsuarioAtualizado(const QString &aUsername);
    // The fiscal settings changed: the main window updates its rights-dependent commands.
    void AtualizaDireitosPri();

private:
    void CriaTabelasMemoria();
    void IniciaServidorLocal();
    void CriaServidorECliente();
    QString LocalizaDB();
    // Opens FUrlDB and checks that it holds the store the server serves; throws the message otherwise.
    std::unique_ptr<qz::db::Database> AbreBancoDoServidor();
    void AbreTabelas();
    void SemeiaLinhaUnica(const QString &aTabela);
    void RegistraTerminal();
    void CarregaUsuarios();
    // The lost-connection path, once until the session is back: client and transport off, the notice, the
    // first attempt soon.
    void IniciaReconexao(const QString &aMotivo);
    void CMAoDesativar();
    void CMAoAtualizarConfig();
    void Chama(const std::function<void()> &aGancho, const char *aNome);
    // Entry points: the NFCONFIG row, the payment-link confirmation, the request a correction sends.
    qz::db::Table &NFConfig();
    bool ConfirmaVq(TqzMovEst &ME);
    std::unique_ptr<TqzMovEst> NovaCorrecao(std::int32_t aTipo);
    // The stored transaction and its items read afresh for a payment save; raises when it is gone.
    std::unique_ptr<TqzMovEst> RelePagamento(std::int32_t aTran);
    // The consumer data of the fiscal document, asked when missing; false when refused.
    bool ObtemDadosConsumidor(const TqzMovEst &ME, bool aEraPendente, QString &aExtra);
    void ImprimeAposPagamento(const TqzMovEst &ME, bool aEraPendente, bool aImprimir, bool aSoAutomatico);

    bool FPedindoEndLoja = false;
    std::unique_ptr<TOuvinteHttp> FHttp;
    std::unique_ptr<TServidorLocal> FServidorLocal;
    std::unique_ptr<TqzNXServRemoto> FServRem;
    std::unique_ptr<TClienteVeltrin> FCM;
    std::unique_ptr<qz::db::Database> FDb;
    std::unique_ptr<TTabelasDados> FTab;
    std::unique_ptr<TDM> FDM;
    std::unique_ptr<TdmCaixa> FDmCaixa;
    std::unique_ptr<qz::ui::KeyedThrottle> FRefrescoTabelas;
    std::unique_ptr<qz::db::MemTable> FmtUsuario;
    std::unique_ptr<qz::db::MemTable> FmtCloneUsuario;
    std::unique_ptr<qz::db::MemTable> FmtEsp;
    std::unique_ptr<qz::db::MemTable> FmtPaises;
    std::unique_ptr<qz::db::MemTable> FmtTransp;
    std::vector<std::pair<QString, QString>> FsetFlags;
    std::vector<TItemImagem> FerImgEsp;
    std::vector<TItemImagem> FerImgPais;
    QString FUrlDB;
    QTimer FTimer1;
    QTimer FEvento;
    bool FFalhaDB = false;
    bool FEncerrado = false;
    bool FNoKeepAlive = false;
    QTimer FReconexao;
    bool FReconectando = false;
    bool FNaTentativa = false; // the client's own deactivation during an attempt is no new loss
    int FTentativas = 0;
    std::unique_ptr<TAvisoReconexao> FAviso;
    // Evento's passes waiting for the dependency installer's marker; -1 while it waits for the flag.
    int FPassosEspera = -1;
    // This module as the form framework's host and the poster of messages to every form, while it lives.
    std::optional<qz::ScopedHook<IFrameHost *>> FGanchoHost;
    std::optional<qz::ScopedHook<std::function<void(int, std::uintptr_t)>>> FGanchoPostaTodas;
};
