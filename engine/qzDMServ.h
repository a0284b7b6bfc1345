#pragma once
// The transaction engine: one module per database session, with its cursors on the store tables, the start of
// a database transaction with retry, the loyalty change control, the host notes sent after the outermost
// commit, the calculated fields of its cursors and the stock balance chain. The store server runs one per
// connection; the admin program one on its own session. A module serves one thread at a time.
//
// A handler that writes follows one pattern (TranDM.h):
//
//     TTranDM tr(*this, {&tTran, &tITran, &tMovEst}); // InitTran; Iniciou() tells whether it began it
//     ... work; a refusal returns its code and the guard rolls back ...
//     if (!FidControl.CanCommit(false)) return 56;
//     tr.Commit();                                    // commits only what it began
//     NotificaHost(ntTranSalva, uid);                 // goes out after the outermost commit
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "engine/FidControl.h"
#include "engine/NotifTran.h"
#include "engine/PrefCatalogo.h"
#include "engine/ProgressoEv.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/core/Variant.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"

class QTimer;
class TInfoCampanha;
class TListEsp;
class TqzConfig;
class TmsgPubPar;
class TqzDebito;
class TqzEspecie;
class TqzItemMovEst;
class TqzMovEst;
class TqzPagEspecies;
class TqzSalvaCC;
class TqzSalvaCredito;
class TqzTipoTran;
class TqzUsuario;

// Named values bound to the ":name" placeholders of an SQL text.
using TParamsSQL = std::vector<std::pair<QString, qz::Variant>>;

namespace qz::engine {
class PostingReads;
}

class TDM {
public:
    // On a session the caller keeps open for the module's life; a session without a schema gets the store's.
    explicit TDM(qz::db::Database &aDB);
    // The module owns the session.
    explicit TDM(std::unique_ptr<qz::db::Database> aDB);
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    qz::db::Database &DB() const { return FDB; }

    // --- frame ---
    // Calls FBuildEvolveDB when asked and set, then opens every cursor; the first that fails raises
    // "<table>: <message>".
    void Open(bool aChecaFmtTabs);
    void Close();
    // Starts a database transaction that locks the tables (aWith) or a plain one, retrying lock conflicts as
    // FRetry says, and clears FidControl. False, with nothing done, when one is already running.
    bool InitTran(std::initializer_list<qz::db::Table *> aTables, bool aWith,
                  const QStringList &aOutras = {});
    bool InitTran(const QStringList &aTables, bool aWith);
    // For a caller that began the transaction with InitTran itself: commits it, then sends the host notes and
    // the award queue that waited for it. RollbackTran drops them.
    void CommitTran();
    void RollbackTran();
    // One SQL statement without rows, time-out 300000 ms; values are bound (":name"). Errors raise.
    void ExecQuery(const QString &aQuery, const TParamsSQL &aParams = {});
    // The logged statement runner of the maintenance steps: logs the text and the outcome and never raises;
    // true when the statement ran.
    bool ExecuteSQL(const QString &TextoSQL, const TParamsSQL &aParams = {});

    // The open cash session (0 when none), its user, its Auto flag.
    std::int32_t NumCaixaAberto();
    QString FuncCaixaAberto();
    bool CaixaAuto();
    bool CaixaAbertoNaoAuto();
    // The emission switches of the NFCONFIG row (false without a row).
    bool NFCeAtivo();
    bool NFeAtivo();

    // Sends the host note now, or, inside a database transaction, after the outermost commit through this
    // module (dropped when it rolls back).
    void NotificaHost(std::uint8_t aTipo, const qz::Guid &aUID);
    // What the outermost commit and rollback do besides themselves (TTranDM calls them).
    void AposCommit();
    void AposRollback();

    // The loyalty handlers of the customer and line cursors; a scope switches them off with
    // THandlersFidDesligados. The derived columns still follow every post.
    bool HandlersFidLigados() const { return FHandlersFid; }
    void SetHandlersFidLigados(bool aLigados) { FHandlersFid = aLigados; }

    // --- calculated fields ---
    void tTranCalcFields(qz::db::Table &T);
    void tITranCalcFields(qz::db::Table &T);
    void tAuxITranCalcFields(qz::db::Table &T);
    void tMovEstCalcFields(qz::db::Table &T);
    void tAuxMECalcFields(qz::db::Table &T);
    void tNFConfigCalcFields(qz::db::Table &T);

    // --- dataset handlers ---
    // SemFidelidade forces FidPontos to 0; then FidControl records the customer's points.
    void tCliBeforePost(qz::db::Table &T);
    // The loyalty points of a line: its factor and points when not set yet, then the change applied to the
    // customers of the stored and of the posted line.
    void tITranBeforePost(qz::db::Table &T);
    void tITranBeforeDelete(qz::db::Table &T);

