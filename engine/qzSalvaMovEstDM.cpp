// Posting a transaction (request 9394): header, items with their stock chain, payment lines, receivables,
// the cash chain per payment kind and the customer's debts, all in one table-locked database transaction.
#include <cmath>
#include <optional>
#include <vector>

#include <QCryptographicHash>
#include <QDateTime>

#include "base/qzDebugLog.h"
#include "engine/AuxiliaresDM.h"
#include "engine/DataHoraTran.h"
#include "engine/PostingReads.h"
#include "engine/TranDM.h"
#include "engine/TransferOutbox.h"
#include "engine/VendaOrcamento.h"
#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzSaldoEsp.h"
#include "objects/qzTransfLojas.h"
#include "platform/core/ByteStream.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

using dm::garanteIndice;
using qz::Currency;
using qz::Variant;

namespace {

const QString kIIDMovEst = QStringLiteral("IID");

// Open amounts below this leave no debt row.
const Currency kLimiteDebitoMovEst = Currency::fromString(QStringLiteral("0.009"));

bool existeUID(qz::db::Database &db, const qz::Guid &uid) {
    qz::db::Query q(db, QStringLiteral("SELECT ID FROM Tran WHERE UID = :uid"));
    q.setParam(QStringLiteral("uid"), Variant(uid.toString()));
    q.open();
    return !q.isEmpty();
}

void setTexto(qz::db::Table &t, const char *campo, const QString &v) {
    t.field(QString::fromLatin1(campo)).setString(v);
}
void setInt(qz::db::Table &t, const char *campo, std::int64_t v) {
    t.field(QString::fromLatin1(campo)).setInt64(v);
}
void setMoeda(qz::db::Table &t, const char *campo, Currency v) {
    t.field(QString::fromLatin1(campo)).setCurrency(v);
}
void setGuidOuNull(qz::db::Table &t, const QString &campo, const qz::Guid &g) {
    if (g.isEmpty())
        t.field(campo).setNull();
    else
        t.field(campo).setGuid(g);
}

// The value of a "name=value" line of a text; empty when absent.
QString valorLinha(const QString &texto, const QString &nome) {
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString l : linhas) {
        l = l.trimmed();
        if (l.startsWith(nome + QLatin1Char('='), Qt::CaseInsensitive))
            return l.mid(nome.size() + 1).trimmed();
    }
    return {};
}

bool tipoEmiteNF(int tipo) {
    return InfoTipoTran(std::uint8_t(tipo)).EmiteNFe;
}

// Whether the stored type asks for a fiscal document.
bool TipoTranGeraNF(const TqzMovEst &ME) {
    LogDebug(QStringLiteral("SalvaMovEstCusto - TipoTranGeraNF - ME.Extra: \r\n") + ME.Extra());
    if (tipoEmiteNF(ME.Tipo())) return true;
    return ME.Tipo() == ttCompra && ME.EmitirNFeCompra();
}

// A name built from data, reduced to what a folder name may safely hold.
QString nomePasta(const QString &nome) {
    QString r;
    for (const QChar c : nome)
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            r += c;
    return r.trimmed();
}

// The transfer file of a transfer out, for the receiving store to read: a row of the outbox, stored in the
// posting's own database transaction and written out after the commit.
void guardaTransf(qz::db::Database &db, const TqzMovEst &ME, bool temCli, const QString &cpf,
                  const QString &nome) {
    TqzTransfLojas transf;
    transf.CopyFromME(ME);
    if (temCli) {
        transf.SetDestCNPJ(cpf);
        transf.SetDestNome(TDM::TrocaCaracter(nome, true));
    }
    LogDebug(QStringLiteral("SalvaMovEstCustom - transf.DestNome: ") + transf.DestNome());
    const QString destino = nomePasta(transf.DestNome());
    const QString arquivo = QStringLiteral("transfLojas_%1_%2.json")
                                .arg(ME.ID())
                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmm")));
    QString texto = QString::fromUtf8(transf.ObjetoToJson());
    texto.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    qz::db::Query q(db, QStringLiteral("INSERT INTO TransferOutbox (Tran, Pasta, Arquivo, Conteudo, Escrito, "
                                       "IncluidoEm) VALUES (:tran, :pasta, :arquivo, :conteudo, :nao, :em)"));
    q.setParam(QStringLiteral("tran"), Variant(std::int64_t(ME.ID())));
    q.setParam(QStringLiteral("pasta"), Variant(destino));
    q.setParam(QStringLiteral("arquivo"), Variant(arquivo));
    q.setParam(QStringLiteral("conteudo"), Variant(texto));
    q.setParam(QStringLiteral("nao"), Variant(false));
    q.setParam(QStringLiteral("em"), Variant(qz::DateTime::now()));
    q.exec();
}

// The change handed back over the payment lines.
Currency trocoDasLinhas(const TqzPagEspecies &pe) {
    Currency troco;
    for (int i = 0; i < pe.Count(); ++i)
        troco += pe.GetItem(i)->peTroco;
    return troco;
}

// A digest of the request as it arrived, so that a resent edit is told from another one with the same UpdID.
QString marcaPedido(TqzMovEst &ME) {
    qz::MemoryStream s;
    ME.SalvaStream(s, false);
    return QString::fromLatin1(QCryptographicHash::hash(s.data(), QCryptographicHash::Sha256).toHex());
}

// The customer's credit that a stored transaction moves: a return kept as credit gives its value; a paid sale
// gives the change kept as credit and takes the credit it spent.
Currency efeitoCredito(std::int64_t tipo, std::int64_t opDev, Currency total, bool pagPend, Currency credito,
                       Currency creditoUsado) {
    if (tipo == ttDevolucao && opDev == 0) return total;
    if (tipo == ttVenda && !pagPend) return credito - creditoUsado;
    return {};
}

// A returned item's commission: the share of the returned quantity in the sold item's commission, negative.
// Without the sold item (or its quantity) the commission the item already carries stays.
Currency comissaoDevolvida(qz::db::Database &db, const TqzItemMovEst &IM) {
    qz::db::Query v(db, QStringLiteral("SELECT Quant, Comissao FROM MovEst WHERE ID = :id"));
    v.setParam(QStringLiteral("id"), Variant(std::int64_t(IM.imID_Ref)));
    v.open();
    // Quantities are double columns.
    if (v.isEmpty() || v.field(0).asDouble() == 0) return IM.imComissao;
    // Quantities are double columns: their decimals, one rounding, halves to even.
    return -v.field(1).asCurrency().scaled(qz::Decimal::fromDouble(IM.imQuant),
                                           qz::Decimal::fromDouble(v.field(0).asDouble()));
}

// A repeated send of a stored transaction leaves the caller where its first post did: the stored ID and
// UpdID, and per item (in list order, when the counts agree) the stored imID, imITran and imEstoqueAnt.
void respondeRepetida(qz::db::Database &db, TqzMovEst &ME, std::int64_t aID = 0) {
    qz::db::Query t(db, aID != 0 ? QStringLiteral("SELECT ID, UpdID FROM Tran WHERE ID = :id")
                                 : QStringLiteral("SELECT ID, UpdID FROM Tran WHERE UID = :uid"));
    if (aID != 0)
        t.setParam(QStringLiteral("id"), Variant(aID));
    else
        t.setParam(QStringLiteral("uid"), Variant(ME.NativeUID().toString()));
    t.open();
    if (t.isEmpty()) return;
    const std::int64_t id = t.field(0).asInt64();
    ME.SetID(std::int32_t(id));
    ME.SetNativeUpdID(t.field(1).isNull() ? qz::Guid() : t.field(1).asGuid());

    std::vector<TqzItemMovEst *> itens;
    for (int i = 0; i < ME.Itens().Count(); ++i)
        if (ME.Itens().GetItem(i)->_Operacao != opItemRemovido) itens.push_back(ME.Itens().GetItem(i));
    qz::db::Query m(db, QStringLiteral("SELECT ID, ITran, EstoqueAnt FROM MovEst WHERE Tran = :id "
                                       "ORDER BY Item, ID"));
    m.setParam(QStringLiteral("id"), Variant(id));
    m.open();
    std::vector<TqzItemMovEst *>::size_type n = 0;
    for (m.first(); !m.eof(); m.next())
        ++n;
    if (n != itens.size()) return;
    n = 0;
    for (m.first(); !m.eof(); m.next()) {
        TqzItemMovEst &im = *itens[n++];
        im.imID = std::int32_t(m.field(0).asInt64());
        im.imITran = std::int32_t(m.field(1).asInt64());
        // Stock balances are double columns.
        im.imEstoqueAnt = m.field(2).asDouble();
    }
}

