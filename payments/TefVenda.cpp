/*
 * Ties card operations to the sale they pay for. PagaLinha sends the request, waits in a dialog
 * and copies the approved row of TEF_Tran into the payment line. AposGravar then confirms the
 * operations whose lines were stored and undoes the others, and Recupera settles at start-up what
 * an interrupted run left behind. The database row holds the outcome, while the note in
 * TefPendencias tells which requests belong to this PC; a note goes once its operation is settled.
 */
#include "payments/TefVenda.h"

#include <QApplication>
#include <QSet>

#include "base/qzDebugLog.h"
#include "engine/TefSequence.h"
#include "objects/qzEspecie.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "payments/CardNumberMask.h"
#include "payments/TefPrograma.h"
#include "payments/qzDmTEF.h"
#include "payments/qzaFrmAguardeTef.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

namespace {

// Null while no store is open; each caller tests it before any query.
qz::db::Database *banco() {
    TDados *d = TDados::Dados();
    return d && d->DBAberto() ? &d->Db() : nullptr;
}

bool tefLigado(qz::db::Database &aDb) {
    // The first row by ID decides; an empty table means card payment is off.
    qz::db::Query q(aDb, QStringLiteral("SELECT TEF FROM TEF_Config ORDER BY ID"));
    q.open();
    return !q.eof() && q.field(QStringLiteral("TEF")).asBool();
}

// NF-e payment type 3 is credit, 4 debit.
int tipoCartao(const TqzEspecie &aEspecie) {
    switch (aEspecie.TipoPagNFE()) {
    case 3:
        return 1;
    case 4:
        return 2;
    default:
        return 0;
    }
}

// One row of TEF_Tran that waits for its confirmation; Ident is the number under which
// TefPendencias keeps its note.
struct Pendente {
    std::int64_t ID = 0;
    std::uint32_t Ident = 0;
    qz::Guid PagEspecie;
};

// The sale's approved operations still waiting for their confirmation.
std::vector<Pendente> pendentesDaVenda(qz::db::Database &aDb, const QString &aTran) {
    std::vector<Pendente> r;
    // Text that is not a GUID counts as no sale, and the query is skipped.
    const qz::Guid tran = qz::Guid::tryParse(aTran).value_or(qz::Guid());
    if (tran.isEmpty()) return r;
    qz::db::Query q(aDb, QStringLiteral("SELECT ID, nIdentificacao, PagEspecie FROM TEF_Tran WHERE Tran = :t "
                                        "AND StatusOper = 0 AND StatusCNF = :p ORDER BY ID"));
    q.setParam(QStringLiteral("t"), tran);
    q.setParam(QStringLiteral("p"), int(TdmTEF::CnfPendente));
    q.open();
    for (; !q.eof(); q.next())
        r.push_back({q.field(QStringLiteral("ID")).asInt64(),
                     std::uint32_t(q.field(QStringLiteral("nIdentificacao")).asInt64()),
                     q.field(QStringLiteral("PagEspecie")).asGuid()});
    return r;
}

void confirma(const Pendente &aLinha) {
    std::unique_ptr<TdmTEF> tef = NovoTdmTEF();
    // Confirmation comes before the note is dropped: if it throws, the note remains and Recupera
    // takes the operation up again.
    tef->confirma(aLinha.ID);
    tef->pendencias().remove(aLinha.Ident);
}

// A CNC of the row, answered in the wait dialog; the row then reads undone. False when it still waits (the
// cashier cancelled the wait, or the client refused).
bool desfaz(qz::db::Database &aDb, std::int64_t aID, std::uint32_t aIdent) {
    qz::db::Query q(aDb,
                    QStringLiteral("SELECT IndiceBandeira, DtComp, valorVenda, HrComp, NSU FROM TEF_Tran "
                                   "WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), aID);
    q.open();
    // Without a row there is nothing left to undo.
    if (q.eof()) return true;
    const int rede = q.field(QStringLiteral("IndiceBandeira")).asString().trimmed().toInt();
    const QDate data = q.field(QStringLiteral("DtComp")).asDateTime().date();
    const qz::Currency valor = q.field(QStringLiteral("valorVenda")).asCurrency();
    const QString hora = q.field(QStringLiteral("HrComp")).asString();
    const QString nsu = q.field(QStringLiteral("NSU")).asString();
    q.close();
    std::uint32_t idCnc = 0;
    {
        std::unique_ptr<TdmTEF> tef = NovoTdmTEF();
        // The note has no Id yet, because the number is known only once the request is made; it is
        // read back from idRequisicao below.
        TefPendencia p;
        p.Tipo = QStringLiteral("CNC");
        p.IdTEF = aID;
        tef->anotaProximo(p);
        tef->geraCanc(rede, data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString(), valor,
                      hora, nsu);
        idCnc = tef->idRequisicao();
    }
    WriteDebugLog(QStringLiteral("TEF: desfazendo a operação %1 NSU %2").arg(aIdent).arg(nsu.trimmed()));
    // Empty sale and line with a row ID mark this wait as an undo. What the dialog returns is not
    // used: StatusCNF, read again below, decides.
    TfrmAguardeTef::editar(QString(), QString(), aID);
    std::unique_ptr<TdmTEF> tef = NovoTdmTEF();
    // The cancel request's own note goes in either case. The note of the original operation goes
    // only when the row reads undone, so a failed undo is tried again by Recupera.
    tef->pendencias().remove(idCnc);
    qz::db::Query s(aDb, QStringLiteral("SELECT StatusCNF FROM TEF_Tran WHERE ID = :id"));
    s.setParam(QStringLiteral("id"), aID);
    s.open();
    const bool feito = !s.eof() && s.field(QStringLiteral("StatusCNF")).asInt() == TdmTEF::CnfDesfeita;
    s.close();
    if (feito) {
        tef->pendencias().remove(aIdent);
    } else {
        MsgInfo(
            QStringLiteral("O pagamento em cartão (NSU %1) não foi desfeito. Ele será desfeito na próxima "
                           "vez que o programa iniciar, ou cancele-o pela tela de TEF.")
                .arg(nsu.trimmed()));
    }
    return feito;
}

bool pagaLinha(const QString &aTran, TqzPagEspecie &aLinha, const TqzEspecie &aEspecie) {
    qz::db::Database *db = banco();
    // With no open store or with card payment off, the line is accepted as it is and peTEF is not
    // set here.
    if (!db || !tefLigado(*db)) return true;
    qz::db::Query c(*db, QStringLiteral("SELECT Moeda, Layout FROM TEF_Config ORDER BY ID"));
    c.open();
    // No eof test is needed: tefLigado has just found a first row in this table.
    const int moeda = c.field(QStringLiteral("Moeda")).asInt();
    const QString layout = c.field(QStringLiteral("Layout")).asString();
    c.close();
    const QString linha = aLinha.peUID.toString();
    {
        std::unique_ptr<TdmTEF> tef = NovoTdmTEF();
        const TefIdentificacao ident = TefIdentificacaoLocal();
        // A left response is read (and its row made) before this sale takes its number.
        tef->leRespostaDeixada();
        // Number, note, request, in this order: a stop after the note leaves an entry without an
        // answer, which Recupera drops, whereas a request without a note would be unknown to it.
        const std::uint32_t id = qz::engine::reservaCodSeqTef(*db);
        tef->pendencias().anota({id, QStringLiteral("CRT"), aTran, linha, 0});
        tef->geraVenda(id, tipoCartao(aEspecie), moeda, 67, aLinha.peValor, layout, ident.SistemaCRT,
                       ident.VersaoCRT, ident.RegCertCRT, ident.EmpresaCRT);
    }
    TfrmAguardeTef::editar(aTran, linha, 0);
    // Approved or not as the row says: a response read after an approval always leaves one.
    qz::db::Query q(*db,
                    QStringLiteral("SELECT NSU, NroCartao, CodAutorizacao, CartDoc, NomeCartAdm, Retorno "
                                   "FROM TEF_Tran WHERE PagEspecie = :g AND StatusOper = 0 ORDER BY ID"));
    q.setParam(QStringLiteral("g"), aLinha.peUID);
    q.open();
    // No approved row for this line means it was not paid; aLinha has not been changed up to here.
    if (q.eof()) return false;
    auto v = [&q](const char *aCampo) { return q.field(QString::fromLatin1(aCampo)).asString().trimmed(); };
    // One line per value: the response's own line breaks become " | ".
    QString retorno = qz::payments::mascaraCartao(v("Retorno"));
    // peTEF_Info is a list of KEY=value lines, so a break inside the value would look like a new
    // entry. CR LF is replaced before the single LF; the other way round would leave stray CRs.
    retorno.replace(QStringLiteral("\r\n"), QStringLiteral(" | "))
        .replace(QLatin1Char('\n'), QStringLiteral(" | "));
    aLinha.peTEF = true;
    aLinha.peTEF_Info = QStringList{QStringLiteral("NSU=") + v("NSU"),
                                    QStringLiteral("CARTAO=") + qz::payments::mascaraCartao(v("NroCartao")),
                                    QStringLiteral("COD_AUTORIZACAO=") + v("CodAutorizacao"),
                                    QStringLiteral("CART_DOC=") + v("CartDoc"),
                                    QStringLiteral("NOMECARTADM=") + v("NomeCartAdm"),
                                    QStringLiteral("RETORNO=") + retorno}
                            .join(QStringLiteral("\r\n"));
    return true;
}

} // namespace

namespace TefVenda {

bool LinhaGravada(qz::db::Database &aDb, const QString &aPagEspecie) {
    // An empty or malformed identifier is never a stored line, which spares the query.
    const qz::Guid linha = qz::Guid::tryParse(aPagEspecie).value_or(qz::Guid());
    if (linha.isEmpty()) return false;
    qz::db::Query q(aDb, QStringLiteral("SELECT COUNT(*) FROM PagEspecies WHERE UID = :u"));
    q.setParam(QStringLiteral("u"), linha);
    q.open();
    // COUNT gives one row even when nothing matches, so the field is read without an eof test.
    return q.field(0).asInt64() > 0;
}

bool PagaLinha(const QString &aTran, TqzPagEspecie &aLinha, const TqzEspecie &aEspecie) {
    try {
        return pagaLinha(aTran, aLinha, aEspecie);
    } catch (const std::exception &e) {
        // Out of reach of the store: the payment dialog tells it its own way.
        if (SemConexao(e) != TSemConexao::Nao) throw;
        // A folder or setting fault: told, and the line stays unpaid with the dialog open.
        MostraExcecao(QApplication::activeWindow(), QStringLiteral("TEF_PagaLinha"), e);
        return false;
    }
}

void AposGravar(const TqzMovEst &aME, bool aGravada) {
    qz::db::Database *db = banco();
    if (!db) return;
    const std::vector<Pendente> pendentes = pendentesDaVenda(*db, aME.UID());
    if (pendentes.empty()) return;
    QSet<QString> linhas;
    // Gathers the payment lines the sale has now; a line paid by card and then taken out of the
    // sale is not among them.
    for (int i = 0; i < aME.PagEsp().Count(); ++i)
        linhas.insert(aME.PagEsp().GetItem(i)->peUID.toString());
    for (const Pendente &p : pendentes) {
        // A refusal that came after the store kept the sale (a lost answer) still confirms its lines.
        const QString linha = p.PagEspecie.toString();
        // If lines A and B were approved and B was removed before saving, A is confirmed and B is
        // undone, unless PagEspecies holds B after all. The table is asked only when the first
        // test fails.
        if ((aGravada && linhas.contains(linha)) || LinhaGravada(*db, linha))
            confirma(p);
        else
            desfaz(*db, p.ID, p.Ident);
    }
}

void Recupera() {
    qz::db::Database *db = banco();
    if (!db || !tefLigado(*db)) return;
    std::unique_ptr<TdmTEF> tef = NovoTdmTEF();
    // Read before the list is walked, because an answer left on disk may create or change the rows
    // looked up below.
    tef->leRespostaDeixada();
    // lista() gives a separate vector, so removing notes inside the loop rewrites the file without
    // disturbing the walk.
    for (const TefPendencia &p : tef->pendencias().lista()) {
        if (p.Tipo != QStringLiteral("CRT")) {
            // Its answer, if any, was read above; the operation it undid is looked at through its own line.
            tef->pendencias().remove(p.Id);
            continue;
        }
        qz::db::Query q(
            *db, QStringLiteral("SELECT ID, Tran, PagEspecie, StatusOper, StatusCNF FROM TEF_Tran WHERE "
                                "nIdentificacao = :n ORDER BY ID"));
        q.setParam(QStringLiteral("n"), std::int64_t(p.Id));
        q.open();
        if (q.eof() || q.field(QStringLiteral("StatusCNF")).isNull() ||
            q.field(QStringLiteral("StatusCNF")).asInt() != TdmTEF::CnfPendente) {
            // Never answered, or already confirmed or undone.
            q.close();
            tef->pendencias().remove(p.Id);
            continue;
        }
        const Pendente linha{q.field(QStringLiteral("ID")).asInt64(), p.Id,
                             q.field(QStringLiteral("PagEspecie")).asGuid()};
        // True for an approved operation that names a sale; only such a one can have a payment
        // line to look for.
        const bool daVenda = q.field(QStringLiteral("StatusOper")).asInt() == 0 &&
                             !q.field(QStringLiteral("Tran")).asGuid().isEmpty();
        q.close();
        // An operation without a sale has no line that could be missing, so it is confirmed. A
        // sale's operation is confirmed when its line was stored and undone when the program
        // stopped before that.
        if (!daVenda || LinhaGravada(*db, linha.PagEspecie.toString()))
            confirma(linha);
        else
            desfaz(*db, linha.ID, p.Id);
    }
}

} // namespace TefVenda