    // --- stock balance chain, in (DataHora, ID) order per product ---
    // The product's balance before the position; a new row (aID 0) counts every row of its instant as
    // earlier.
    double ObtemSaldoAnt(std::int32_t aProduto, std::int32_t aID, qz::DateTime aDataHora);
    // Re-chains the product's rows after the position from aSaldoInicial, rewrites EstoqueAtual (Null when
    // the product does not control stock) and EstoquePend, and returns the stock net of the pending quantity.
    // aSemPosteriores: the caller knows no row lies after the position, so none is read to re-chain.
    double AjustaSaldoPost(std::int32_t aProduto, qz::DateTime aDH, std::int32_t aID, double aSaldoInicial,
                           bool aExcluiu, bool aSemPosteriores = false);
    // Where a new row (aID 0 or -1) of the product dated aDataHora joins the chain, from one read in the
    // usual case (the new row goes last): the balance before it, and whether every other row comes before.
    struct PontaDaCadeia {
        double saldoAnt = 0;
        qz::DateTime dataHora;        // the new row's
        bool ultimaConhecida = false; // no row of the product lies after dataHora
        qz::DateTime dataHoraUltima;  // the product's last row then (ID 0: it has none)
        std::int64_t idUltima = 0;
        // Whether the new row, at aDataHora with the ID it got, follows every other row of the product.
        bool vemPorUltimo(qz::DateTime aDataHora, std::int64_t aNovoID) const;
    };
    PontaDaCadeia ObtemPontaDaCadeia(std::int32_t aProduto, std::int32_t aID, qz::DateTime aDataHora);
    double QuantPend(std::uint32_t aProduto, std::uint32_t aIgnoreME);
    double UltimoSaldo(std::uint32_t aProduto);
    // The balance and the unit cost in force at the end of a day.
    double EstoqueEm(std::uint32_t aProduto, qz::DateTime aData);
    qz::Currency CustoEm(std::uint32_t aProduto, qz::DateTime aData);
    // The balance just before a moment: every row dated earlier counts, the moment's own and later ones not.
    double EstoqueAntesDe(std::uint32_t aProduto, qz::DateTime aMomento);
    double MenorSaldoPermSemEstoque(std::int32_t aTran);
    // Rounded to four decimals, then cut toward zero to three: 2.99987 gives 2.999, -0.0004 gives 0.
    static double Trunc3(double aValor);

    // --- list saves (the store server's object saves), each in a database transaction of its own ---
    // A kind without ID gets the last stored ID + 1 (1 in an empty table), written back into E.
    void SalvaEspecie(TqzEspecie &E);
    void SalvaTipoTran(TqzTipoTran &T);
    // The stored Senha is a salted hash (SenhaHash.h) of U's password; an empty Senha keeps the stored one.
    void SalvaUsuario(TqzUsuario &U);
    // The first Config row (inserted when the table is empty).
    void SalvaConfig(TqzConfig &C);
    // The parameters the maker's service pushed (message 1026): nothing when all are Null.
    void SalvaConfigPB(const TmsgPubPar &P);
    // The Config row's Urls from the global configuration.
    void SalvaUrls();

    // --- small routines ---
    // The stored items of ME.ID, each with its tax lines.
    void LoadIMEs(TqzMovEst &ME);
    void PopulateTipoTran();
    void SalvaProdFor(std::uint32_t aProd, std::uint32_t aFor);
    void PopulateProdFor();
    bool TemNFeCupom(std::uint32_t aTran);
    void ProdPropia(const TProgressoEv &aProgresso = {});
    void updateTran(const TProgressoEv &aProgresso = {});
    void updateDevTran(const TProgressoEv &aProgresso = {});
    // Accented letters replaced; with aEspecial the 48 special characters removed as well.
    static QString TrocaCaracter(const QString &S, bool aEspecial);
    // S preceded by "0" up to aTamanho characters (a longer text is kept).
    static QString ZerosEsquerda(const QString &S, int aTamanho);

