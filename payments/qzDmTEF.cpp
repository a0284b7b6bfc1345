/*
 * Exchanges text files with a TEF client through two folders: requests go out in one, answers come
 * back in the other, and the outcome is kept in the table TEF_Tran. The gera methods load the
 * settings, read a leftover answer, fill the shared mArq and write it out; geraCNF, the
 * confirmation, relies on its callers for the settings. verArq is then called repeatedly until it
 * returns true, leaving the outcome in iStatus, sMensagem and idGravado. A row starts as pending,
 * and confirma moves it to confirmed, either straight from verArq or later, once the sale is
 * stored.
 */
#include "payments/qzDmTEF.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "base/qzDebugLog.h"
#include "engine/TefSequence.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzErros.h"
#include "payments/CardNumberMask.h"
#include "payments/TefFolders.h"
#include "payments/TefRedes.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace {

// Strict day-month-year with no separators: "05032024" gives 5 March 2024, while an empty text or
// "00000000" gives no value, so callers leave the date column untouched.
std::optional<QDate> dataDDMMYYYY(const QString &aTexto) {
    const QDate d = QDate::fromString(aTexto.trimmed(), QStringLiteral("ddMMyyyy"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

} // namespace

using namespace qz::payments;

// The database is held by reference, so it must outlive this object. No settings are read here:
// the folders stay empty until abreConfig runs.
TdmTEF::TdmTEF(qz::db::Database &aDb, const QString &aPastaCopias, TefIdentificacao aIdent)
    : m_db(aDb), m_pastaCopias(aPastaCopias), m_ident(std::move(aIdent)) {}

// Runs again at the start of each public operation that touches the folders, so changed settings
// take effect without a new object. With several rows in TEF_Config, the one with the lowest ID
// counts; with none, the operation stops with an exception before any file is touched.
void TdmTEF::abreConfig() {
    qz::db::Query q(m_db, QStringLiteral("SELECT ArqReq, ArqResp, Layout FROM TEF_Config ORDER BY ID"));
    q.setTimeout(10000);
    q.open();
    if (q.eof()) throw EVeltrin(QStringLiteral("O TEF não está configurado nesta loja."));
    m_arqReq = q.field(QStringLiteral("ArqReq")).asString().trimmed();
    m_arqResp = q.field(QStringLiteral("ArqResp")).asString().trimmed();
    m_layout = q.field(QStringLiteral("Layout")).asString();
    verificaPastasTef(m_arqReq, m_arqResp);
}

QString TdmTEF::pastaRespostas() {
    abreConfig();
    return m_arqResp;
}

// mkpath also succeeds when the folder is already there, so this can be called before each use; it
// throws only when the folder cannot be made.
QString TdmTEF::pastaTranTef() const {
    const QString p = QDir(m_pastaCopias).filePath(QStringLiteral("TranTef"));
    if (!QDir().mkpath(p)) throw EVeltrin(QStringLiteral("Não foi possível criar a pasta ") + p);
    return p;
}

// Needs m_arqResp from abreConfig: with an empty path, QDir would mean the current directory.
// Removing a file that does not exist just returns false, so either file may be absent.
void TdmTEF::ApagaRetorno() {
    const QDir resp(m_arqResp);
    QFile::remove(resp.filePath(TefResponse::fileName()));
    QFile::remove(resp.filePath(TefResponse::statusFileName()));
}

void TdmTEF::gravaRequisicao(std::uint32_t aId, bool aCopia) {
    // The note goes to disk before the request does, so if the program stops in between,
    // leRespostaDeixada can still tie the answer to its sale by identification. The reset makes a
    // note serve one request only.
    if (m_anotar) {
        m_anotar->Id = aId;
        pendencias().anota(*m_anotar);
        m_anotar.reset();
    }
    m_idRequisicao = aId;
    // The copy is made before the wait and before the client can see the request. Only geraVenda
    // asks for one.
    if (aCopia) mArq.saveIn(pastaTranTef());
    aguardaRequisicaoAnterior();
    mArq.saveIn(m_arqReq);
}

// The client takes each request from the folder; one written over a request not yet taken (a confirmation
// just before a new sale) would drop it.
void TdmTEF::aguardaRequisicaoAnterior() {
    const QString arq = QDir(m_arqReq).filePath(TefRequest::fileName());
    QElapsedTimer t;
    t.start();
    // Looks every 20 ms and blocks the calling thread meanwhile; with the default of 3000 ms that
    // is at most about 150 looks. If the file is still there afterwards, the caller writes over
    // it.
    while (QFile::exists(arq) && t.elapsed() < m_esperaMs)
        QThread::msleep(20);
    if (QFile::exists(arq))
        WriteDebugLog(
            QStringLiteral("TEF: a requisição anterior não foi retirada pelo cliente TEF; substituída"));
}

void TdmTEF::geraVenda(std::uint32_t aID, int aTipoCartao, int aMoeda, int aTipoValor, qz::Currency aValor,
                       const QString &sVersaoLayout, const QString &sSistema, const QString &sVersaoSistema,
                       const QString &sRegCert, const QString &sEmpresa) {
    abreConfig();
    // Called for its effect alone: if the copies folder cannot be created, the sale stops here,
    // before a request exists.
    pastaTranTef();
    leRespostaDeixada();
    // The clear must come after leRespostaDeixada: reading an old answer may send a confirmation,
    // and geraCNF builds that in this same mArq. Cleared earlier, the sale would carry lines of
    // the confirmation.
    mArq.clear();
    mArq.add(0, QStringLiteral("CRT"));
    mArq.add(1, QString::number(aID));
    mArq.add(3, TefRequest::centavos(aValor));
    mArq.add(4, QString::number(aMoeda));
    mArq.add(706, QString::number(aTipoValor));
    mArq.add(716, sEmpresa);
    mArq.add(731, QString::number(aTipoCartao));
    mArq.add(733, sVersaoLayout);
    mArq.add(735, sSistema);
    mArq.add(736, sVersaoSistema);
    // The sale's registration code is a setting without a built-in value: unset, the line is left out.
    if (!sRegCert.trimmed().isEmpty()) mArq.add(738, sRegCert);
    mArq.add(999, 999, QStringLiteral("0"));
    gravaRequisicao(aID, true);
    WriteDebugLog(QStringLiteral("TEF: requisição CRT %1").arg(aID));
}

void TdmTEF::geraADM() {
    abreConfig();
    leRespostaDeixada();
    // Unlike geraVenda, which gets its number from the caller, this reserves one from the
    // database, and does so after the leftover answer has been dealt with, since that may reserve
    // a number of its own.
    const std::uint32_t id = qz::engine::reservaCodSeqTef(m_db);
    mArq.clear();
    mArq.add(0, QStringLiteral("ADM"));
    mArq.add(1, QString::number(id));
    mArq.add(706, QStringLiteral("4"));
    mArq.add(716, m_ident.EmpresaADM);
    mArq.add(733, m_layout);
    mArq.add(735, m_ident.SistemaADM);
    mArq.add(736, m_ident.VersaoADM);
    mArq.add(738, m_ident.RegCert);
    mArq.add(999, 999, QStringLiteral("0"));
    gravaRequisicao(id, false);
    WriteDebugLog(QStringLiteral("TEF: requisição ADM %1").arg(id));
}

// Asks the client to cancel an earlier operation, identified by its acquirer, date, time, amount
// and NSU. The row to be marked is not part of the request: it reaches verArq later as idTEF, or
// through the note left by anotaProximo.
void TdmTEF::geraCanc(int aIndiceRede, const QString &sData, qz::Currency aValor, const QString &sHora,
                      const QString &sNSU) {
    abreConfig();
    leRespostaDeixada();
    const std::uint32_t id = qz::engine::reservaCodSeqTef(m_db);
    mArq.clear();
    mArq.add(0, QStringLiteral("CNC"));
    mArq.add(1, QString::number(id));
    mArq.add(3, TefRequest::centavos(aValor));
    mArq.add(4, QStringLiteral("0"));
    mArq.add(10, CodigoRede(aIndiceRede));
    mArq.add(22, SoDigitos(sData));
    mArq.add(23, SoDigitos(sHora));
    mArq.add(12, sNSU);
    mArq.add(706, QStringLiteral("4"));
    mArq.add(716, m_ident.EmpresaCNC);
    mArq.add(733, m_ident.LayoutCNC);
    mArq.add(735, m_ident.SistemaCNC);
    mArq.add(736, m_ident.VersaoCNC);
    mArq.add(738, m_ident.RegCert);
    mArq.add(999, 999, QStringLiteral("0"));
    gravaRequisicao(id, false);
    WriteDebugLog(QStringLiteral("TEF: requisição CNC %1 NSU %2").arg(id).arg(sNSU.trimmed()));
}

// Writes directly instead of through gravaRequisicao, so a confirmation neither uses up a waiting
// note nor changes idRequisicao, which keeps naming the last sale, ADM or CNC request. It refills
// mArq, so whatever was there is lost.
void TdmTEF::geraCNF(std::uint32_t aId, const QString &aRede, const QString &aControle) {
    mArq.clear();
    mArq.add(0, QStringLiteral("CNF"));
    mArq.add(1, QString::number(aId));
    mArq.add(10, aRede);
    mArq.add(27, aControle);
    mArq.add(733, m_ident.LayoutCNF);
    mArq.add(738, m_ident.RegCert);
    mArq.add(999, 999, QStringLiteral("0"));
    aguardaRequisicaoAnterior();
    mArq.saveIn(m_arqReq);
}

// A true result means only that an answer was consumed, not that it was approved: the caller must
// look at iStatus, where 0 is approval. On false, iStatus, sMensagem and idGravado still hold the
// values of the previous reading.
bool TdmTEF::verArq(const QString &Tran, std::int64_t idTEF, const QString &PagEspecie) {
    abreConfig();
    const QString caminho = QDir(m_arqResp).filePath(TefResponse::fileName());
    QFile f(caminho);
    if (!f.exists()) return false;
    if (!f.open(QIODevice::ReadOnly)) return false;
    const TefResponse resp = TefResponse::fromBytes(f.readAll());
    f.close();
    // The TEF client may still be writing: the next look reads the whole file.
    if (!resp.complete()) return false;

    // A reading that fails before the operation is recorded leaves the response for the next look: deleted
    // unread, an approved payment would be lost.
    struct Limpa {
        // Deletes the answer on whichever return is taken from here on, and also when an exception
        // passes. The earlier returns come before this object exists and so leave the file in
        // place.
        TdmTEF *self;
        bool apaga = true;
        ~Limpa() {
            if (apaga) self->ApagaRetorno();
        }
    } limpa{this};

    // Cleared before any outcome is known, so an invalid, cancelled or CNC answer cannot leave the
    // caller with the row of an earlier reading.
    idGravado = 0;
    const QString tipo = resp.LeCampo(QStringLiteral("000-000 = ")).trimmed();
    const QString ident = resp.LeCampo(QStringLiteral("001-000 = ")).trimmed();
    const std::optional<qint64> s = resp.numero(QStringLiteral("009-000 = "));
    // Without a numeric status nothing can be decided, but the answer is still consumed: a copy is
    // kept and true is returned, so the caller stops waiting.
    if (!s) {
        iStatus = kRespostaInvalida;
        sMensagem = QStringLiteral("Erro ao ler arquivo de retorno, status invalido.");
        salvaCopia(resp, kRespostaInvalida);
        return true;
    }
    const int S = int(*s);
    if (S == 999) {
        iStatus = 999;
        sMensagem = resp.LeCampo(QStringLiteral("030-000 = "));
        return true;
    }
    // Three status codes are reported to callers as the single value 6. These answers, like 999,
    // leave before the check for acquirer and control code, and get no row, no copy and no
    // confirmation.
    if (S == -9999 || S == 6 || S == -2006) {
        iStatus = 6;
        sMensagem = QStringLiteral("OPERAÇÃO CANCELADA");
        return true;
    }
    // Without acquirer and control code the operation cannot be confirmed: nothing may pay a sale with it.
    QString falta;
    if (resp.LeCampo(QStringLiteral("010-000 = ")).trimmed().isEmpty())
        falta = QStringLiteral("Erro ao ler arquivo de retorno, rede adquirente invalida.");
    else if (resp.LeCampo(QStringLiteral("027-000 = ")).trimmed().isEmpty())
        falta = QStringLiteral("Erro ao ler arquivo de retorno, código de controle invalido.");
    if (!falta.isEmpty()) {
        iStatus = kRespostaInvalida;
        sMensagem = falta;
        salvaCopia(resp, kRespostaInvalida);
        WriteDebugLog(QStringLiteral("TEF: resposta %1 %2 sem rede ou controle").arg(tipo, ident));
        return true;
    }

    sMensagem = resp.LeCampo(QStringLiteral("030-000 = "));
    iStatus = S;
    const bool cnc = tipo.compare(QStringLiteral("CNC"), Qt::CaseInsensitive) == 0;
    // A sale's approved operation is confirmed once the sale is stored (or undone when it is not).
    const bool aguardaVenda = !cnc && S == 0 && !Tran.isEmpty();
    limpa.apaga = false;
    if (!cnc) {
        // The same response read twice (a crash before it was deleted) keeps its first row.
        idGravado = linhaDaIdentificacao(resp);
        if (idGravado == 0) idGravado = gravaTran(resp, Tran, PagEspecie, S);
    } else {
        gravaCanc(resp, idTEF, S);
    }
    limpa.apaga = true;
    salvaCopia(resp, S);
    WriteDebugLog(QStringLiteral("TEF: resposta %1 %2 status %3 NSU %4")
                      .arg(tipo, ident)
                      .arg(S)
                      .arg(resp.LeCampo(QStringLiteral("012-000 = ")).trimmed()));
    if (cnc) {
        // A CNC adds no row of its own, so confirma has nothing to look up; the acquirer and
        // control code come straight from the answer. This happens whatever the status, and even
        // if gravaCanc found no row.
        const std::uint32_t n = qz::engine::reservaCodSeqTef(m_db);
        geraCNF(n, resp.LeCampo(QStringLiteral("010-000 = ")), resp.LeCampo(QStringLiteral("027-000 = ")));
        WriteDebugLog(QStringLiteral("TEF: CNF %1 do cancelamento %2").arg(n).arg(ident));
    } else if (!aguardaVenda) {
        // Example: status 0 with an empty Tran is confirmed here, and so is status 5 with a Tran,
        // since only approval makes an operation wait for its sale.
        confirma(idGravado);
    }
    // Runs after the row is stored and confirmed, so the hook can load it by ID. The hook is
    // tested first because calling an empty std::function throws.
    if (!cnc && S == 0 && idGravado > 0 &&
        resp.LeCampo(QStringLiteral("730-000 = ")).trimmed() == QStringLiteral("51") &&
        VinculaCancelamentoADM())
        VinculaCancelamentoADM()(idGravado);
    return true;
}

// Returns a reference to one static function shared by the whole program: assigning to the result
// installs the hook for all instances.
std::function<void(std::int64_t)> &TdmTEF::VinculaCancelamentoADM() {
    static std::function<void(std::int64_t)> gancho;
    return gancho;
}

bool TdmTEF::leRespostaDeixada() {
    abreConfig();
    const QString caminho = QDir(m_arqResp).filePath(TefResponse::fileName());
    if (!QFile::exists(caminho)) {
        // No answer is present, but a status file may remain from an earlier exchange; it is
        // cleared so that it cannot be taken for the next request's.
        ApagaRetorno();
        return false;
    }
    QString tran, pag;
    std::int64_t idTEF = 0;
    {
        // The inner block closes the file before verArq opens the same path and later deletes it.
        QFile f(caminho);
        if (f.open(QIODevice::ReadOnly)) {
            const TefResponse resp = TefResponse::fromBytes(f.readAll());
            const std::optional<qint64> id = resp.numero(QStringLiteral("001-000 = "));
            // Identifications are unsigned 32-bit numbers; a value outside 0 to 4294967295 would
            // turn into another operation's number in the cast. With no note found, tran and pag
            // stay empty and verArq treats the answer as belonging to no sale.
            if (id && *id >= 0 && *id <= 0xFFFFFFFFLL) {
                if (auto p = pendencias().busca(std::uint32_t(*id))) {
                    tran = p->Tran;
                    pag = p->PagEspecie;
                    idTEF = p->IdTEF;
                }
            }
            if (!resp.complete()) {
                // Nothing is writing it now (no request is out): it can never complete. Kept, masked, and out
                // of the way of the next answer.
                salvaCopia(resp, kRespostaInvalida);
                WriteDebugLog(
                    QStringLiteral("TEF: resposta incompleta deixada na pasta, guardada e apagada"));
                ApagaRetorno();
                return true;
            }
        }
    }
    WriteDebugLog(QStringLiteral("TEF: lendo a resposta deixada na pasta de respostas"));
    verArq(tran, idTEF, pag);
    return true;
}

TefPendencias TdmTEF::pendencias() const {
    return TefPendencias(pastaTranTef());
}

// Returns the oldest row with the answer's identification, or 0 when there is none or the number
// is missing or out of range; verArq takes 0 as leave to append a row.
std::int64_t TdmTEF::linhaDaIdentificacao(const TefResponse &aResp) {
    const std::optional<qint64> id = aResp.numero(QStringLiteral("001-000 = "));
    if (!id || *id < 0 || *id > 0xFFFFFFFFLL) return 0;
    qz::db::Query q(m_db, QStringLiteral("SELECT ID FROM TEF_Tran WHERE nIdentificacao = :n ORDER BY ID"));
    q.setParam(QStringLiteral("n"), std::int64_t(*id));
    q.open();
    return q.eof() ? 0 : q.field(QStringLiteral("ID")).asInt64();
}

bool TdmTEF::confirma(std::int64_t aIdTran) {
    abreConfig();
    qz::db::Query q(m_db,
                    QStringLiteral("SELECT StatusCNF, Adquirente, CodControle, nIdentificacao FROM TEF_Tran "
                                   "WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), aIdTran);
    q.open();
    // A missing row, a null status, and a row already confirmed or undone all end here, so calling
    // this twice sends one confirmation.
    if (q.eof() || q.field(QStringLiteral("StatusCNF")).isNull() ||
        q.field(QStringLiteral("StatusCNF")).asInt() != CnfPendente)
        return false;
    const QString rede = q.field(QStringLiteral("Adquirente")).asString();
    const QString controle = q.field(QStringLiteral("CodControle")).asString();
    const std::int64_t ident = q.field(QStringLiteral("nIdentificacao")).asInt64();
    q.close();
    const std::uint32_t n = qz::engine::reservaCodSeqTef(m_db);
    // Sent first, marked second: if writing the request throws, the row stays pending and can be
    // confirmed by a later call.
    geraCNF(n, rede, controle);
    marcaCnf(aIdTran, CnfConfirmada);
    WriteDebugLog(QStringLiteral("TEF: CNF %1 da operação %2").arg(n).arg(ident));
    return true;
}

void TdmTEF::marcaCnf(std::int64_t aIdTran, int aStatus) {
    // The condition on the old status means a row that has meanwhile left the pending state is not
    // overwritten.
    qz::db::Query u(m_db,
                    QStringLiteral("UPDATE TEF_Tran SET StatusCNF = :s WHERE ID = :id AND StatusCNF = :p"));
    u.setParam(QStringLiteral("s"), aStatus);
    u.setParam(QStringLiteral("id"), aIdTran);
    u.setParam(QStringLiteral("p"), int(CnfPendente));
    u.exec();
}

std::int64_t TdmTEF::gravaTran(const TefResponse &aResp, const QString &aTran, const QString &aPagEspecie,
                               int aS) {
    auto campo = [&aResp](const char *aChave) {
        return aResp.LeCampo(QString::fromLatin1(aChave)).trimmed();
    };
    qz::db::Table t(m_db, QStringLiteral("TEF_Tran"), QStringLiteral("IID"));
    t.open();
    t.append();
    auto fld = [&t](const char *aNome) { return t.field(QString::fromLatin1(aNome)); };
    fld("UID").setGuid(qz::Guid::create());
    // Only an approved operation is tied to the sale and its payment line; a refused one is stored
    // without them, with StatusOper 1.
    if (aS == 0 && !aTran.isEmpty()) fld("Tran").setGuid(qz::Guid::parse(aTran));
    if (aS == 0 && !aPagEspecie.isEmpty()) fld("PagEspecie").setGuid(qz::Guid::parse(aPagEspecie));
    // A missing, negative or too large number gives no value, and the column is then left unset
    // instead of receiving a clipped one.
    auto inteiro = [&aResp](const char *aChave, qint64 aMax) -> std::optional<qint64> {
        const auto n = aResp.numero(QString::fromLatin1(aChave));
        if (!n || *n < 0 || *n > aMax) return std::nullopt;
        return n;
    };
    if (auto n = inteiro("001-000", 0xFFFFFFFFLL)) fld("nIdentificacao").setInt64(*n);
    if (!campo("003-000").isEmpty()) {
        // The amount comes in whole cents and is scaled to the raw unit of Currency: 1050 becomes
        // 10.50. ADM amounts go to valorAdm and others to valorVenda, with zero in the other
        // column; an unreadable amount counts as zero, an absent one leaves both unset.
        const qint64 cent = inteiro("003-000", qint64(1) << 50).value_or(0);
        const qz::Currency v = qz::Currency::fromRaw(cent * (qz::Currency::Scale / 100));
        const bool adm = campo("000-000").compare(QStringLiteral("ADM"), Qt::CaseInsensitive) == 0;
        fld("valorAdm").setCurrency(adm ? v : qz::Currency());
        fld("valorVenda").setCurrency(adm ? qz::Currency() : v);
    }
    if (auto n = inteiro("004-000", 255)) fld("moeda").setInt64(*n);
    fld("StatusOper").setInt(aS == 0 ? 0 : 1);
    if (auto n = inteiro("730-000", 255)) fld("TipoOper").setInt64(*n);
    fld("IndiceBandeira").setString(campo("739-000").left(5));
    // This receipt line is cut by fixed positions counted from 0: characters 5 to 14 for POS and
    // 19 to 26 for CartDoc. On a shorter line mid returns what there is, possibly nothing.
    const QString l711 = aResp.LeCampo(QStringLiteral("711-003"));
    fld("CartDoc").setString(l711.mid(19, 8).trimmed());
    fld("POS").setString(l711.mid(5, 10).trimmed());
    fld("BandeiraCart").setString(campo("748-000").left(20));
    fld("NSU").setString(campo("012-000").left(40));
    fld("CodAutorizacao").setString(campo("013-000").left(10));
    if (auto n = inteiro("018-000", 255)) fld("QtdParc").setInt64(*n);
    if (auto n = inteiro("732-000", 255)) {
        fld("TipoParc").setInt64(*n);
        fld("TipoFinanc").setInt64(*n);
    }
    if (auto d = dataDDMMYYYY(campo("022-000"))) fld("DtComp").setDateTime(qz::DateTime::fromDate(*d));
    fld("HrComp").setString(campo("023-000").left(10));
    fld("MsgmRetTEF").setString(campo("030-000").left(50));
    bool ok = false;
    const int indice = campo("739-000").toInt(&ok);
    if (ok) fld("NomeCartAdm").setString(NomeRede(indice));
    if (!campo("010-000").isEmpty()) fld("Adquirente").setString(campo("010-000").left(20));
    fld("NroLogTerminal").setString(campo("718-000").left(50));
    fld("CodEstab").setString(campo("719-000").left(50));
    if (auto n = inteiro("731-000", 255)) fld("TipoCart").setInt64(*n);
    // Masked before it is cut to 30 characters, so the mask sees the whole number. The full text
    // and the receipts below are masked too before they reach the table.
    fld("NroCartao").setString(mascaraCartao(campo("740-000")).left(30));
    fld("NomeProduto").setString(campo("742-000").left(50));
    fld("Retorno").setString(mascaraCartao(aResp.text()));
    const QString padrao = mascaraCartao(aResp.comprovante(QStringLiteral("028-000"), QStringLiteral("029")));
    fld("CompPadrao").setString(padrao);
    fld("CompCli").setString(
        mascaraCartao(aResp.comprovante(QStringLiteral("712-000"), QStringLiteral("713"))));
    fld("CompLoja")
        .setString(mascaraCartao(aResp.comprovante(QStringLiteral("714-000"), QStringLiteral("715"))));
    fld("CompCliRed")
        .setString(mascaraCartao(aResp.comprovante(QStringLiteral("710-000"), QStringLiteral("711"))));
    // For type 51, a cancellation made in administrative mode, the standard receipt is itself the
    // cancellation receipt, so it is stored in both columns.
    if (campo("730-000") == QStringLiteral("51")) fld("CompCanc").setString(padrao);
    fld("Cancelado").setBool(false);
    fld("StatusCNF").setInt(CnfPendente);
    fld("CodControle").setString(campo("027-000").left(40));
    fld("dinc").setDateTime(qz::DateTime::now());
    t.post();
    return fld("ID").asInt64();
}

// Marks the row of the operation being cancelled instead of adding one. An unknown ID returns
// quietly, and a refused cancellation leaves the row's values as they were.
void TdmTEF::gravaCanc(const TefResponse &aResp, std::int64_t aIdTEF, int aS) {
    qz::db::Table t(m_db, QStringLiteral("TEF_Tran"), QStringLiteral("IID"));
    t.open();
    if (!t.findKey({qz::Variant(aIdTEF)})) return;
    // Read before the edit changes the status. Setting CnfDesfeita below makes confirma refuse the
    // row afterwards, so a cancelled operation is not confirmed later.
    const bool pendente = !t.field(QStringLiteral("StatusCNF")).isNull() &&
                          t.field(QStringLiteral("StatusCNF")).asInt() == CnfPendente;
    t.edit();
    if (aS == 0) {
        t.field(QStringLiteral("Cancelado")).setBool(true);
        // An operation cancelled before its confirmation is undone, with or without a receipt date.
        if (pendente) {
            t.field(QStringLiteral("StatusOper")).setInt(2);
            t.field(QStringLiteral("StatusCNF")).setInt(CnfDesfeita);
        }
        t.field(QStringLiteral("NSU_Canc"))
            .setString(aResp.LeCampo(QStringLiteral("012-000 = ")).trimmed().left(40));
        // The date decides for the whole group: without a valid one, the time and the receipt are
        // not stored either.
        if (auto d = dataDDMMYYYY(aResp.LeCampo(QStringLiteral("022-000 = ")))) {
            t.field(QStringLiteral("DtComp_Canc")).setDateTime(qz::DateTime::fromDate(*d));
            t.field(QStringLiteral("StatusOper")).setInt(2);
            t.field(QStringLiteral("HrComp_Canc"))
                .setString(aResp.LeCampo(QStringLiteral("023-000 = ")).trimmed().left(10));
            const QString canc = aResp.comprovante(QStringLiteral("028-000"), QStringLiteral("029"));
            if (!canc.isEmpty()) t.field(QStringLiteral("CompCanc")).setString(mascaraCartao(canc));
        }
    }
    t.post();
}

void TdmTEF::salvaCopia(const TefResponse &aResp, int aS) {
    const QString nsu = nomeSeguro(aResp.LeCampo(QStringLiteral("012-000 = ")));
    const QString ident = nomeSeguro(aResp.LeCampo(QStringLiteral("001-000 = ")));
    QString nome;
    // With NSU 123456 the name is TEF_NSU_123456.txt. Without an NSU, identification 42 gives
    // TEF_COD_42.txt when approved, or TEF_42 followed by the client's message otherwise. An
    // existing file of the same name is replaced.
    if (!nsu.isEmpty())
        nome = QStringLiteral("TEF_NSU_") + nsu;
    else if (aS != 0)
        nome = QStringLiteral("TEF_") + ident + QLatin1Char(' ') +
               nomeSeguro(aResp.LeCampo(QStringLiteral("030-000 = ")));
    else
        nome = QStringLiteral("TEF_COD_") + ident;
    QFile f(QDir(pastaTranTef()).filePath(nome.trimmed() + QStringLiteral(".txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EVeltrin(QStringLiteral("Não foi possível gravar a cópia da resposta do TEF: ") +
                       f.errorString());
    QString texto;
    // Masked line by line, so the copy on disk holds the same masked form as the table, and joined
    // again with Windows line ends.
    for (const QString &l : aResp.lines())
        texto += mascaraCartao(l) + QStringLiteral("\r\n");
    f.write(qz::Win1252::encode(texto));
}
