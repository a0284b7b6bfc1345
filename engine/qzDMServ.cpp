/*
 * Sets up the store cursors of one database session and wraps its transactions, host notes and
 * lookups of the open cash session and fiscal switches. The constructor builds the cursors and
 * criaCursores gives them their calculated columns and handlers; Open and Close then walk
 * FCursores. A transaction begun by InitTran gathers notes and table names in the module, which
 * AposCommit sends and AposRollback drops. The lookups refresh tCaixa or tNFConfig and leave it on
 * the row they read, so they move a cursor that other code shares.
 */
#include "engine/qzDMServ.h"

#include <utility>

#include "base/qzDebugLog.h"
#include "engine/TabelasAlteradas.h"
#include "engine/qzDerivados.h"
#include "engine/qzSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

using qz::db::Table;

namespace {

// The constructor gives tCaixa this index and localizaCaixaAberto puts it back before searching,
// so both have to use the same name.
const QString kIAberto = QStringLiteral("IAberto");

} // namespace

// Members are initialised in declaration order, so FDB has its schema before the first cursor is
// built on it. preparaSchema runs while the cursors do not exist yet and must therefore work on
// its argument alone.
TDM::TDM(qz::db::Database &aDB)
    : FDB(preparaSchema(aDB)), tTran(FDB, "Tran", "ISessao"), tAuxTran(FDB, "Tran", "IID"),
      tTranAux(FDB, "Tran", "ISessao"), tTran2(FDB, "Tran", "IID"), tbTran(FDB, "Tran", "IID"),
      tITran(FDB, "ITran", "IID"), tAuxITran(FDB, "ITran", "IID"), tMovEst(FDB, "MovEst", "ITranItem"),
      tAuxME(FDB, "MovEst", "IProduto"), tMovEstTax(FDB, "movest_tax", "I_movest_tax_id"),
      tCli(FDB, "Cliente", "IID"), tAuxCli(FDB, "Cliente", "IID"), tProduto(FDB, "Produto", "IID"),
      tCaixa(FDB, "Caixa", kIAberto), tDebito(FDB, "Debito", "ITipoID"), tCred(FDB, "Credito", "IID"),
      tCredito(FDB, "Credito", "ITran"), tEspecie(FDB, "Especie", "IID"), tPagEsp(FDB, "PagEspecies", "IID"),
      tRecebiveis(FDB, "Recebiveis", "IID"), tProdFor(FDB, "ProdFor", "IProdFor"),
      tXMLCompra(FDB, "xmls_compra", "ITran"), tNFConfig(FDB, "NFCONFIG"), tNFE(FDB, "NFE", "IChave"),
      tNumNFe(FDB, "NFE", "ITran"), tInut(FDB, "nfe_inut", "ITipoDocStatus"),
      tPular(FDB, "nfe_inut_rejok", "Irej"), tCP(FDB, "CP", "ITranFornecedor"),
      tTiluza(FDB, "Tiluza", "ITran"), tDoc(FDB, "Doc", "IUID"), tConfig(FDB, "Config"),
      tTipoTran(FDB, "tipotran", "I_tipo"), tUsuario(FDB, "Usuario", "IUsername"),
      tSysLog(FDB, "syslog", "IInfo"), tIC(FDB, "infoCampanha", "IIP"),
      tOrc(FDB, "Orcamento", "IStatusValData"), tAuxNFE(FDB, "NFE", "INumSeq"), tNCM(FDB, "NCM", "INCM"),
      tBRTrib(FDB, "BRTrib", "IID"), tTax(FDB, "tax", "I_tax_id"),
      tTaxItens(FDB, "tax_itens", "I_grupo_item"), tBrtrib_tipo(FDB, "BRTrib_Tipo", "I_brtrib_tipo"),
      tDF(FDB, "DadosFiscais", "IID"), tProdValidade(FDB, "ProdutoValidade", "IID"),
      _tProdValidade(FDB, "ProdutoValidade", "IID"), tInvItens(FDB, "InventarioItens", "IID"),
      tProdutoAux(FDB, "Produto", "IID"), tPref(FDB, "qelapp_pref", "IID"),
      tQelAppPref_(FDB, "qelapp_pref", "IID"), tTEF(FDB, "TEF_Tran", "IID"), tAuxTef(FDB, "TEF_Tran", "IID"),
      tTefCredenciadora(FDB, "TefCredenciadora", "IID"), tCategoriaCP(FDB, "CategoriaCP", "IID"),
      tSincrDocs(FDB, "SincrDocs", "IID") {
    criaCursores();
}

// The delegated constructor uses the session while aDB still owns it, and ownership moves to FDono
// only afterwards. FDono is declared before the cursors, so they are destroyed first and the
// session outlives them.
TDM::TDM(std::unique_ptr<qz::db::Database> aDB) : TDM(*aDB) {
    FDono = std::move(aDB);
}