    // --- payment lines, receivables and the cash balances per payment kind ---
    // Makes the transaction's PagEspecies rows match the split (rows of lines no longer there are deleted
    // with their receivables), writes one receivable per line, and writes the row IDs back into the lines.
    // aTranNova: the UID of a transaction whose row was inserted just now, so nothing of it is stored yet
    // (empty: a stored transaction).
    void SavePagEsp(std::int32_t aTranID, std::int32_t aTipoTran, std::int32_t aCaixa, qz::DateTime aDataHora,
                    bool aCancelado, TqzPagEspecies &aPagEsp, const qz::Guid &aTranNova = {});
    // The one cash line of a deposit (type 9, +aValor) or withdrawal (-aValor), on the cash kind; no
    // receivable.
    void SavePagEspLE(std::int32_t aTranID, std::int32_t aTipoTran, std::int32_t aCaixa, qz::Currency aValor,
                      qz::DateTime aDataHora, bool aCancelado);
    void SavePagEspTipoTran(std::int32_t aTranID, std::int32_t aTipoTran, std::int32_t aCaixa);
    // The stored split of a transaction, with its credit and debt figures.
    void LoadPagEsp(std::int32_t aTranID, TqzPagEspecies &aPagEsp);
    void CancelarPagEsp(std::int32_t aTranID);
    // The receivable of one payment line: aValor net of the kind's fee, due after the kind's days. A missing
    // transaction or cash session writes nothing (debug line); a kind that is gone counts 0 days and 0 %.
    void SalvaRecebiveis(bool aNovo, std::int32_t aTran, std::int32_t aEspecie, std::int32_t aTipoEsp,
                         const qz::Guid &aPagEsp, qz::DateTime aDataHora, std::int32_t aCaixa,
                         qz::Currency aValor, bool aCancelado, const qz::Guid &aTranNova = {});
    void DelRecebiveis(std::int32_t aTran, const qz::Guid &aPagEsp);
    // aTran is the transaction's UID.
    void CancelarRecebiveis(const qz::Guid &aTran);
    // The cash kind: the first payment kind of Tipo 0 by ID; 0 when there is none.
    std::uint16_t IDDinheiro();
    // The movement of a cash entry: the amount on the cash kind, positive for a deposit (9).
    std::unique_ptr<TListEsp> ListaEspLancExtra(std::int32_t aTipo, qz::Currency aValor);
    // The cash chain, over the session's value-moving, non-pending rows in (DataHora, ID) order. Loads into
    // listEsp, per kind, the balance before row aTran: the previous row's balance after (its balance before
    // when that row is cancelled); kinds the previous row lacks start at 0, the others are carried.
    void getSaldoAntEsp(std::uint32_t aTran, std::uint32_t aCaixa, qz::DateTime aDataHora, TListEsp &listEsp);
    // Re-chains every later row of the session from listEsp (row aTran's balances): each row keeps only the
    // kinds it moves and takes its balances before from the row before it.
    void updateSaldoAnt(std::uint32_t aTran, std::uint32_t aCaixa, qz::DateTime aDataHora,
                        const TListEsp &listEsp);
    // The row's whole entry in the chain: its movement aMov (only the kinds it moves; empty for a
    // cancellation), the balances before it, the text in PagEspValor, then the later rows re-chained. The
    // session is the row's CaixaPag, the flag its Cancelado.
    void SalvaSaldoEsp(std::uint32_t aTranID, const TListEsp &aMov);
    // A row about to be inserted, whose ID will be above every stored one, stored with its chain entry:
    // aMov's kinds with the balances of the row that will come before it, the text for its PagEspValor.
    struct TSaldoEspNova {
        std::unique_ptr<TListEsp> lista;
        std::int64_t idAnterior = 0; // the row before it (0: none) and its time
        qz::DateTime dataHoraAnterior;
    };
    TSaldoEspNova PreparaSaldoEspNova(std::uint32_t aCaixa, qz::DateTime aDataHora, bool aCancelado,
                                      const TListEsp &aMov);
    // Once the row has its ID: the later rows re-chained, as SalvaSaldoEsp ends. An ID that came out below
    // the row before it (an instant shared with a row of a higher ID) has the entry made again by
    // SalvaSaldoEsp.
    void ConcluiSaldoEspNova(std::uint32_t aTranID, std::uint32_t aCaixa, qz::DateTime aDataHora,
                             const TSaldoEspNova &aNova, const TListEsp &aMov);
    // Re-chains the session's rows from position (aDataHora, aTran) on, that row included, from the balances
    // of the row before it: after a row left that position (moved in time or to another session).
    void ReencadeiaCaixaDesde(std::uint32_t aCaixa, qz::DateTime aDataHora, std::uint32_t aTran);
    // CaixaPag := Caixa on the returns (type 18) and their lines.
    void SetCaixaPagIgualCaixa();