// A cost adjustment is where a product's cost changes: its row takes the new cost with the movement, in the
// same transaction, so that a refused or failed adjustment leaves the old one.
void custoDoAjuste(qz::db::Table &tProduto, const TqzItemMovEst &IM) {
    if (IM.imTipoTran != ttAjusteCusto) return;
    garanteIndice(tProduto, kIIDMovEst);
    if (!tProduto.findKey({Variant(std::int64_t(IM.imProduto))})) return;
    tProduto.edit();
    setMoeda(tProduto, "CustoUnitario", IM.imCustoU);
    tProduto.post();
}

// 3 when the stored item row q (Tran, ITran first) belongs to another transaction than aTran, or its item
// line is not the one the request names; 0 otherwise.
std::int32_t itemDeOutraTran(qz::db::Query &q, const TqzItemMovEst &IM, std::int32_t aTran) {
    const std::int64_t tran = q.field(QStringLiteral("Tran")).asInt64();
    const std::int64_t iTran = q.field(QStringLiteral("ITran")).asInt64();
    if (tran == aTran && (IM.imITran == 0 || iTran == IM.imITran)) return 0;
    WriteDebugLog(QStringLiteral("TDM.SalvaMovEstCustom - item %1/%2 não é da Tran %3 (é da %4/%5)")
                      .arg(IM.imID)
                      .arg(IM.imITran)
                      .arg(aTran)
                      .arg(tran)
                      .arg(iTran),
                  true);
    return 3;
}

// Checked for every item of every sale: a statement the session keeps prepared, not a query built per check.
bool existeLinha(qz::db::Database &db, const QString &sql, const std::vector<QVariant> &valores) {
    const qz::db::StatementRun run(db.statement(sql), valores);
    return run->next();
}

// A request that no screen builds is refused before anything is written: 1 for an unknown type, or a
// quantity that is not a number, or negative on a type whose items move stock (the type gives the
// direction); 3 for a new item of a product, or a payment line of a kind, that the store does not have.
std::int32_t recusaEntrada(qz::db::Database &db, qz::engine::PostingReads &leituras, const TqzMovEst &ME,
                           bool novo) {
    const auto recusa = [&](std::int32_t codigo, const QString &motivo) {
        WriteDebugLog(QStringLiteral("TDM.SalvaMovEstCustom - recusada (%1): ").arg(codigo) + motivo, true);
        return codigo;
    };
    if (ME.Tipo() < 0 || ME.Tipo() > 255 || TipoTranStr(std::uint8_t(ME.Tipo())).isEmpty())
        return recusa(1, QStringLiteral("tipo de transação desconhecido %1").arg(ME.Tipo()));
    const bool movimenta = TipoTranEstoque(std::uint8_t(ME.Tipo()));
    const TqzItensMovEst &itens = ME.Itens();
    // The products checked here and priced by the commission pass, read together.
    const bool comissao = ME.Tipo() == ttVenda || ME.Tipo() == ttDevolucao;
    std::vector<std::uint32_t> produtos;
    for (int i = 0; i < itens.Count(); ++i) {
        const TqzItemMovEst &im = *itens.GetItem(i);
        if (novo || im._Operacao == opItemNovo || (comissao && im._Operacao != opItemRemovido))
            produtos.push_back(im.imProduto);
    }
    leituras.readProducts(produtos);
    for (int i = 0; i < itens.Count(); ++i) {
        const TqzItemMovEst &im = *itens.GetItem(i);
        if (!novo && im._Operacao != opItemNovo && im._Operacao != opItemAlterado) continue;
        if (!std::isfinite(im.imQuant) || (movimenta && im.imQuant < 0))
            return recusa(1, QStringLiteral("quantidade inválida %1 no item %2").arg(im.imQuant).arg(i + 1));
        if ((novo || im._Operacao == opItemNovo) && !leituras.product(im.imProduto))
            return recusa(3, QStringLiteral("produto %1 não encontrado").arg(im.imProduto));
    }
    const TqzPagEspecies &pe = ME.PagEsp();
    for (int i = 0; i < pe.Count(); ++i) {
        const TqzPagEspecie &l = *pe.GetItem(i);
        if (leituras.kind(l.peEspecie)) continue;
        const QVariant especie(qlonglong(l.peEspecie));
        // A stored line keeps a kind that was removed after it was paid.
        if (!novo && l.peID != 0 &&
            existeLinha(
                db, QStringLiteral("SELECT ID FROM PagEspecies WHERE ID = ? AND Tran = ? AND Especie = ?"),
                {QVariant(qlonglong(l.peID)), QVariant(qlonglong(ME.ID())), especie}))
            continue;
        return recusa(3, QStringLiteral("espécie de pagamento %1 não encontrada").arg(l.peEspecie));
    }
    return 0;
}

} // namespace

std::int32_t TDM::SalvaMovEst(TqzMovEst &ME, bool aIgnoraCaixa) {
    return SalvaMovEstCustom(ME, aIgnoraCaixa);
}

bool TDM::PodeAlterarTran(std::int32_t aID) {
    LogDebug(QStringLiteral("PodeAlterarTran 1"));
    qz::db::Query t(FDB, QStringLiteral("SELECT Tipo, Cancelado, UID FROM Tran WHERE ID = :id"));
    t.setParam(QStringLiteral("id"), Variant(std::int64_t(aID)));
    t.open();
    if (t.isEmpty() || t.field(1).asBool()) return false;
    const int tipo = int(t.field(0).asInt64());
    LogDebug(QStringLiteral("PodeAlterarTran 2"));
    const bool contaCorrente = ConfigGlobal().DebitoCCAtivo();
    if (contaCorrente && InfoTipoTran(std::uint8_t(tipo)).SemItensCC) return true;
    LogDebug(QStringLiteral("PodeAlterarTran 3"));
    if (tipo == ttVenda && !t.field(2).isNull()) {
        qz::db::Query d(FDB, QStringLiteral("SELECT ID FROM Tran WHERE UID_ref = :uid AND Tipo = 18 AND "
                                            "(Cancelado IS NULL OR Cancelado = :nao)"));
        d.setParam(QStringLiteral("uid"), Variant(t.field(2).asString()));
        d.setParam(QStringLiteral("nao"), false);
        d.open();
        if (!d.isEmpty()) return false;
    }
    LogDebug(QStringLiteral("PodeAlterarTran 4"));
    if (!contaCorrente) {
        // A later, live line on one of this transaction's items (a debt payment of it, say) fixes it.
        qz::db::Query l(FDB,
                        QStringLiteral("SELECT b.ID FROM ITran a JOIN ITran b ON b.TipoItem = a.TipoItem "
                                       "AND b.ItemID = a.ItemID AND b.Tran > a.Tran "
                                       "WHERE a.Tran = :id AND (b.Cancelado IS NULL OR b.Cancelado = :nao)"));
        l.setParam(QStringLiteral("id"), Variant(std::int64_t(aID)));
        l.setParam(QStringLiteral("nao"), false);
        l.open();
        if (!l.isEmpty()) return false;
        LogDebug(QStringLiteral("PodeAlterarTran 5"));
        qz::db::Query f(FDB, QStringLiteral("SELECT ID FROM ITran WHERE TipoItem = 6 AND ItemID = :id AND "
                                            "Tran > :id AND (Cancelado IS NULL OR Cancelado = :nao)"));
        f.setParam(QStringLiteral("id"), Variant(std::int64_t(aID)));
        f.setParam(QStringLiteral("nao"), false);
        f.open();
        if (!f.isEmpty()) return false;
    }
    LogDebug(QStringLiteral("PodeAlterarTran 8"));
    return true;
}