TDM::~TDM() = default;

// A session that already has a schema keeps it, so a caller can bring its own.
qz::db::Database &TDM::preparaSchema(qz::db::Database &db) {
    if (!db.schema()) db.setSchema(&storeSchema());
    return db;
}

// Runs once, from the constructor, before any store cursor is opened. FCursores holds the
// addresses of members, and a cursor left out of this list is skipped by Open and Close.
void TDM::criaCursores() {
    FCursores = {&tTran,          &tAuxTran,     &tTranAux,    &tTran2,
                 &tbTran,         &tITran,       &tAuxITran,   &tMovEst,
                 &tAuxME,         &tMovEstTax,   &tCli,        &tAuxCli,
                 &tProduto,       &tCaixa,       &tDebito,     &tCred,
                 &tCredito,       &tEspecie,     &tPagEsp,     &tRecebiveis,
                 &tProdFor,       &tXMLCompra,   &tNFConfig,   &tNFE,
                 &tNumNFe,        &tInut,        &tPular,      &tCP,
                 &tTiluza,        &tDoc,         &tConfig,     &tTipoTran,
                 &tUsuario,       &tSysLog,      &tIC,         &tOrc,
                 &tAuxNFE,        &tNCM,         &tBRTrib,     &tTax,
                 &tTaxItens,      &tBrtrib_tipo, &tDF,         &tProdValidade,
                 &_tProdValidade, &tInvItens,    &tProdutoAux, &tPref,
                 &tQelAppPref_,   &tTEF,         &tAuxTef,     &tTefCredenciadora,
                 &tCategoriaCP,   &tSincrDocs};

    using qz::db::FieldType;
    FVersaoCurta = VersaoCurtaPrograma();
    mtDeb.addField(QStringLiteral("Data"), FieldType::DateTime);
    mtDeb.addField(QStringLiteral("Valor"), FieldType::Money);
    mtDeb.addField(QStringLiteral("ID"), FieldType::UInt32);
    mtDeb.addField(QStringLiteral("Tipo"), FieldType::UInt8);
    mtDeb.setIndexFields(QStringLiteral("Tipo;ID"));
    mtDeb.open();
    tTran.addCalcField(QStringLiteral("Debito"), FieldType::Money);
    tTran.onCalcFields = [this](Table &t) { tTranCalcFields(t); };
    tITran.addCalcField(QStringLiteral("Debito"), FieldType::Money);
    tITran.onCalcFields = [this](Table &t) { tITranCalcFields(t); };
    tAuxITran.addCalcField(QStringLiteral("Debito"), FieldType::Money);
    tAuxITran.onCalcFields = [this](Table &t) { tAuxITranCalcFields(t); };
    // Both stock cursors carry the chain's factor and balance; the two net price columns that
    // follow belong to tMovEst alone, which is why each has a handler of its own.
    for (Table *t : {&tMovEst, &tAuxME}) {
        t->addCalcField(QStringLiteral("Fator"), FieldType::Int32);
        t->addCalcField(QStringLiteral("SaldoPost"), FieldType::Double);
    }
    tMovEst.addCalcField(QStringLiteral("UnitarioLiq"), FieldType::Money);
    tMovEst.addCalcField(QStringLiteral("ValorProdLiq"), FieldType::Money);
    tMovEst.onCalcFields = [this](Table &t) { tMovEstCalcFields(t); };
    tAuxME.onCalcFields = [this](Table &t) { tAuxMECalcFields(t); };
    tNFConfig.addCalcField(QStringLiteral("nfe_venda_norm"), FieldType::Bool);
    tNFConfig.addCalcField(QStringLiteral("calc_tiponfe"), FieldType::UInt8);
    tNFConfig.addCalcField(QStringLiteral("ESat"), FieldType::Bool);
    tNFConfig.onCalcFields = [this](Table &t) { tNFConfigCalcFields(t); };

    // A transaction is stamped with the terminal that posts it when it is stored; later edits (a cancel, a
    // repair) keep the terminal it was posted at.
    for (Table *t : {&tTran, &tAuxTran, &tTranAux, &tTran2, &tbTran})
        InstalaDerivados(*t, [this](Table &c) {
            // FMaq is read at each post, not when the handler is installed, so it may be set after
            // construction. While it is 0 the terminal is unknown and Maq is left untouched.
            if (FMaq != 0 && c.insertingStoredRow()) c.field(QStringLiteral("Maq")).setInt64(FMaq);
        });
    for (Table *t : {&tAuxITran, &tMovEst, &tAuxME})
        InstalaDerivados(*t);
    // Each item posted reads its product and the movements around it in the stock chain: these cursors fetch
    // what the chain, the derived columns and the commission and repair steps look at, not the wide rows.
    tAuxME.setReadFields(QStringLiteral(
        "NaoControlaEstoque;EstoqueAnt;Quant;CustoU;CustoT;Lucro;PermSemEstoque;VenDev;DescItem;DescRat;"
        "Total;Desconto;TotLiq;TotalFinal;tax_incluir;AjustaCusto;NaoAtualizaCusto;Comissao;ComissaoPerc;"
        "ComissaoLucro;Descr"));
    tProduto.setReadFields(
        QStringLiteral("Descricao;Unid;Codigo;NaoControlaEstoque;EstoquePend;EstoqueAtual;EstoqueTot;"
                       "CustoUnitario;Fornecedor;PodeAlterarPreco"));
    // Every posting looks up the open session for its number and its receivables for its UID, not for its
    // whole statement.
    tCaixa.setReadFields(QStringLiteral("Usuario;Auto;UID;Fechamento"));
    // The fiscal settings row is read again for every sale, for its switches alone.
    tNFConfig.setReadFields(QStringLiteral(
        "EmitirNFCe;EmitirNFE;nfe_venda;Tipo;tipodoc_padrao;tpAmb;tpAmbNFE;End_UF;DataImpIBPT;ImpIBPT"));
    // The switch is tested inside the handler on each post, so THandlersFidDesligados takes effect
    // without reinstalling anything, and the derived columns are installed separately from it.
    InstalaDerivados(tITran, [this](Table &t) {
        if (FHandlersFid) tITranBeforePost(t);
    });
    tITran.beforeDelete = [this](Table &t) {
        if (FHandlersFid) tITranBeforeDelete(t);
    };
    for (Table *t : {&tCli, &tAuxCli})
        t->beforePost = [this](Table &c) {
            if (FHandlersFid) tCliBeforePost(c);
        };
}