    // --- customer account: debt rows or current account ---
    // Debito and ValorCred from the balance after the customer's last non-pending transaction.
    void atualizaDebCredCli(std::uint32_t aCli);
    void atualizaDebCli(const TProgressoEv &aProgresso = {});
    // Re-chains SaldoAntCC of the customer's transactions from aTran on (after a post or a cancellation).
    void atualizaCC_Tran(bool aCanc, std::uint32_t aTran, std::uint32_t aCli);
    // Re-chains SaldoAntCC of the customer's non-pending transactions from position (aDataHora, aTran) on.
    void encadeiaCCDesde(std::uint32_t aCli, qz::DateTime aDataHora, std::uint32_t aTran);
    // The current customer row's debt limit; when Null, the store's default limit.
    qz::Currency LimiteDeb();
    qz::Currency TotalDeb(std::int32_t aCliente);
    // The customer's open debts, one line each (Deb.Cliente).
    void LoadIDeb(TqzDebito &Deb);
    // The lines that the stored debt payment Deb.ID paid.
    void LoadIDebPagos(TqzDebito &Deb);
    // The current customer row's Debito (and, in current-account mode, ValorCred) recomputed.
    void RefreshDebitoCliente();
    // The current-account chain of a customer in (DataHora, ID) order: aTran's SaldoAntCC is the previous
    // transaction's SaldoCC (0 when none), and every later transaction follows from it.
    void reprocessaCC(std::uint32_t aCli, std::uint32_t aTran);

    // --- commissions ---
    // Unit cost and commission of a sold item from its product (or the store's default percentage).
    void LoadComissaoProd(TqzItemMovEst &IM);
    // While a posting runs: the products and payment kinds it names, read once each (null: read at each
    // call).
    qz::engine::PostingReads *FLeiturasPost = nullptr;
    // A returned item's commission, negative: from the sold item it refers to, else from the product.
    void LoadComissaoDev(TqzItemMovEst &IM);
    void RecalcComissao(const TProgressoEv &aProgresso = {});

    // --- credit change (request 9406), in one database transaction ---
    // 0, or 26 (no open cash session), 3 (no such customer), 11 (removal above the credit), 56 (points).
    std::int32_t SalvaCredito(TqzSalvaCredito &aCred);

    // --- cash deposit (9), withdrawal (10) or payable payment (36), in one database transaction ---
    // 0, or 26 (no open cash session), 3 (no such entry), 35 (the entry or the request is another session's).
    std::int32_t SalvaLancExtra(class TqzLancExtra &aLE);

    // --- payable payment (request 9448), in one database transaction ---
    // 0 (also for a payment GUID stored already), or with nothing written: 19 (no GUIDs, or an amount below
    // the payable's), 3 (no such payable, or no active cash kind), 26 (from the cash session, none open), 75
    // (more than the drawer holds), 76 (its earlier payment still stands in a cash session).
    std::int32_t PagaCP(class TqzPagamentoCP &aPag);

    // --- posting a transaction (request 9394), in one database transaction ---
    // 0 (also for a new transaction whose UID is stored already), or the refusal code with nothing written: 1
    // (unknown type, or a quantity not a number or negative on a type that moves stock), 3 (no such
    // transaction, or a new item's product or a payment line's kind the store lacks), 26 (no open cash
    // session), 35 (another session's), 39 (no longer changeable), 52 (stock), 56 (points), 69 (changed
    // meanwhile), 502. On success, and for a repeated UID, ME holds the stored IDs, UID and UpdID.
    std::int32_t SalvaMovEst(TqzMovEst &ME, bool aIgnoraCaixa);
    std::int32_t SalvaMovEstCustom(TqzMovEst &ME, bool aIgnoraCaixa);
    // A new, changed or removed item of the transaction being posted; B is its stored header.
    std::int32_t IncluiIME(TqzItemMovEst &IM, TqzMovEst &ME);
    std::int32_t AlteraIME(TqzItemMovEst &IM, TqzMovEst &B, TqzMovEst &ME);
    std::int32_t ExcluiIME(TqzItemMovEst &IM, TqzMovEst &B);
    // Whether the stored transaction may still be changed or cancelled.
    bool PodeAlterarTran(std::int32_t aID);

    // --- cancelling a transaction (request 9393), in one database transaction ---
    // 0, or the refusal code with nothing written: 3 (no such transaction or row), 35 (another session's),
    // 38 (credit already used), 39 (cancelled already, or a later transaction uses it), 53, 56 (points).
    std::int32_t CancelarTran(std::int32_t aID, const QString &aFunc, const QString &aMotivo);
    // The number voiding row of a rejected fiscal document of transaction aID.
    void InutilizarNF(std::int32_t aID);