namespace {

// SalvaMovEstCustom's steps, each a method, in the order they write; a step that ends the posting gives the
// answer's code (0: answered already, nothing more to store).
class TGravaMovEst {
public:
    TGravaMovEst(TDM &aDM, TqzMovEst &aME, bool aIgnoraCaixa)
        : FDM(aDM), ME(aME), ignoraCaixa(aIgnoraCaixa), leiturasAntes(aDM.FLeiturasPost) {}
    ~TGravaMovEst() { FDM.FLeiturasPost = leiturasAntes; }
    TGravaMovEst(const TGravaMovEst &) = delete;
    TGravaMovEst &operator=(const TGravaMovEst &) = delete;
    std::int32_t Grava();

private:
    std::optional<std::int32_t> Prepara();
    void IniciaTransacao();
    std::optional<std::int32_t> Confere();
    std::optional<std::int32_t> GravaCliente();
    std::optional<std::int32_t> AcertaCaixaEItens();
    std::optional<qz::DateTime> momentoGuardado();
    std::optional<std::int32_t> AbreCabecalho();
    void PreencheCabecalho();
    void GravaXMLCompra();
    void GravaDebitoFrete();
    void GravaPagamentos();
    std::optional<std::int32_t> GravaItens();
    void FechaCabecalho();
    void AtualizaDebitosClientes();
    void MarcaDocumentoFiscal();
    void AtualizaContaCorrente();
    void Conclui();