// Builds the cursor on the first call and returns the same one afterwards.
qz::db::Table &TDM::cadeiaEsp() {
    if (!FCadeiaEsp) {
        auto t =
            std::make_unique<Table>(FDB, QStringLiteral("Tran"), QStringLiteral("IMovVlrPagPendCxFCxDH"));
        // No terminal stamp is passed here, unlike for the other Tran cursors: that stamp acts
        // only on inserted rows, and this cursor serves to rewrite stored ones.
        InstalaDerivados(*t);
        // The chain text and its flag, and what the derived columns are made from, so that a re-chained row
        // is written without reading it whole.
        t->setReadFields(QStringLiteral(
            "PagEspValor;Cancelado;UpdID;Total;Desconto;TotLiq;TotalFinal;Frete;OutDesp;tax_incluir;Tipo;"
            "MovValor;PagPend;FechamentoCX;Vq;VenDev;ValorCC;SaldoCC;SaldoAntCC;Credito;CreditoUsado;"
            "OpDevValor;Pago"));
        // tTran2 stands for the whole module here: if it is open, Open has already gone through
        // the list and this late cursor must be opened now; otherwise the next Open does it.
        if (tTran2.isOpen()) t->open();
        // From here on Open and Close cover this cursor too. The raw pointer stays valid after the
        // move below, because moving a unique_ptr does not move the object.
        FCursores.push_back(t.get());
        FCadeiaEsp = std::move(t);
    }
    return *FCadeiaEsp;
}

// The database update runs before the first cursor opens, so the cursors meet the tables as it
// leaves them.
void TDM::Open(bool aChecaFmtTabs) {
    if (aChecaFmtTabs && FBuildEvolveDB) FBuildEvolveDB();
    for (Table *t : FCursores)
        t->open();
}

void TDM::Close() {
    for (Table *t : FCursores)
        t->close();
}

// Several cursors share a table, so names are gathered once each, ignoring case: tTran, tAuxTran
// and tITran give "Tran" and "ITran". Names in aOutras already present are dropped as well.
bool TDM::InitTran(std::initializer_list<Table *> aTables, bool aWith, const QStringList &aOutras) {
    QStringList nomes;
    for (const Table *t : aTables)
        if (!nomes.contains(t->def().name(), Qt::CaseInsensitive)) nomes << t->def().name();
    for (const QString &n : aOutras)
        if (!nomes.contains(n, Qt::CaseInsensitive)) nomes << n;
    return InitTran(nomes, aWith);
}