    // --- the remaining requests, each in a database transaction of its own; a refusal writes nothing ---
    // Debt payment (9395): 0, or 26 (no open cash session), 3 (no such customer, or a paid debt or sold item
    // that is not stored), 56 (points). On success aDeb holds the stored ID.
    std::int32_t SalvaPagDebito(TqzDebito &aDeb);
    // Current-account entry (9444): 0, or 26, 3 (no such customer), 1 (an adjustment of a type other than 2,
    // 3 or 37), 56.
    std::int32_t SalvaCC(TqzSalvaCC &aCC);
    // Loyalty correction (9412) of one customer, or of every customer to 0 (aCliente and aFator 0): 0, or 26,
    // 3 (no such customer), 1 (a factor other than -1, 0, 1, or points below 0).
    std::int32_t AjustaPontosFid(const QString &aFunc, std::int32_t aCliente, std::int16_t aFator,
                                 double aPontos, const QString &aObs);
    // Every product that controls stock goes to 0 net of its pending orders (9433), on its stock chain.
    void ZerarEstoque(const QString &aFunc);
    // Cash session dates (9407): 0, or 3 (no such session). A date before 2000 or equal to the stored one is
    // left as it is.
    std::int32_t CorrigeDataCaixa(const QString &aFunc, std::int32_t aID, qz::DateTime aNovaAbertura,
                                  qz::DateTime aNovoFechamento);
    // A rejected NFC-e (9436) or a failed payment-link refund (9445) asked for again: 0 (also when the
    // transaction is in another state, which changes nothing), 3 (no such transaction).
    std::int32_t ReemitirNFCe(const qz::Guid &aTran);
    std::int32_t ReprocessarCancelamentoVq(const qz::Guid &aTran);
    // Cancels the transaction of a fiscal document cancelled at the tax authority (aNFe its access key): the
    // empty text, or why nothing was cancelled.
    QString CancelaTranNFe(const QString &aNFe);
    // The state (and, when given, the link) of transaction aTran's payment link; a text that is no GUID
    // raises EVeltrin.
    void salvaTiluza(const QString &aTran, std::uint32_t aStatus, const QString &aLink);

    // --- run-once maintenance markers (table syslog) ---
    // Positions syslog on the marker aInfo (index IInfo); true when it exists.
    bool sysLog_Find(const QString &aInfo);
    // Writes the marker (one row per text) with the program's short version.
    void sysLog_Add(const QString &aInfo);
    // The version that last brought the database up to date; 0 without a "lastver" row.
    std::uint16_t sysLog_lastver();
    void sysLog_AddResetQELapp();
    // The time of the latest "resetQELapp" row in UTC as "yyyymmddhhnnss"; empty without one.
    QString sysLog_LastResetQELapp();
    // The program's short version the markers carry.
    std::uint16_t FVersaoCurta = 0;

    // --- self-gated upgrade steps: each runs once, by the store's last version and its marker ---
    // When alastVer is below aAtualver and the marker is missing.
    void AddUIDCategoria(std::uint16_t alastVer, std::uint16_t aAtualver, const QString &rsRecurso);
    // When alastVer is below 452 and the marker is missing.
    void AddComplementarNoEstoque(std::uint16_t alastVer, std::uint16_t aAtualver, const QString &rsRecurso);
    // When alastVer is below 460 or the marker is missing; the marker is written also when the body fails.
    void UploadImageToAWS(std::uint16_t alastVer, std::uint16_t aAtualver, const QString &rsRecurso);

    // --- customer debts rebuilt from the transactions ---
    // The debt rows and Debito of the customer tCli is on, from its sales, debt payments and returns.
    void refaz_itran_debcli();
    // Every customer's debts; in current-account mode the account chain and balances.
    void ReprocessaDebitos();
    // The stored debt of every customer owing more than 0.009 becomes one sale of the product "Debito
    // Antigo".
    void RecriaDebitos();
    // Debt rows and items whose customer differs from their transaction's take the transaction's.
    void CorrigeClienteDeb();
    // SaldoAntCC of every transaction chained in (Cliente, DataHora, ID) order.
    void reprocessaDebCC(const TProgressoEv &aProgresso = {});
    // The rebuild list of refaz_itran_debcli: open debts by (Tipo, ID).
    qz::db::MemTable mtDeb;

    // --- repair steps of the customer account family ---
    void ReprocessaITranDeb(const TProgressoEv &aProgresso = {});
    void RemoveDebitosDevolvidos(const TProgressoEv &aProgresso = {});
    void ResomaITranDebitos(const TProgressoEv &aProgresso = {});
    void CorrigeCreditos(const TProgressoEv &aProgresso = {});
    void AjustaCreditos_Tran(const TProgressoEv &aProgresso = {});
    void CorrigeTranDeb(const TProgressoEv &aProgresso = {});
    void CorrigeDataITran(const TProgressoEv &aProgresso = {});
    void CorrigeDebPagPend(const TProgressoEv &aProgresso = {});
    void CorrigeDebitoCC_DevAnt(const TProgressoEv &aProgresso = {});
    void CorrigeDebitoCC_SaldoMaior(const TProgressoEv &aProgresso = {});
    void CorrigePgDebitoDesc(const TProgressoEv &aProgresso = {});
    void CorrigeErroITranDebCli(const TProgressoEv &aProgresso = {});
    // Where the report files of the repair steps go; empty: the logs folder of the program folder.
    QString FPastaRelatorios;