    TDM &FDM;
    TqzMovEst &ME;
    const bool ignoraCaixa;
    qz::DateTime agora;
    bool novo = false;
    bool uidDoPedido = false; // a new transaction's UID came with the request
    QString marca;            // the request's digest, by which a resent edit is known
    qz::Guid updPedido;       // the UpdID the edit was sent with
    std::int32_t cash = 0;    // the open cash session (0: none)
    bool temCli = false;      // the customer is a stored one
    QString nomeCli, cpfCli;
    TqzMovEst antes; // the stored version of an edit
    // Where the stored version stood in its session's cash chain and its customer's account.
    struct {
        bool naCadeia = false;
        std::uint32_t caixa = 0;
        qz::DateTime dataHora;
    } posAntes;
    std::int64_t tranID = 0;
    std::optional<TDM::TSaldoEspNova> saldoNovo; // a new row's cash chain entry, stored with it
    // The products and kinds the request names; the products from the existence check to the commission
    // pass, which write none.
    std::optional<qz::engine::PostingReads> leituras;
    qz::engine::PostingReads *const leiturasAntes;
    std::optional<TTranDM> tr; // last, so that its rollback runs first when the posting ends early
};

std::int32_t TGravaMovEst::Grava() {
    if (auto r = Prepara()) return *r;
    IniciaTransacao();
    if (auto r = Confere()) return *r;
    if (auto r = GravaCliente()) return *r;
    if (auto r = AcertaCaixaEItens()) return *r;
    if (auto r = AbreCabecalho()) return *r;
    PreencheCabecalho();
    GravaXMLCompra();
    GravaDebitoFrete();
    GravaPagamentos();
    if (auto r = GravaItens()) return *r;
    FechaCabecalho();
    if (novo && !ME.Orcamento().isEmpty())
        VendaOrcamento::MarcaVendido(FDM.DB(), ME.Orcamento(), tranID, agora);
    AtualizaDebitosClientes();
    if (tr->Iniciou() && !FDM.FidControl.CanCommit(false)) return 56;
    MarcaDocumentoFiscal();
    AtualizaContaCorrente();
    Conclui();
    return 0;
}

std::optional<std::int32_t> TGravaMovEst::Prepara() {
    agora = qz::DateTime::now();
    SetDataHoraTran(agora);
    FDM.FslTran.clear();
    if (DebugLigado()) LogDebug(QStringLiteral("TDM.SalvaMovEstCustom - UID: ") + ME.UID());
    novo = ME.Operacao() == 1;
    marca = novo ? QString() : marcaPedido(ME);
    updPedido = ME.NativeUpdID();
    if (novo) {
        LogDebug(QStringLiteral("TDM.SalvaMovEstCustom: 1"));
        uidDoPedido = !ME.NativeUID().isEmpty();
        if (!uidDoPedido) ME.CriaUID();
    }
    return std::nullopt;
}

void TGravaMovEst::IniciaTransacao() {
    LogDebug(QStringLiteral("TDM.SalvaMovEstCustom: 2"));
    // Caixa is only read, but locked so that no close lands between the open-register check and the post.
    tr.emplace(FDM,
               std::initializer_list<qz::db::Table *>{&FDM.tTran, &FDM.tITran, &FDM.tMovEst, &FDM.tMovEstTax,
                                                      &FDM.tCli, &FDM.tProduto, &FDM.tCaixa, &FDM.tDebito,
                                                      &FDM.tPagEsp, &FDM.tRecebiveis, &FDM.tProdFor,
                                                      &FDM.tXMLCompra, &FDM.tOrc},
               true, QStringList{QStringLiteral("TransferOutbox")});
    tr->AdiaEscritas();
    if (novo && tr->Iniciou()) {
        // The keys of the new rows, taken at once, so that their inserts read nothing back. A kit or a
        // skipped item may use more (those inserts read their key) or fewer (a gap, as a rolled-back insert
        // leaves).
        int itens = 0;
        for (int i = 0; i < ME.Itens().Count(); ++i)
            if (ME.Itens().GetItem(i)->_Operacao != opItemRemovido) ++itens;
        const int pagamentos = ME.PagEsp().Count();
        FDM.DB().reserveKeys({{QStringLiteral("Tran"), 1},
                              {QStringLiteral("MovEst"), itens},
                              {QStringLiteral("ITran"), itens},
                              {QStringLiteral("PagEspecies"), pagamentos},
                              {QStringLiteral("Recebiveis"), pagamentos}});
    }
    for (qz::db::Table *t :
         {&FDM.tTran2, &FDM.tAuxTran, &FDM.tTranAux, &FDM.tAuxME, &FDM.tAuxITran, &FDM.tAuxCli})
        tr->Observa(*t);
}

std::optional<std::int32_t> TGravaMovEst::Confere() {
    // A new transaction sent again after its answer was lost is answered as the first post was. Checked
    // under the locks, so that two sends at once store it once; a UID made here is new to the store.
    if (novo && uidDoPedido && existeUID(FDM.DB(), ME.NativeUID())) {
        WriteDebugLog(QStringLiteral("TDM.SalvaMovEstCustom - ERRO DUPLICIDADE - Tran: ") + ME.UID(), true);
        respondeRepetida(FDM.DB(), ME);
        return 0;
    }
    FDM.FLeiturasPost = &leituras.emplace(FDM.DB());
    if (const std::int32_t r = recusaEntrada(FDM.DB(), *leituras, ME, novo)) return r;
    if (novo && !ME.Orcamento().isEmpty())
        if (const std::int32_t r = VendaOrcamento::Confere(FDM.DB(), ME.Orcamento())) return r;

    cash = FDM.NumCaixaAberto();
    if (cash == 0 && !ignoraCaixa && !ME.PodeSalvarSemCaixa() && !ME.PagPend()) return 26;
    return std::nullopt;
}

std::optional<std::int32_t> TGravaMovEst::GravaCliente() {
    // The customer's credit moves by what the transaction gives or spends; a change moves only what differs
    // from what the stored version moved.
    const Currency credNovo = efeitoCredito(ME.Tipo(), ME.OpDevValor(), ME.TotalBruto(), ME.PagPend(),
                                            ME.PagEsp().Credito(), ME.PagEsp().CreditoUsado());
    Currency credAntes;
    std::int64_t cliAntes = 0;
    if (!novo) {
        qz::db::Query q(FDM.DB(),
                        QStringLiteral("SELECT Tipo, OpDevValor, Total, Cliente, Cancelado, PagPend, "
                                       "Credito, CreditoUsado FROM Tran WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), Variant(std::int64_t(ME.ID())));
        q.open();
        if (!q.isEmpty() && !q.field(4).asBool()) {
            credAntes = efeitoCredito(q.field(0).asInt64(), q.field(1).asInt64(), q.field(2).asCurrency(),
                                      q.field(5).asBool(), q.field(6).asCurrency(), q.field(7).asCurrency());
            cliAntes = q.field(3).asInt64();
        }
    }

    // Customer: last visit and the credit.
    garanteIndice(FDM.tCli, kIIDMovEst);
    FDM.tCli.refresh();
    const bool mesmoCli = cliAntes == ME.Cliente();
    if (!credAntes.isZero() && !mesmoCli && FDM.tCli.findKey({Variant(cliAntes)})) {
        FDM.tCli.edit();
        setMoeda(FDM.tCli, "ValorCred", FDM.tCli.field(QStringLiteral("ValorCred")).asCurrency() - credAntes);
        FDM.tCli.post();
    }
    temCli = ME.Cliente() != 0 && FDM.tCli.findKey({Variant(std::int64_t(ME.Cliente()))});
    // Credit spent or kept in a sale belongs to a customer of the store.
    if (!temCli && ME.Tipo() == ttVenda &&
        (!ME.PagEsp().Credito().isZero() || !ME.PagEsp().CreditoUsado().isZero())) {
        WriteDebugLog(QStringLiteral("TDM.SalvaMovEstCustom - crédito sem cliente %1").arg(ME.Cliente()),
                      true);
        return 3;
    }
    nomeCli = temCli ? FDM.tCli.field(QStringLiteral("Nome")).asString() : QString();
    cpfCli = temCli ? FDM.tCli.field(QStringLiteral("Cpf")).asString() : QString();
    if (temCli) {
        FDM.tCli.edit();
        FDM.tCli.field(QStringLiteral("UltVisita")).setDateTime(agora);
        const Currency cred = mesmoCli ? credNovo - credAntes : credNovo;
        if (!cred.isZero()) {
            const Currency valorCred = FDM.tCli.field(QStringLiteral("ValorCred")).asCurrency() + cred;
            // Credit spent beyond what the customer has is refused; a balance already below 0 is left alone.
            if (cred < Currency() && valorCred < Currency() && !ConfigGlobal().DebitoCCAtivo()) return 11;
            setMoeda(FDM.tCli, "ValorCred", valorCred);
        }
        FDM.tCli.post();
    }
    return std::nullopt;
}

// The moment of the stored row an edit changes, unless it is an order still waiting for its payment.
std::optional<qz::DateTime> TGravaMovEst::momentoGuardado() {
    qz::db::Query q(FDM.DB(), QStringLiteral("SELECT DataHora, PagPend FROM Tran WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), qz::Variant(std::int64_t(ME.ID())));
    q.open();
    if (q.isEmpty() || q.field(0).isNull() || q.field(1).asBool()) return std::nullopt;
    const qz::DateTime d = q.field(0).asDateTime();
    return d.isZero() ? std::nullopt : std::optional<qz::DateTime>(d);
}

std::optional<std::int32_t> TGravaMovEst::AcertaCaixaEItens() {
    ME.SalvaDescPago();
    ME.RateioItensCombo();

    TqzItensMovEst &itens = ME.Itens();
    if (ME.Tipo() == ttVenda || ME.Tipo() == ttDevolucao) {
        if (ME.PagPend()) {
            ME.SetCaixa(0);
            ME.SetCaixaPag(0);
            ME.SetDataHora(qz::DateTime());
        } else {
            // A paying session other than the open one is closed (or never was): its chain stays as closed.
            if (!ignoraCaixa && ME.CaixaPag() != 0 && std::int64_t(ME.CaixaPag()) != cash) {
                WriteDebugLog(QStringLiteral("TDM.SalvaMovEstCustom - caixa %1 não está aberto (aberto: %2)")
                                  .arg(ME.CaixaPag())
                                  .arg(cash),
                              true);
                return 35;
            }
            if (ME.CaixaPag() == 0) ME.SetCaixaPag(cash);
            ME.SetCaixa(ME.CaixaPag());
            if (ME.DataHora().isZero()) {
                // An edit without a moment keeps the stored one; only a new sale or a paid order takes now,
                // or the product's chain would be rebuilt from the wrong place.
                ME.SetDataHora(novo ? DataHoraTran() : momentoGuardado().value_or(DataHoraTran()));
                for (int i = 0; i < itens.Count(); ++i) {
                    itens.GetItem(i)->imDataHora = ME.DataHora();
                    itens.GetItem(i)->imCaixa = ME.Caixa();
                }
            }
        }
        for (int i = 0; i < itens.Count(); ++i) {
            TqzItemMovEst &im = *itens.GetItem(i);
            if (im._Operacao == opItemRemovido) continue;
            if (ME.Tipo() == ttVenda) {
                FDM.LoadComissaoProd(im);
            } else {
                FDM.LoadComissaoDev(im);
                // The header's total and a changed row carry the returned share, as a new row does.
                if (im.imID_Ref != 0) im.imComissao = comissaoDevolvida(FDM.DB(), im);
            }
        }
    }
    leituras->forgetProducts();
    return std::nullopt;
}

std::optional<std::int32_t> TGravaMovEst::AbreCabecalho() {
    TqzItensMovEst &itens = ME.Itens();
    // The header row.
    garanteIndice(FDM.tTran2, kIIDMovEst);
    FDM.tTran2.refresh();
    if (novo) {
        ME.SetCaixa((ignoraCaixa || ME.PagPend()) ? 0 : cash);
        if (!ME.PagPend()) ME.SetDataHora(DataHoraTran());
        ME.SalvaTipoTran();
        for (int i = 0; i < itens.Count(); ++i) {
            itens.GetItem(i)->_Operacao = opItemNovo;
            itens.GetItem(i)->imTipoTran = std::uint8_t(ME.Tipo());
        }
        FDM.tTran2.insert();
        FDM.tTran2.field(QStringLiteral("IncluidoEm")).setDateTime(DataHoraTran());
        FDM.tTran2.field(QStringLiteral("StatusNFE")).setInt(0);
    } else {
        if (!FDM.tTran2.findKey({Variant(std::int64_t(ME.ID()))})) return 3;
        // An edit reaches only a stored transaction of its own kind.
        if (FDM.tTran2.field(QStringLiteral("Tipo")).asInt64() != ME.Tipo()) {
            WriteDebugLog(QStringLiteral("TDM.SalvaMovEstCustom - Tran %1 é do tipo %2, não %3")
                              .arg(ME.ID())
                              .arg(FDM.tTran2.field(QStringLiteral("Tipo")).asInt64())
                              .arg(ME.Tipo()),
                          true);
            return 3;
        }
        // The same request sent again after its answer was lost: the UpdID it was sent with and its digest
        // are the stored row's last edit. It is answered as the first call was, and nothing changes.
        const qz::db::Field ant = FDM.tTran2.field(QStringLiteral("UpdIDAnt"));
        if (!updPedido.isEmpty() && !ant.isNull() && ant.asGuid() == updPedido &&
            FDM.tTran2.field(QStringLiteral("UpdMarca")).asString() == marca) {
            WriteDebugLog(
                QStringLiteral("TDM.SalvaMovEstCustom - alteração repetida - Tran: %1").arg(ME.ID()), true);
            respondeRepetida(FDM.DB(), ME, ME.ID());
            return 0;
        }
        if (!FDM.PodeAlterarTran(ME.ID())) return 39;
        // Restored after FDM.PodeAlterarTran's reads.
        if (!FDM.tTran2.findKey({Variant(std::int64_t(ME.ID()))})) return 3;
        const QString updRow = FDM.tTran2.field(QStringLiteral("UpdID")).asString();
        if (ME.UpdID().compare(updRow, Qt::CaseInsensitive) != 0) {
            LogDebug(QStringLiteral("SalvaMovEstCustom - ME.UpdID: ") + ME.UpdID() +
                     QStringLiteral(" - tTranUpdID.Value: ") + updRow);
            return 69;
        }
        // The stored version whole: its credit used and its items' tax count in its open amounts.
        antes.LeDataset(FDM.tTran2);
        antes.SetID(ME.ID());
        FDM.LoadPagEsp(ME.ID(), antes.PagEsp());
        FDM.LoadIMEs(antes);
        const std::int64_t caixaRow = FDM.tTran2.field(QStringLiteral("Caixa")).asInt64();
        if (caixaRow != 0 && caixaRow != cash && ME.CaixaPag() != cash) return 35;
        posAntes.naCadeia = FDM.tTran2.field(QStringLiteral("MovValor")).asBool() &&
                            !FDM.tTran2.field(QStringLiteral("PagPend")).asBool();
        posAntes.caixa = std::uint32_t(FDM.tTran2.field(QStringLiteral("CaixaPag")).asInt64());
        posAntes.dataHora = FDM.tTran2.field(QStringLiteral("DataHora")).isNull()
                                ? qz::DateTime()
                                : FDM.tTran2.field(QStringLiteral("DataHora")).asDateTime();
        FDM.tTran2.edit();
    }
    return std::nullopt;
}

void TGravaMovEst::PreencheCabecalho() {
    TqzItensMovEst &itens = ME.Itens();
    qz::db::Table &t = FDM.tTran2;
    if (ME.PagPend() || ME.DataHora().isZero())
        t.field(QStringLiteral("DataHora")).setNull();
    else
        t.field(QStringLiteral("DataHora")).setDateTime(ME.DataHora());
    if (!ME.NativeUID().isEmpty()) t.field(QStringLiteral("UID")).setGuid(ME.NativeUID());
    t.field(QStringLiteral("PagFunc")).setString(ME.PagFunc());
    t.field(QStringLiteral("PagPend")).setBool(ME.PagPend());
    t.field(QStringLiteral("Cliente")).setInt64(ME.Cliente());
    if (ME.Vq()) {
        t.field(QStringLiteral("Vq")).setBool(true);
        t.field(QStringLiteral("StatusVq")).setInt64(ME.StatusVq());
        if (!ME.Vq_UID().isEmpty()) t.field(QStringLiteral("Vq_UID")).setGuid(qz::Guid::parse(ME.Vq_UID()));
    } else if (t.field(QStringLiteral("Vq")).asBool()) {
        // The terminal took the link back (never made, or paid otherwise): the sale no longer waits for it.
        t.field(QStringLiteral("Vq")).setBool(false);
        t.field(QStringLiteral("StatusVq")).setInt64(ME.StatusVq());
    }
    t.field(QStringLiteral("TipoVq")).setString(ME.TipoVq());
    t.field(QStringLiteral("Tipo")).setInt64(ME.Tipo());
    t.field(QStringLiteral("Func")).setString(ME.Func());
    QString vendedor = ME.Vendedor();
    if (vendedor.isEmpty() && ME.Tipo() == ttVenda) vendedor = ME.Func();
    if (vendedor.isEmpty() && ME.Tipo() == ttDevolucao && !ME.UID_Ref().isEmpty()) {
        qz::db::Query v(FDM.DB(), QStringLiteral("SELECT Vendedor FROM Tran WHERE UID = :uid"));
        v.setParam(QStringLiteral("uid"), Variant(qz::Guid::parse(ME.UID_Ref()).toString()));
        v.open();
        if (!v.isEmpty()) vendedor = v.field(0).asString();
    }
    t.field(QStringLiteral("Vendedor")).setString(vendedor);
    t.field(QStringLiteral("RecebidoPor")).setString(ME.RecebidoPor());
    t.field(QStringLiteral("Total")).setCurrency(ME.TotalBruto());
    t.field(QStringLiteral("Desconto")).setCurrency(ME.DescTot());
    t.field(QStringLiteral("DescRat")).setCurrency(ME.DescRat());
    t.field(QStringLiteral("DescPerc")).setDouble(ME.calcPercDescRat());
    t.field(QStringLiteral("DescPorPerc")).setBool(ME.DescPorPerc());
    t.field(QStringLiteral("DescItens")).setCurrency(ME.DescItens());
    t.field(QStringLiteral("OutDesp")).setCurrency(ME.OutDesp());
    t.field(QStringLiteral("Pago")).setCurrency(ME.Pago());
    // What was tendered stays in Pago; the change handed back is kept beside it, so that the session's
    // takings (Pago - Troco) count only what stayed in the drawer.
    t.field(QStringLiteral("Troco")).setCurrency(trocoDasLinhas(ME.PagEsp()));
    setTexto(t, "Obs",
             ME.TaxIsento() ? QStringLiteral("Venda isenta de impostos") + QLatin1Char(' ') + ME.Obs()
                            : ME.Obs());
    t.field(QStringLiteral("tax_incluido")).setCurrency(ME.tax_incluido());
    if (ME.TaxIsento()) {
        t.field(QStringLiteral("tax_valor_isento")).setCurrency(ME.tax_valor_isento());
        t.field(QStringLiteral("tax_incluir")).setCurrency(Currency());
    } else {
        t.field(QStringLiteral("tax_valor_isento")).setCurrency(Currency());
        t.field(QStringLiteral("tax_incluir")).setCurrency(ME.tax_incluir());
    }
    t.field(QStringLiteral("tax_isento")).setBool(ME.TaxIsento());
    t.field(QStringLiteral("Cancelado")).setBool(ME.Cancelado());
    t.field(QStringLiteral("CanceladoPor")).setString(ME.CanceladoPor());
    if (ME.CanceladoEm().isZero())
        t.field(QStringLiteral("CanceladoEm")).setNull();
    else
        t.field(QStringLiteral("CanceladoEm")).setDateTime(ME.CanceladoEm());
    t.field(QStringLiteral("FidResgate")).setBool(ME.FidResgate());
    t.field(QStringLiteral("Caixa")).setInt64(ME.Caixa());
    t.field(QStringLiteral("Extra")).setString(ME.Extra());
    t.field(QStringLiteral("Comissao")).setCurrency(itens.ComissaoTot());
    t.field(QStringLiteral("TranspEnt")).setInt64(ME.TranspEnt());
    t.field(QStringLiteral("Frete")).setCurrency(ME.Frete());
    t.field(QStringLiteral("TranspPesoL")).setDouble(ME.TranspPesoL());
    t.field(QStringLiteral("TranspPesoB")).setDouble(ME.TranspPesoB());
    t.field(QStringLiteral("TranspEsp")).setString(ME.TranspEsp());
    t.field(QStringLiteral("QelVersion")).setString(ME.QelVersion());
    t.field(QStringLiteral("TranspMarca")).setString(ME.TranspMarca());
    t.field(QStringLiteral("TranspPesoVol")).setInt64(ME.TranspPesoVol());
    t.field(QStringLiteral("TranspVol")).setInt64(ME.TranspVol());
    ME.SetNativeUpdID(qz::Guid::create());
    t.field(QStringLiteral("UpdID")).setGuid(ME.NativeUpdID());
    setGuidOuNull(t, QStringLiteral("UpdIDAnt"), novo ? qz::Guid() : updPedido);
    t.field(QStringLiteral("UpdMarca")).setString(marca);
    t.field(QStringLiteral("DataNF")).setDateTime(qz::DateTime::fromDate(agora.date()));
    if (ME.Tipo() == ttVenda) t.field(QStringLiteral("TipoNFE")).setInt64(ME.TipoNFE());
    if (ME.Tipo() == ttCompra || ME.Tipo() == ttAjusteMais || ME.Tipo() == ttTransfEntrada) {
        const QString chave = valorLinha(ME.Extra(), QStringLiteral("NFe"));
        if (!chave.isEmpty()) t.field(QStringLiteral("ChaveNFE")).setString(chave);
    }
    setGuidOuNull(t, QStringLiteral("UID_ref"),
                  ME.UID_Ref().isEmpty() ? qz::Guid() : qz::Guid::parse(ME.UID_Ref()));
    t.field(QStringLiteral("OpDevValor")).setInt64(ME.OpDevValor());
    t.field(QStringLiteral("Entregar")).setBool(ME.Entregar());
    setGuidOuNull(t, QStringLiteral("endereco_entrega"), ME.Native_End_Entrega());
    t.field(QStringLiteral("CaixaPag")).setInt64(ME.CaixaPag());
    TqzPagEspecies &pe = ME.PagEsp();
    t.field(QStringLiteral("Credito")).setCurrency(pe.Credito());
    t.field(QStringLiteral("CreditoUsado")).setCurrency(pe.CreditoUsado());
    t.field(QStringLiteral("Maq")).setInt64(ME.Maq());
    t.field(QStringLiteral("NomeCliente")).setString(ME.Cliente() < 1 ? ME.NomeCliente() : nomeCli);
    t.field(QStringLiteral("Sessao")).setInt64(ME.Sessao());
    t.field(QStringLiteral("PagEsp")).setVariant(pe.IDEspecie());
    if (ME.Tipo() == ttVenda) t.field(QStringLiteral("ids_pagto")).setString(pe.ids_pagto());
    // A new row in the session's cash chain is inserted with its entry there instead of being written again
    // for it; it keeps the version that second write gave it.
    if (novo && TipoTranPagEsp(std::uint8_t(ME.Tipo())) && !ME.PagPend() && !ME.DataHora().isZero()) {
        saldoNovo = FDM.PreparaSaldoEspNova(std::uint32_t(ME.CaixaPag()), ME.DataHora(), ME.Cancelado(),
                                            *pe.getListEsp());
        t.field(QStringLiteral("PagEspValor")).setString(saldoNovo->lista->AsString());
        t.field(QStringLiteral("RecVer")).setInt64(2);
    }
    LogDebug(QStringLiteral("SalvaMovEstCustom - 1 "));
    t.post();

    tranID = t.field(QStringLiteral("ID")).asInt64();
    ME.SetID(std::int32_t(tranID));
}

void TGravaMovEst::GravaXMLCompra() {
    if ((ME.Tipo() == ttCompra || ME.Tipo() == ttTransfEntrada) && !ME.XMLCompra().isEmpty()) {
        garanteIndice(FDM.tXMLCompra, QStringLiteral("ITran"));
        FDM.tXMLCompra.refresh();
        if (FDM.tXMLCompra.findKey({Variant(tranID)}))
            FDM.tXMLCompra.edit();
        else
            FDM.tXMLCompra.insert();
        setInt(FDM.tXMLCompra, "Tran", tranID);
        setTexto(FDM.tXMLCompra, "xml", ME.XMLCompra());
        setTexto(FDM.tXMLCompra, "ChaveNFE", FDM.tTran2.field(QStringLiteral("ChaveNFE")).asString());
        FDM.tXMLCompra.post();
    }
}

void TGravaMovEst::GravaDebitoFrete() {
    LogDebug(QStringLiteral("SalvaMovEstCustom - 2 "));
    if (ME.SalvarDebFrete(novo ? nullptr : &antes)) {
        garanteIndice(FDM.tDebito, QStringLiteral("ITipoID"));
        FDM.tDebito.refresh();
        const bool existe = FDM.tDebito.findKey({Variant(6), Variant(tranID)});
        if (ME.DebitoFrete() >= Currency::fromString(QStringLiteral("0.01"))) {
            if (existe)
                FDM.tDebito.edit();
            else
                FDM.tDebito.insert();
            // The freight debt is dated like the items' debts: the sale's time.
            FDM.tDebito.field(QStringLiteral("Data")).setDateTime(ME.DataHora());
            setInt(FDM.tDebito, "Cliente", ME.Cliente());
            setInt(FDM.tDebito, "Tipo", 6);
            setMoeda(FDM.tDebito, "Valor", ME.DebitoFrete());
            setInt(FDM.tDebito, "ID", tranID);
            FDM.tDebito.post();
        } else if (existe) {
            FDM.tDebito.deleteRecord();
        }
    }
}

void TGravaMovEst::GravaPagamentos() {
    TqzPagEspecies &pe = ME.PagEsp();
    LogDebug(QStringLiteral("SalvaMovEstCustom - 3 "));
    FDM.SavePagEsp(ME.ID(), ME.Tipo(), ME.CaixaPag(), ME.DataHora(), ME.Cancelado(), pe,
                   novo ? ME.NativeUID() : qz::Guid());
    if (saldoNovo)
        FDM.ConcluiSaldoEspNova(std::uint32_t(tranID), std::uint32_t(ME.CaixaPag()), ME.DataHora(),
                                *saldoNovo, *pe.getListEsp());
    else if (TipoTranPagEsp(std::uint8_t(ME.Tipo())) && !ME.PagPend())
        FDM.SalvaSaldoEsp(std::uint32_t(tranID), *pe.getListEsp());
    // A row that left its place in a session's chain (another time or session) no longer carries the rows
    // after that place: they are chained again from the row before it.
    if (posAntes.naCadeia &&
        (posAntes.caixa != std::uint32_t(ME.CaixaPag()) || posAntes.dataHora != ME.DataHora()))
        FDM.ReencadeiaCaixaDesde(posAntes.caixa, posAntes.dataHora, std::uint32_t(tranID));
}

std::optional<std::int32_t> TGravaMovEst::GravaItens() {
    TqzItensMovEst &itens = ME.Itens();
    garanteIndice(FDM.tProduto, kIIDMovEst);
    FDM.tProduto.refresh();
    for (int i = 0; i < itens.Count(); ++i) {
        TqzItemMovEst &im = *itens.GetItem(i);
        im.imTipoTran = std::uint8_t(ME.Tipo());
        im.imSessao = ME.Sessao();
        im.imDataHora = ME.DataHora();
        im.imCliente = std::uint32_t(std::max(ME.Cliente(), 0));
        im.imCaixa = ME.Caixa();
        im.imTaxIsento = ME.TaxIsento();
        im.imVq = ME.Vq();
        im.imTax_valor_isento = ME.TaxIsento() ? ME.tax_valor_isento() : Currency();
        if (im.imTax_incluido > Currency()) {
            im.imTaxIsento = false;
            im.imTax_valor_isento = Currency();
        }
        if (FDM.tProduto.findKey({Variant(std::int64_t(im.imProduto))})) {
            im.imProdutoDescr = FDM.tProduto.field(QStringLiteral("Descricao")).asString();
            im.imUnid = FDM.tProduto.field(QStringLiteral("Unid")).asString();
        } else {
            im.imProdutoDescr.clear();
            im.imUnid.clear();
        }
        std::int32_t r = 0;
        if (im._Operacao == opItemNovo)
            r = FDM.IncluiIME(im, ME);
        else if (im._Operacao == opItemAlterado)
            r = FDM.AlteraIME(im, antes, ME);
        else if (im._Operacao == opItemRemovido)
            r = FDM.ExcluiIME(im, antes);
        if (r != 0) return r;
    }
    return std::nullopt;
}

void TGravaMovEst::FechaCabecalho() {
    TqzItensMovEst &itens = ME.Itens();
    garanteIndice(FDM.tTran2, kIIDMovEst);
    FDM.tTran2.refresh();
    if (!FDM.tTran2.findKey({Variant(tranID)}))
        throw EVeltrin(QStringLiteral("Tran %1 não encontrado").arg(tranID));
    FDM.tTran2.edit();
    if (ME.Pago().isZero()) FDM.tTran2.field(QStringLiteral("PagEsp")).setInt64(0);
    FDM.tTran2.field(QStringLiteral("Descricao")).setString(itens.Descr());
    FDM.tTran2.post();
}

void TGravaMovEst::AtualizaDebitosClientes() {
    // Debt totals of the customers involved, unless nothing about them changed.
    const bool mesmo =
        !novo && antes.Cliente() == ME.Cliente() && antes.ValorDebitado() == ME.ValorDebitado();
    if (!mesmo) {
        FDM.tCli.refresh();
        if (!novo && antes.Cliente() > 0 && FDM.tCli.findKey({Variant(std::int64_t(antes.Cliente()))}))
            FDM.RefreshDebitoCliente();
        if (ME.Cliente() > 0 && FDM.tCli.findKey({Variant(std::int64_t(ME.Cliente()))}))
            FDM.RefreshDebitoCliente();
    }
}

void TGravaMovEst::MarcaDocumentoFiscal() {
    // Fiscal status of a row that now asks for a fiscal document.
    // The fiscal settings row, read once for both switches and the values below.
    FDM.tNFConfig.refresh();
    FDM.tNFConfig.first();
    const bool temCfg = !FDM.tNFConfig.eof();
    const bool nfce = temCfg && FDM.tNFConfig.field(QStringLiteral("EmitirNFCe")).asBool();
    const bool nfe = temCfg && FDM.tNFConfig.field(QStringLiteral("EmitirNFE")).asBool();
    FDM.tTran2.refresh();
    if ((nfce || nfe) && FDM.tTran2.findKey({Variant(tranID)}) &&
        FDM.tTran2.field(QStringLiteral("StatusNFE")).asInt64() == 0 && TipoTranGeraNF(ME)) {
        const auto cfg = [&](const QString &campo) {
            return temCfg ? FDM.tNFConfig.field(campo).asInt64() : 0;
        };
        if (ME.Tipo() == ttVenda) {
            if ((novo || antes.PagPend()) && !ME.PagPend()) {
                FDM.tTran2.edit();
                FDM.tTran2.field(QStringLiteral("StatusNFE")).setInt64(1);
                std::int64_t tipoNFE = FDM.tTran2.field(QStringLiteral("TipoNFE")).asInt64();
                if (tipoNFE == 0) tipoNFE = cfg(QStringLiteral("calc_tiponfe"));
                FDM.tTran2.field(QStringLiteral("TipoNFE")).setInt64(tipoNFE);
                if (tipoNFE == 3)
                    FDM.tTran2.field(QStringLiteral("AmbNFe")).setInt64(cfg(QStringLiteral("tpAmbNFE")));
                else if (tipoNFE != 0)
                    FDM.tTran2.field(QStringLiteral("AmbNFe")).setInt64(cfg(QStringLiteral("tpAmb")));
                else
                    FDM.tTran2.field(QStringLiteral("StatusNFE")).setInt64(50);
                FDM.tTran2.post();
                ME.SetTipoNFE(std::uint8_t(tipoNFE));
            }
        } else if ((ME.Tipo() == ttCompra || tipoEmiteNF(ME.Tipo())) && novo && nfe) {
            LogDebug(QStringLiteral("SalvaMovEstCustom - Gerar NF 2 - Tipo: %1").arg(ME.Tipo()));
            FDM.tTran2.edit();
            FDM.tTran2.field(QStringLiteral("StatusNFE")).setInt64(1);
            FDM.tTran2.field(QStringLiteral("AmbNFe")).setInt64(cfg(QStringLiteral("tpAmbNFE")));
            FDM.tTran2.field(QStringLiteral("TipoNFE")).setInt64(3);
            FDM.tTran2.post();
        }
    }
}

void TGravaMovEst::AtualizaContaCorrente() {
    LogDebug(QStringLiteral("SalvaMovEstCustom - 6 "));
    if (ConfigGlobal().DebitoCCAtivo()) {
        LogDebug(QStringLiteral("atualizaCC_Tran SalvaMovEst ClI%1").arg(ME.Cliente()));
        const bool moveu = !novo && !antes.PagPend() && !posAntes.dataHora.isZero() &&
                           (antes.Cliente() != ME.Cliente() || posAntes.dataHora != ME.DataHora());
        if (moveu && antes.Cliente() > 0 && antes.Cliente() != ME.Cliente()) {
            FDM.encadeiaCCDesde(std::uint32_t(antes.Cliente()), posAntes.dataHora, std::uint32_t(tranID));
            FDM.atualizaDebCredCli(std::uint32_t(antes.Cliente()));
        }
        if (ME.Cliente() > 0) {
            if (moveu && antes.Cliente() == ME.Cliente() && posAntes.dataHora < ME.DataHora())
                FDM.encadeiaCCDesde(std::uint32_t(ME.Cliente()), posAntes.dataHora, std::uint32_t(tranID));
            else
                FDM.atualizaCC_Tran(false, std::uint32_t(tranID), std::uint32_t(ME.Cliente()));
            FDM.atualizaDebCredCli(std::uint32_t(ME.Cliente()));
        }
    }
}

void TGravaMovEst::Conclui() {
    if (ME.Tipo() == ttTransfSaida) guardaTransf(FDM.DB(), ME, temCli, cpfCli, nomeCli);
    tr->Commit();
    FDM.NotificaHost(ntTranSalva, ME.NativeUID());
    // Written once the transfer is stored for good; a file that cannot be written waits for the next start.
    if (ME.Tipo() == ttTransfSaida) EscreveTransfPendentes(FDM.DB());
}

} // namespace

std::int32_t TDM::SalvaMovEstCustom(TqzMovEst &ME, bool aIgnoraCaixa) {
    return TGravaMovEst(*this, ME, aIgnoraCaixa).Grava();
}

std::int32_t TDM::IncluiIME(TqzItemMovEst &IM, TqzMovEst &ME) {
    if (DebugLigado())
        LogDebug(QStringLiteral("TDM.IncluiIME - Produto: %1 - Quant: %2").arg(IM.imProduto).arg(IM.imQuant));
    // A new row usually goes last in its product's chain: one read then gives the balance before it and
    // tells that no later row needs re-chaining.
    std::optional<PontaDaCadeia> ponta;
    if (!ME.PagPend()) {
        if (IM.imID <= 0) {
            ponta = ObtemPontaDaCadeia(std::int32_t(IM.imProduto), IM.imID, IM.imDataHora);
            IM.imEstoqueAnt = ponta->saldoAnt;
        } else {
            IM.imEstoqueAnt = ObtemSaldoAnt(std::int32_t(IM.imProduto), IM.imID, IM.imDataHora);
        }
    }
    garanteIndice(tProduto, kIIDMovEst);
    const bool temProd = tProduto.findKey({Variant(std::int64_t(IM.imProduto))});
    if (ME.Tipo() == ttNFeCupons) {
        const QString ref = QString::number(IM.imID_Ref);
        if (!FslTran.contains(ref)) FslTran.append(ref);
    }
    const bool controla = temProd && !tProduto.field(QStringLiteral("NaoControlaEstoque")).asBool();
    IM.imTran = std::uint32_t(ME.ID());
    if (!IM.imNaoControlaEstoque) IM.imNaoControlaEstoque = temProd && !controla;
    IM.imDataHora = ME.PagPend() ? qz::DateTime() : ME.DataHora();
    tMovEst.insert();
    tMovEst.field(QStringLiteral("IncluidoEm")).setDateTime(DataHoraTran());
    IM.SaveToDataset(tMovEst);
    if (IM.imTipoTran == ttDevolucao) {
        qz::db::Query v(
            FDB,
            QStringLiteral("SELECT ComissaoPerc, ComissaoLucro, CustoU, Quant FROM MovEst WHERE ID = :id"));
        v.setParam(QStringLiteral("id"), Variant(std::int64_t(IM.imID_Ref)));
        v.open();
        if (!v.isEmpty()) {
            // Commission percentages and quantities are double columns.
            IM.imComissaoPerc = v.field(0).asDouble();
            IM.imComissaoLucro = v.field(1).asBool();
            IM.imCustoU = v.field(2).asCurrency();
            IM.imComissao = v.field(3).asDouble() == 0 ? Currency() : comissaoDevolvida(FDB, IM);
            tMovEst.field(QStringLiteral("ComissaoPerc")).setDouble(IM.imComissaoPerc);
            tMovEst.field(QStringLiteral("ComissaoLucro")).setBool(IM.imComissaoLucro);
            setMoeda(tMovEst, "CustoU", IM.imCustoU);
            setMoeda(tMovEst, "Comissao", IM.imComissao);
        }
    }
    tMovEst.post();
    IM.imID = std::int32_t(tMovEst.field(QStringLiteral("ID")).asInt64());

    tITran.insert();
    tITran.field(QStringLiteral("IncluidoEm")).setDateTime(DataHoraTran());
    IM.SaveToITranDataset(tITran);
    tITran.post();
    IM.imITran = std::int32_t(tITran.field(QStringLiteral("ID")).asInt64());
    if (!tMovEst.locate(QStringLiteral("ID"), {Variant(std::int64_t(IM.imID))}))
        throw EVeltrin(QStringLiteral("MovEst %1 não encontrado").arg(IM.imID));
    tMovEst.edit();
    tMovEst.field(QStringLiteral("ITran")).setInt64(IM.imITran);
    tMovEst.post();
    IM.imTaxItens.SaveToDataset(tMovEstTax, true);

    if (ME.Tipo() == ttCompra && ME.Cliente() > 0) SalvaProdFor(IM.imProduto, std::uint32_t(ME.Cliente()));
    if (IM.Debito() >= kLimiteDebitoMovEst && ME.ValorDebitado() >= kLimiteDebitoMovEst) {
        tDebito.insert();
        tDebito.field(QStringLiteral("Data")).setDateTime(IM.imDataHora);
        setInt(tDebito, "Cliente", IM.imCliente);
        setInt(tDebito, "Tipo", 1);
        setInt(tDebito, "ID", IM.imID);
        setMoeda(tDebito, "Valor", IM.Debito());
        tDebito.post();
    }
    if (IM.imTipoTran == ttDevolucao && IM.imDebDev > Currency()) {
        garanteIndice(tDebito, QStringLiteral("ITipoID"));
        tDebito.refresh();
        if (tDebito.findKey({Variant(1), Variant(std::int64_t(IM.imID_Ref))})) {
            const Currency v = tDebito.field(QStringLiteral("Valor")).asCurrency();
            if (IM.imDebDev >= v) {
                tDebito.deleteRecord();
            } else {
                tDebito.edit();
                setMoeda(tDebito, "Valor", v - IM.imDebDev);
                tDebito.post();
            }
        }
    }
    if (!temProd) {
        LogDebug(QStringLiteral("TDM.IncluiIME - IM.imProduto: %1 - Não encontrado").arg(IM.imProduto));
        return 0;
    }
    const double saldo = AjustaSaldoPost(std::int32_t(IM.imProduto), IM.imDataHora, IM.imID, IM.SaldoPost(),
                                         false, ponta && ponta->vemPorUltimo(IM.imDataHora, IM.imID));
    custoDoAjuste(tProduto, IM);
    if (controla && ConfigGlobal().NaoVenderAlemEstoque && saldo < 0 && IM.imTipoTran == ttVenda) {
        LogDebug(QStringLiteral("TDM.IncluiIME - IM.imPermSemEstoque: ") +
                 (IM.imPermSemEstoque ? QStringLiteral("1") : QStringLiteral("0")));
        return IM.imPermSemEstoque ? 0 : 52;
    }
    return 0;
}

std::int32_t TDM::AlteraIME(TqzItemMovEst &IM, TqzMovEst &B, TqzMovEst &ME) {
    (void)B;
    LogDebug(QStringLiteral("TDM.AlteraIME - Produto: %1 - Quant: %2").arg(IM.imProduto).arg(IM.imQuant));
    qz::db::Query q(FDB, QStringLiteral("SELECT * FROM MovEst WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), Variant(std::int64_t(IM.imID)));
    q.open();
    if (q.isEmpty()) return IncluiIME(IM, ME);
    TqzItemMovEst velho;
    velho.LoadFromDataset(q, tMovEstTax);
    if (const std::int32_t r = itemDeOutraTran(q, IM, ME.ID())) return r;

    garanteIndice(tDebito, QStringLiteral("ITipoID"));
    tDebito.refresh();
    if (tDebito.findKey({Variant(1), Variant(std::int64_t(IM.imID))})) tDebito.deleteRecord();
    // The later rows of the product as if the stored movement were gone.
    AjustaSaldoPost(std::int32_t(velho.imProduto), velho.imDataHora, velho.imID, velho.imEstoqueAnt, false);

    IM.imTran = std::uint32_t(ME.ID());
    IM.imDataHora = ME.PagPend() ? qz::DateTime() : ME.DataHora();
    if (!tMovEst.locate(QStringLiteral("ID"), {Variant(std::int64_t(IM.imID))}))
        throw EVeltrin(QStringLiteral("MovEst %1 não encontrado").arg(IM.imID));
    tMovEst.edit();
    if (!IM.imDataHora.isZero())
        IM.imEstoqueAnt = ObtemSaldoAnt(std::int32_t(IM.imProduto), IM.imID, IM.imDataHora);
    IM.SaveToDataset(tMovEst);
    tMovEst.post();
    garanteIndice(tITran, kIIDMovEst);
    tITran.refresh();
    if (!tITran.findKey({Variant(std::int64_t(IM.imITran))}))
        throw EVeltrin(QStringLiteral("ITran %1 não encontrado").arg(IM.imITran));
    tITran.edit();
    IM.SaveToITranDataset(tITran);
    tITran.post();
    if (!tMovEst.locate(QStringLiteral("ID"), {Variant(std::int64_t(IM.imID))}))
        throw EVeltrin(QStringLiteral("MovEst %1 não encontrado").arg(IM.imID));
    tMovEst.edit();
    tMovEst.field(QStringLiteral("ITran")).setInt64(IM.imITran);
    tMovEst.post();
    IM.imTaxItens.SaveToDataset(tMovEstTax);

    const double saldo =
        AjustaSaldoPost(std::int32_t(IM.imProduto), IM.imDataHora, IM.imID, IM.SaldoPost(), false);
    custoDoAjuste(tProduto, IM);
    const double minimo = MenorSaldoPermSemEstoque(ME.ID());
    garanteIndice(tProduto, kIIDMovEst);
    const bool controla = tProduto.findKey({Variant(std::int64_t(IM.imProduto))}) &&
                          !tProduto.field(QStringLiteral("NaoControlaEstoque")).asBool();
    if (saldo < minimo && controla && ME.Tipo() == ttVenda && ConfigGlobal().NaoVenderAlemEstoque &&
        !IM.imPermSemEstoque)
        return 52;
    if (ME.Tipo() == ttCompra && ME.Cliente() > 0) SalvaProdFor(IM.imProduto, std::uint32_t(ME.Cliente()));
    if (IM.Debito() >= kLimiteDebitoMovEst && ME.ValorDebitado() >= kLimiteDebitoMovEst) {
        tDebito.insert();
        tDebito.field(QStringLiteral("Data")).setDateTime(IM.imDataHora);
        setInt(tDebito, "Cliente", IM.imCliente);
        setInt(tDebito, "Tipo", 1);
        setInt(tDebito, "ID", IM.imID);
        setMoeda(tDebito, "Valor", IM.Debito());
        tDebito.post();
    }
    return 0;
}

std::int32_t TDM::ExcluiIME(TqzItemMovEst &IM, TqzMovEst &B) {
    try {
        qz::db::Query q(FDB, QStringLiteral("SELECT Tran, ITran, Produto, DataHora, EstoqueAnt FROM MovEst "
                                            "WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), Variant(std::int64_t(IM.imID)));
        q.open();
        if (q.isEmpty() || !tMovEst.locate(QStringLiteral("ID"), {Variant(std::int64_t(IM.imID))})) return 0;
        if (const std::int32_t r = itemDeOutraTran(q, IM, B.ID())) return r;
        // The chain is mended from the stored row, not from the terminal's copy of it, which another
        // terminal's post may have made stale.
        const auto produto = std::int32_t(q.field(2).asInt64());
        const qz::DateTime dataHora = q.field(3).isNull() ? qz::DateTime() : q.field(3).asDateTime();
        // Stock balances are double columns.
        const double estoqueAnt = q.field(4).asDouble();
        const std::int64_t iTran = q.field(1).asInt64();
        garanteIndice(tDebito, QStringLiteral("ITipoID"));
        tDebito.refresh();
        if (tDebito.findKey({Variant(1), Variant(std::int64_t(IM.imID))})) tDebito.deleteRecord();
        AjustaSaldoPost(produto, dataHora, IM.imID, estoqueAnt, true);
        ExecQuery(QStringLiteral("DELETE FROM movest_tax WHERE movest = :id"),
                  {{QStringLiteral("id"), Variant(std::int64_t(IM.imID))}});
        if (tMovEst.locate(QStringLiteral("ID"), {Variant(std::int64_t(IM.imID))})) tMovEst.deleteRecord();
        garanteIndice(tITran, kIIDMovEst);
        tITran.refresh();
        if (tITran.findKey({Variant(iTran)})) tITran.deleteRecord();
        return 0;
    } catch (const EVeltrin &e) {
        WriteDebugLog(QStringLiteral("ExcluiIME EVeltrin: ") + QString::fromUtf8(e.what()), true);
        return 502;
    }
}