bool TDM::InitTran(const QStringList &aTables, bool aWith) {
    // Returning before anything is reset matters: the notes and table names gathered so far belong
    // to the outer transaction and must survive a nested call.
    if (FDB.inTransaction()) return false;
    // Without aWith no table is named for locking, yet aTables is still kept below, so its tables
    // are announced after the commit either way.
    if (!qz::db::Transaction::start(FDB, aWith ? aTables : QStringList(), FRetry)) return false;
    FidControl.Clear();
    FNotas.clear(); // notes of a transaction whose end this module did not see
    FTabelasTran = aTables;
    return true;
}

// The commit comes first, so nothing is announced before the data is stored. If it raises,
// AposCommit is not reached and the notes stay queued until a rollback or the next InitTran clears
// them.
void TDM::CommitTran() {
    if (!FDB.inTransaction()) return;
    FDB.commit();
    AposCommit();
}

// The clean-up runs even when no transaction is active, which drops leftovers of one that has
// already ended.
void TDM::RollbackTran() {
    if (FDB.inTransaction()) FDB.rollback();
    AposRollback();
}

void TDM::AposCommit() {
    // The queue is moved out before sending, so a note queued during a send goes into a fresh list
    // and does not disturb the loop below.
    std::vector<std::unique_ptr<TNotifTran>> notas = std::move(FNotas);
    FNotas.clear();
    for (auto &n : notas)
        EnviaNotifTran(std::move(n));
    // The exchange empties FTabelasTran in the same step, so these tables are not announced again
    // by a later commit.
    EnviaTabelasAlteradas(std::exchange(FTabelasTran, {}));
    FidControl.DisparaTimer();
}

void TDM::AposRollback() {
    FNotas.clear();
    FTabelasTran.clear();
    FidControl.DescartaPremios();
}

// Queued notes keep the order of the calls and are not merged: two calls with the same UID inside
// a transaction send two notes.
void TDM::NotificaHost(std::uint8_t aTipo, const qz::Guid &aUID) {
    auto nota = std::make_unique<TNotifTran>();
    nota->Tipo = aTipo;
    nota->UID = aUID;
    if (FDB.inTransaction())
        FNotas.push_back(std::move(nota));
    else
        EnviaNotifTran(std::move(nota));
}

void TDM::ExecQuery(const QString &aQuery, const TParamsSQL &aParams) {
    qz::db::Query q(FDB, aQuery);
    q.setTimeout(300000);
    for (const auto &[nome, valor] : aParams)
        q.setParam(nome, valor);
    q.exec();
}

// An error from ExecQuery ends up in the log and as false, so a caller that needs the statement to
// have run must test the result. The log gets the text with its placeholders, not the bound
// values.
bool TDM::ExecuteSQL(const QString &TextoSQL, const TParamsSQL &aParams) {
    LogDebugObj(this, QStringLiteral("ExecuteSQL:") + TextoSQL);
    try {
        ExecQuery(TextoSQL, aParams);
        LogDebugObj(this, QStringLiteral("Sucesso ExecuteSQL:") + TextoSQL);
        return true;
    } catch (const std::exception &e) {
        LogDebugObj(this, QStringLiteral("Erro ExecuteSQL:") + QString::fromUtf8(e.what()));
        return false;
    }
}

// The key {true} only makes sense on the IAberto index, so that index is restored if other code
// switched it. The refresh comes before the search so that it does not rely on rows read earlier.
// On success tCaixa stays on the open session, where the callers read their fields.
bool TDM::localizaCaixaAberto() {
    if (tCaixa.indexName() != kIAberto) tCaixa.setIndex(kIAberto);
    tCaixa.refresh();
    return tCaixa.findKey({true});
}

std::int32_t TDM::NumCaixaAberto() {
    return localizaCaixaAberto() ? tCaixa.field(QStringLiteral("ID")).asInt() : 0;
}

QString TDM::FuncCaixaAberto() {
    return localizaCaixaAberto() ? tCaixa.field(QStringLiteral("Usuario")).asString() : QString();
}

bool TDM::CaixaAuto() {
    return localizaCaixaAberto() && tCaixa.field(QStringLiteral("Auto")).asBool();
}

// Not the opposite of CaixaAuto: with no open session both return false.
bool TDM::CaixaAbertoNaoAuto() {
    return localizaCaixaAberto() && !tCaixa.field(QStringLiteral("Auto")).asBool();
}

// Reads the first NFCONFIG row afresh on each call; the eof test comes first so that no field is
// read when the table is empty. The fields asked for are in the list criaCursores passes to
// setReadFields, and a new switch belongs there too.
bool TDM::leNFConfig(const char *campo) {
    tNFConfig.refresh();
    tNFConfig.first();
    return !tNFConfig.eof() && tNFConfig.field(QString::fromLatin1(campo)).asBool();
}

bool TDM::NFCeAtivo() {
    return leNFConfig("EmitirNFCe");
}

bool TDM::NFeAtivo() {
    return leNFConfig("EmitirNFE");
}