    // --- repair steps of the stock, cost and product family ---
    void AjustaCalcTaxaDeRevenda(const TProgressoEv &aProgresso = {});
    // Writes the marker "corrigecusto2".
    void CorrigeCusto(const TProgressoEv &aProgresso = {});
    void CorrigeCustoT(const TProgressoEv &aProgresso = {});
    // Every product's stock chain from its first movement.
    void ReprocessaEstoque(const TProgressoEv &aProgresso = {});
    void CorrigeEstoqueNFeCupom(const TProgressoEv &aProgresso = {});
    // Adds each pending quantity to EstoquePend: a step run once.
    void NovaLogicaPendentes();
    void ReperocessaProduto(const TProgressoEv &aProgresso = {});
    void ProcessaRef(const TProgressoEv &aProgresso = {});
    void ReprocessaEAN(const TProgressoEv &aProgresso = {});
    void AcertaProdForInativo(const TProgressoEv &aProgresso = {});
    void CorrigeStatusProdFor(const TProgressoEv &aProgresso = {});
    // Every product of a shared UID gets a new one, its validity and combo rows following, in one database
    // transaction.
    void AjustaUIDProdutos(const TProgressoEv &aProgresso = {});
    void CorrigeUIDProdValidade(const TProgressoEv &aProgresso = {});
    void CorrigeIdProdInv(const TProgressoEv &aProgresso = {});
    // The texts of the stored cost adjustments (type 16) with the new cost they set.
    void CorrigeDescrAjusteCusto(const TProgressoEv &aProgresso = {});
    // AbaixoMin, AbaixoMinDesde and EstoqueRepor of the products stored before the database kept them.
    void PreencheLimitesEstoque(const TProgressoEv &aProgresso = {});
    void Ajusta_ImagensLegadas(const TProgressoEv &aProgresso, qz::DateTime DataLocal,
                               qz::DateTime DataServidor);
    void Apaga_SincrDocs(const TProgressoEv &aProgresso = {});

    // --- repair steps of the sales family ---
    void AjustaComissao_Devolucoes(const TProgressoEv &aProgresso = {});
    void AjustaComissao_Tran(const TProgressoEv &aProgresso = {});
    void AjustaDescr_MovEst_Tran(const TProgressoEv &aProgresso = {});
    void AjustaNomeCli_Tran(const TProgressoEv &aProgresso = {});
    void Ajusta_Vendedor(const TProgressoEv &aProgresso = {});
    void AjustaDevolucaoVenda(const TProgressoEv &aProgresso = {});
    // The sale's discount spread over its items again (Desconto = DescItem + DescRat on each).
    void CorrigeDescontos(const TProgressoEv &aProgresso = {});
    void CorrigeDescDevolucoes(const TProgressoEv &aProgresso = {});
    void CorrigeDataNFTran(const TProgressoEv &aProgresso = {});
    // Pending quotes valid until yesterday 00:00 or earlier become expired (4).
    void ExpiraOrcamentosPendentes();

    // --- repair steps of the cash, payments and card-terminal family ---
    void Ajusta_ids_pagto(const TProgressoEv &aProgresso = {});
    void Ajusta_pagesp_entrada_saida_caixa(const TProgressoEv &aProgresso = {});
    void CorrigeErroCancelamentoPagEsp();
    void Corrige_Quebra_Cx(const TProgressoEv &aProgresso = {});
    void AjustaCP_Nro_Caixa(const TProgressoEv &aProgresso = {});
    void CorrigeFor_Categ_CP(const TProgressoEv &aProgresso = {});
    // The payment kind "Link de Pagamento" (Tipo 4), unless the store has a kind of Tipo 4.
    void Add_Especie_Vq(const TProgressoEv &aProgresso = {});
    void CriaTefCredenciadora(const TProgressoEv &aProgresso = {});
    // The money counter's default denominations of "BR", "QELPT", "QELES" and "QELEN" that are missing.
    void CriaMoedas(const TProgressoEv &aProgresso = {});
    void AcertaTefCredenciadora(const TProgressoEv &aProgresso = {});
    // Each customer without a code gets the next one.
    void AjustaCod_Cli(const TProgressoEv &aProgresso = {});
    // True when the transaction exists and its fiscal document was rejected 20 times or more.
    bool consultaQtdRej(const qz::Guid &aUID);

    // --- repair steps of the fiscal family ---
    void AcertaErroUPDATE442(const TProgressoEv &aProgresso = {});
    void AcertaNomeTranNfe(const TProgressoEv &aProgresso = {});
    void CorrigeTotalNF(const TProgressoEv &aProgresso = {});
    // In a Brazilian store with Portuguese texts, whatever comes before the XML declaration of XMLdest goes;
    // elsewhere only the marker "ReplaceNFE" is written.
    void ReplaceNFE(const TProgressoEv &aProgresso = {});
    void SincrNFE(const TProgressoEv &aProgresso = {});
    void AddUF(const TProgressoEv &aProgresso = {});
    void ZerarDF();
    // Merges the print templates of "newDoc.db" in the data folder (newDocSchema()) into Doc by UID and
    // SRECVER, then deletes the file; a failure leaves it for the next run.
    void ImportNewDoc(const TProgressoEv &aProgresso = {});
    // The store server's data folder; empty: the folder of the SQLite database file.
    QString FPastaDados;
    // The number of the terminal whose requests this module runs (its Terminal row); 0 when unknown. Every
    // transaction it stores carries it in Maq.
    std::uint16_t FMaq = 0;
    QString PastaDados() const;

    // --- IBPT tax table (TabelaIBPT.h) ---
    // In a Brazilian store with Portuguese texts: fetches the state's table when "Tabelaibpt.ini" announces
    // a newer one or NCM is empty; true when a download was attempted. A reply that is not the table is
    // logged and the old file stays.
    bool ImportarTabelaIBPT();
    // Replaces NCM with the state's file in one database transaction, keeping the DIFAL and FCP texts of the
    // rows it replaces, and records the import in NFCONFIG. A file that is not the table raises and changes
    // nothing.
    void AtualizaIBPT(const TProgressoEv &aProgresso = {});
    // The table of a file's bytes (checked whole first) in place of NCM, in one database transaction, the
    // DIFAL and FCP texts kept and new rows given the 27 states at zero; ImpIBPT and aDataImp go to NFCONFIG,
    // and aHash to HashIBPT when not empty. The rows imported.
    std::uint32_t ImportaIBPT(const QByteArray &aConteudo, qz::DateTime aDataImp, const QString &aHash,
                              const TProgressoEv &aProgresso = {});

    // --- mobile app and online catalog (PrefCatalogo.h) ---
    // The formatting fields of qelapp_pref follow the store configuration; nothing is written when they
    // already do. The language is written and compared only in the store server.
    void Update_qelapp_pref();
    void loadPreferencesCatalogo(bool &aLocalConfig, TDocCatalogo &aJson);
    // Deletes the catalog configuration row.
    void resetCatalogo();
    // Clears the app's change log and pending posts and writes the marker "resetQELapp"; with
    // aOnlyIfCardsEmpty nothing happens while the change log has rows.
    void ResetQelApp(bool aOnlyIfCardsEmpty);
    // The creation time of the app's reset record in UTC, "yyyymmddhhnnss"; empty without one.
    QString lastResetQELapp();

    // --- CEST table copy (qzDMSyncCest.h) ---
    // The tick of the store server's CEST timer: a copy (unforced, on this module's session) when the store
    // issues NFC-e; then the timer runs again every 300000 ms, also after a failure.
    void TimerCestTimer(QTimer &TimerCest);

    // --- campaign attribution ---
    // Stores the answer unless infoCampanha has a row already.
    void SalvaInfoCampanha(const TInfoCampanha &IC);

    // --- automatic loyalty award (on the award worker's own module) ---
    void PremiaFidAuto(std::int32_t aCliente);

    // --- fields ---
    TFidControl FidControl;
    std::function<void()> FBuildEvolveDB;
    // IDs (decimal text, each once) of the transactions an NF-e of receipts refers to; every post clears it.
    QStringList FslTran;
    // InitTran's tries and waits.
    qz::db::RetryPolicy FRetry;

private:
    qz::db::Database &preparaSchema(qz::db::Database &db);
    void criaCursores();
    bool localizaCaixaAberto();
    bool leNFConfig(const char *campo);
    void aplicaPontosCli(std::uint32_t aCli, int aFator, double aPontos, std::uint8_t aTipoTran, int aSinal);
    void encadeiaCC(std::uint32_t aCli, std::uint32_t aTran);
    // SaldoCC of the customer's last non-pending transaction in (DataHora, ID) order; 0 when none.
    qz::Currency ultimoSaldoCC(std::uint32_t aCli);
    // The ID of the transaction stored with this UID (0 when none): a request sent again after its answer was
    // lost is answered without being stored twice.
    std::int32_t tranDoUID(const qz::Guid &aUID);
    void editaCli();

    std::unique_ptr<qz::db::Database> FDono;
    qz::db::Database &FDB;
    bool FHandlersFid = true;
    std::vector<std::unique_ptr<TNotifTran>> FNotas;
    // The tables of the running transaction, announced after its commit.
    QStringList FTabelasTran;

public:
    // --- cursors (component: table, default index) ---
    qz::db::Table tTran;       // Tran, ISessao; calculated Debito
    qz::db::Table tAuxTran;    // Tran, IID
    qz::db::Table tTranAux;    // Tran, ISessao
    qz::db::Table tTran2;      // Tran, IID
    qz::db::Table tbTran;      // Tran, IID
    qz::db::Table tITran;      // ITran, IID; calculated Debito; loyalty handlers
    qz::db::Table tAuxITran;   // ITran, IID; calculated Debito
    qz::db::Table tMovEst;     // MovEst, ITranItem; calculated Fator, SaldoPost, UnitarioLiq, ValorProdLiq
    qz::db::Table tAuxME;      // MovEst, IProduto; calculated Fator, SaldoPost of the stock chain
    qz::db::Table tMovEstTax;  // movest_tax, I_movest_tax_id
    qz::db::Table tCli;        // Cliente, IID; tCliBeforePost
    qz::db::Table tAuxCli;     // Cliente, IID; tCliBeforePost
    qz::db::Table tProduto;    // Produto, IID
    qz::db::Table tCaixa;      // Caixa, IAberto
    qz::db::Table tDebito;     // Debito, ITipoID
    qz::db::Table tCred;       // Credito, IID
    qz::db::Table tCredito;    // Credito, ITran
    qz::db::Table tEspecie;    // Especie, IID
    qz::db::Table tPagEsp;     // PagEspecies, IID
    qz::db::Table tRecebiveis; // Recebiveis, IID
    qz::db::Table tProdFor;    // ProdFor, IProdFor
    qz::db::Table tXMLCompra;  // xmls_compra, ITran
    qz::db::Table tNFConfig;   // NFCONFIG; calculated nfe_venda_norm, calc_tiponfe, ESat
    qz::db::Table tNFE;        // NFE, IChave
    qz::db::Table tNumNFe;     // NFE, ITran
    qz::db::Table tInut;       // nfe_inut, ITipoDocStatus
    qz::db::Table tPular;      // nfe_inut_rejok, Irej
    qz::db::Table tCP;         // CP, ITranFornecedor
    qz::db::Table tTiluza;     // Tiluza, ITran
    qz::db::Table tDoc;        // Doc, IUID
    qz::db::Table tConfig;     // Config
    qz::db::Table tTipoTran;   // tipotran, I_tipo
    qz::db::Table tUsuario;    // Usuario, IUsername
    qz::db::Table tSysLog;     // syslog, IInfo
    // the maintenance steps' own
    qz::db::Table tIC;               // infoCampanha, IIP
    qz::db::Table tOrc;              // Orcamento, IStatusValData
    qz::db::Table tAuxNFE;           // NFE, INumSeq
    qz::db::Table tNCM;              // NCM, INCM
    qz::db::Table tBRTrib;           // BRTrib, IID
    qz::db::Table tTax;              // tax, I_tax_id
    qz::db::Table tTaxItens;         // tax_itens, I_grupo_item
    qz::db::Table tBrtrib_tipo;      // BRTrib_Tipo, I_brtrib_tipo
    qz::db::Table tDF;               // DadosFiscais, IID
    qz::db::Table tProdValidade;     // ProdutoValidade, IID
    qz::db::Table _tProdValidade;    // ProdutoValidade, IID
    qz::db::Table tInvItens;         // InventarioItens, IID
    qz::db::Table tProdutoAux;       // Produto, IID
    qz::db::Table tPref;             // qelapp_pref, IID
    qz::db::Table tQelAppPref_;      // qelapp_pref, IID
    qz::db::Table tTEF;              // TEF_Tran, IID
    qz::db::Table tAuxTef;           // TEF_Tran, IID
    qz::db::Table tTefCredenciadora; // TefCredenciadora, IID
    qz::db::Table tCategoriaCP;      // CategoriaCP, IID
    qz::db::Table tSincrDocs;        // SincrDocs, IID

private:
    // The cash chain's own cursor, made when first used: it reads the chain's and the derived columns alone.
    qz::db::Table &cadeiaEsp();

    std::vector<qz::db::Table *> FCursores;
    std::unique_ptr<qz::db::Table> FCadeiaEsp;
};

// The module-wide instance that the host created (the admin program's main module, the store server's start
// module); the self-gated steps write their markers through it. Cleared until the host sets it.
extern TDM *DM;

// The program's short version: the release of its file version.
std::uint16_t VersaoCurtaPrograma();

// Switches the module's loyalty handlers off for a scope (derived columns keep being written).
class THandlersFidDesligados {
public:
    explicit THandlersFidDesligados(TDM &aDM) : FDM(aDM), FEstava(aDM.HandlersFidLigados()) {
        aDM.SetHandlersFidLigados(false);
    }
    ~THandlersFidDesligados() { FDM.SetHandlersFidLigados(FEstava); }
    THandlersFidDesligados(const THandlersFidDesligados &) = delete;
    THandlersFidDesligados &operator=(const THandlersFidDesligados &) = delete;

private:
    TDM &FDM;
    bool FEstava;
};
