// The repair steps of the fiscal family: cancellation statuses, transaction types and totals of fiscal
// documents, their preparation for the cloud document store, the states of the NCM table, the fiscal data
// rows and the print templates a release delivers. Each puts back the cursor views it changed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "base/qzUtils.h"
#include "engine/AuxiliaresDM.h"
#include "engine/PassosReparo.h"
#include "engine/TranDM.h"
#include "engine/UFsBrasil.h"
#include "engine/qzSchema.h"
#include "objects/qzConfig.h"
#include "objects/qzLang.h"
#include "platform/db/ConnectionInfo.h"
#include "platform/db/CopyFields.h"
#include "platform/db/DbError.h"
#include "platform/db/TableGuards.h"

using dm::chave;
using dm::ids;
using dm::porRegistro;
using dm::progresso;
using qz::Currency;
using qz::Variant;
using qz::db::FieldType;
using qz::db::Query;
using qz::db::Table;
using qz::db::ViewGuard;

namespace {

// Both conditions must hold. ReplaceNFE and SincrNFE leave the notes alone when either fails,
// while CorrigeTotalNF does not ask.
bool lojaBrasileiraPT() {
    return ConfigGlobal().PaisBrasil() && EhLinguaPT();
}

// The trimmed text between the first <vNF> and the next </vNF>; empty when either is missing.
QString textoVNF(const QString &xml) {
    // The tag must match exactly, so one with attributes or a prefix does not count. For
    // "<vNF>12.50</vNF>" the opening is at 0 and the closing at 10, which gives mid(5, 5) =
    // "12.50".
    const QString abre = QStringLiteral("<vNF>");
    const qsizetype i = xml.indexOf(abre);
    if (i < 0) return {};
    // The search starts behind the opening tag, so a stray closing tag earlier in the text cannot
    // give a negative length.
    const qsizetype f = xml.indexOf(QStringLiteral("</vNF>"), i + abre.size());
    if (f < 0) return {};
    return xml.mid(i + abre.size(), f - i - abre.size()).trimmed();
}

// A number of the XML: a point for decimals whatever the system's locale; 0 when it is not a number.
Currency numeroXML(const QString &texto) {
    // The anchored pattern refuses anything beyond sign, digits and one point: "12.50", "12." and
    // ".5" pass, while "12,50" and "1.234.50" give 0. CorrigeTotalNF treats that 0 as having no
    // total.
    static const QRegularExpression numero(QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)$"));
    if (!numero.match(texto).hasMatch()) return {};
    return Currency::tryFromString(texto).value_or(Currency());
}

// The NFE rows of the walk, by their auto-increment column.
std::vector<std::int64_t> notas(qz::db::Database &db, const QString &onde, const TParamsSQL &params = {}) {
    // The condition is pasted into the statement as text, so values belong in params. The list is
    // complete before the caller edits its first row, so the edits cannot disturb the walk.
    return ids(db, QStringLiteral("SELECT NumSeq FROM NFE %1 ORDER BY NumSeq").arg(onde), params);
}

// Leaves the cursor on the note, ready for edit, or returns false when no row has that number. It
// changes the index of the shared table, which is why each caller holds a ViewGuard first.
bool vaiParaNota(Table &t, std::int64_t numSeq) {
    dm::garanteIndice(t, QStringLiteral("INumSeq"));
    t.refresh();
    return t.findKey({chave(numSeq)});
}

} // namespace

// The two updates split the rows with StatusCanc 1 or 2 by whether a protocol is present: with one
// they become 5, without one NULL. The conditions exclude each other and leave no 1 or 2 behind,
// so a second run finds nothing to change.
void TDM::AcertaErroUPDATE442(const TProgressoEv &aProgresso) {
    const QString rotulo = QStringLiteral("Atualizando Produtos Inativos Fornecedor");
    progresso(aProgresso, rotulo, 1, 3);
    ExecuteSQL(
        QStringLiteral("UPDATE NFE SET StatusCanc = 5 WHERE Protocolo IS NOT NULL AND Protocolo <> '' AND "
                       "StatusCanc IN (1, 2)"));
    progresso(aProgresso, rotulo, 2, 3);
    ExecuteSQL(
        QStringLiteral("UPDATE NFE SET StatusCanc = NULL WHERE (Protocolo IS NULL OR Protocolo = '') AND "
                       "StatusCanc IN (1, 2)"));
    progresso(aProgresso, rotulo, 3, 3);
}

// Copies the type of the linked transaction into the note. The link is the transaction's UID, not
// its ID, and a note without a matching transaction drops out of the join and keeps its TranTipo.
void TDM::AcertaNomeTranNfe(const TProgressoEv &aProgresso) {
    Query q(FDB, QStringLiteral(
                     "SELECT N.NumSeq, T.Tipo FROM NFE N JOIN Tran T ON T.UID = N.Tran ORDER BY N.NumSeq"));
    q.open();
    ViewGuard guarda(tAuxNFE);
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    for (q.first(); !q.eof(); q.next()) {
        progresso(aProgresso, QStringLiteral("Corrige TEF"), ++pos, total);
        // The query is a separate cursor from tAuxNFE, so each note is looked up again before the
        // edit and passed over when it is not found.
        if (!vaiParaNota(tAuxNFE, q.field(0).asInt64())) continue;
        tAuxNFE.edit();
        tAuxNFE.field(QStringLiteral("TranTipo")).setInt(q.field(1).asInt());
        tAuxNFE.post();
    }
}

// Rebuilds TotalNF for notes with TipoDoc 3. The sources are tried in order: the vNF of the XML,
// the total already stored, then Valor when the result is still zero.
void TDM::CorrigeTotalNF(const TProgressoEv &aProgresso) {
    const auto linhas =
        notas(FDB, QStringLiteral("WHERE TipoDoc = :tipo"), {{QStringLiteral("tipo"), Variant(3)}});
    ViewGuard guarda(tAuxNFE);
    std::uint32_t pos = 0;
    for (const std::int64_t n : linhas) {
        progresso(aProgresso, QStringLiteral("NFE: Corrigindo TotalNF"), ++pos, std::uint32_t(linhas.size()));
        if (!vaiParaNota(tAuxNFE, n)) continue;
        QString xml = tAuxNFE.field(QStringLiteral("XMLdest")).asString();
        // XMLtrans counts only when XMLdest is empty. A filled XMLdest without a vNF does not lead
        // to a look at XMLtrans.
        if (xml.isEmpty()) xml = tAuxNFE.field(QStringLiteral("XMLtrans")).asString();
        Currency total = tAuxNFE.field(QStringLiteral("TotalNF")).asCurrency();
        if (!xml.isEmpty()) {
            const QString v = textoVNF(xml);
            // A missing or empty vNF keeps the stored total, but one that is present and
            // unreadable replaces it with 0. With a stored 80.00 and a vNF of "12,50", total
            // becomes 0 and the next test takes Valor.
            if (!v.isEmpty()) total = numeroXML(v);
        }
        if (total == Currency()) total = tAuxNFE.field(QStringLiteral("Valor")).asCurrency();
        tAuxNFE.edit();
        tAuxNFE.field(QStringLiteral("TotalNF")).setCurrency(total);
        tAuxNFE.post();
    }
}

// Rewrites XMLdest of the notes that have one. Outside a Brazilian, Portuguese-language setup it
// just leaves its name in the system log.
void TDM::ReplaceNFE(const TProgressoEv &aProgresso) {
    if (!lojaBrasileiraPT()) {
        sysLog_Add(QStringLiteral("ReplaceNFE"));
        return;
    }
    const auto linhas = notas(FDB, QStringLiteral("WHERE XMLdest IS NOT NULL AND XMLdest <> ''"));
    ViewGuard guarda(tAuxNFE);
    std::uint32_t pos = 0;
    for (const std::int64_t n : linhas) {
        progresso(aProgresso, QStringLiteral("Corrigindo estrutura do(s) XML(s)"), ++pos,
                  std::uint32_t(linhas.size()));
        if (!vaiParaNota(tAuxNFE, n)) continue;
        // Only what comes before the XML declaration goes; the signed document itself stays as it is.
        const QString xml = tAuxNFE.field(QStringLiteral("XMLdest")).asString();
        const QString limpo = TUtils::Get().replaceCaracteresXML(xml);
        // Notes whose text comes back unchanged are not posted, so a repeated run writes nothing
        // for them.
        if (limpo == xml) continue;
        tAuxNFE.edit();
        tAuxNFE.field(QStringLiteral("XMLdest")).setString(limpo);
        tAuxNFE.post();
    }
}

// Resets the cloud fields of each note that has a full access key and derives its CNPJ and digests
// again from the key and the stored XMLs.
void TDM::SincrNFE(const TProgressoEv &aProgresso) {
    if (!lojaBrasileiraPT()) return;
    const auto linhas = notas(FDB, QString());
    ViewGuard guarda(tAuxNFE);
    const TUtils &u = TUtils::Get();
    std::uint32_t pos = 0;
    for (const std::int64_t n : linhas) {
        progresso(aProgresso, QStringLiteral("Preparando tabela NFe para sincronizar na nuvem"), ++pos,
                  std::uint32_t(linhas.size()));
        if (!vaiParaNota(tAuxNFE, n)) continue;
        const QString chaveNF = tAuxNFE.field(QStringLiteral("Chave")).asString();
        // The access key of an NF-e has 44 digits. The CNPJ below is cut out of it, so a note with
        // a key of another length is left untouched, sync fields included.
        if (chaveNF.size() != 44) continue;
        const auto texto = [&](const char *c) { return tAuxNFE.field(QString::fromLatin1(c)).asString(); };
        const QString dest = texto("XMLdest");
        const int status = tAuxNFE.field(QStringLiteral("Status")).asInt();
        tAuxNFE.edit();
        // These three fields get the same values on each qualifying note, whatever an earlier
        // synchronisation left in them.
        tAuxNFE.field(QStringLiteral("IdMongoSincr")).setString(QString());
        tAuxNFE.field(QStringLiteral("TicksMongoSincr")).setInt(0);
        tAuxNFE.field(QStringLiteral("StatusMongoSincr")).setInt(230);
        tAuxNFE.field(QStringLiteral("CNPJ")).setString(u.GetCNPJDachave(chaveNF).cnpj);
        // Status chooses the XML behind Digest: 100 reads XMLtrans and 101 reads XMLtransCont.
        // With any other status Digest keeps its old value, while the three digests below are
        // written regardless.
        if (status == 100)
            tAuxNFE.field(QStringLiteral("Digest")).setString(u.DigestFromXml(texto("XMLtrans")));
        if (status == 101)
            tAuxNFE.field(QStringLiteral("Digest")).setString(u.DigestFromXml(texto("XMLtransCont")));
        tAuxNFE.field(QStringLiteral("digVal")).setString(u.DigValFromXml(texto("XMLret")));
        tAuxNFE.field(QStringLiteral("DigestXMLdest")).setString(u.DigestFromXml(dest));
        tAuxNFE.field(QStringLiteral("digValXMLdest")).setString(u.DigValFromXml(dest));
        tAuxNFE.post();
    }
}

// Writes one and the same state text, built once before the walk, into Difal and FCP of the NCM
// rows. Values already entered there are replaced.
void TDM::AddUF(const TProgressoEv &aProgresso) {
    const QString texto = TextoUFsZero();
    ViewGuard guarda(tNCM);
    tNCM.refresh();
    const auto total = std::uint32_t(tNCM.recordCount());
    std::uint32_t pos = 0;
    for (tNCM.first(); !tNCM.eof(); tNCM.next()) {
        progresso(aProgresso, QStringLiteral("Adicionando UFs DIFAL e FCP"), ++pos, total);
        // The step to the next row stands in the loop header, outside the per-record call, so the
        // lambda must leave the cursor on the row it was given.
        porRegistro(*this, tNCM, QStringLiteral("ADD UF DIFAL/FCP - ERRO:"), [&] {
            tNCM.edit();
            tNCM.field(QStringLiteral("Difal")).setString(texto);
            tNCM.field(QStringLiteral("FCP")).setString(texto);
            tNCM.post();
        });
    }
}

// There is no condition, so the table ends up empty, and nothing here fills it again.
void TDM::ZerarDF() {
    LogDebug(QStringLiteral("ZerarDF"));
    ExecQuery(QStringLiteral("DELETE FROM DadosFiscais"));
}

// A folder set explicitly wins. Otherwise a SQLite database gives the folder of its file, so
// /dados/loja.db yields /dados; other backends yield an empty text, on which ImportNewDoc gives
// up.
QString TDM::PastaDados() const {
    if (!FPastaDados.isEmpty()) return FPastaDados;
    const qz::db::ConnectionInfo &info = FDB.info();
    return info.backend == qz::db::Backend::Sqlite ? QFileInfo(info.path).absolutePath() : QString();
}

// Merges the delivered templates into Doc by UID. The presence of newDoc.db is the trigger and its
// removal the mark of completion, so the file is deleted last, after the commit.
void TDM::ImportNewDoc(const TProgressoEv &aProgresso) {
    const QString pasta = PastaDados();
    if (pasta.isEmpty()) return;
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("newDoc.db"));
    if (!QFileInfo::exists(arquivo)) return;
    // Declared outside the try so that the handler can name the row being imported. It is still
    // empty when opening the file fails.
    QString idAtual;
    try {
        {
            // The inner block ends the life of the delivered database and its table before the
            // file is removed; Windows refuses to delete a file that is still open.
            qz::db::ConnectionInfo info;
            info.backend = qz::db::Backend::Sqlite;
            info.path = arquivo;
            const auto entrega = qz::db::Database::open(info);
            entrega->setSchema(&newDocSchema());
            Table novo(*entrega, QStringLiteral("newDoc"), QStringLiteral("IID"));
            novo.open();
            ViewGuard guarda(tDoc);
            // The lookup below passes a UID, so tDoc has to be on this index before the first
            // findKey.
            tDoc.setIndex(QStringLiteral("IUID"));
            TTranDM tr(*this, {&tDoc});
            const auto total = std::uint32_t(novo.recordCount());
            std::uint32_t pos = 0;
            for (novo.first(); !novo.eof(); novo.next()) {
                idAtual = novo.field(QStringLiteral("ID")).asString();
                progresso(aProgresso, QStringLiteral("Atualizando dados de modelos de documentos"), ++pos,
                          total);
                tDoc.refresh();
                if (tDoc.findKey({novo.field(QStringLiteral("UID")).asVariant()})) {
                    // A template the shop changed is its own now: a new version does not overwrite it.
                    if (tDoc.field(QStringLiteral("Custom")).asBool() ||
                        tDoc.field(QStringLiteral("SRECVER")).asInt64() >=
                            novo.field(QStringLiteral("SRECVER")).asInt64())
                        continue;
                    // Reached when the stored row is not customised and its version is lower.
                    // Stored 7 against delivered 7 was skipped above; delivered 8 gets here.
                    tDoc.edit();
                } else {
                    // A new template gets the next local ID, not the delivered one, which may
                    // already belong to another row. A highest ID of 41 gives 42, and an empty
                    // table returns NULL and gives 1. The query runs for each new row to count
                    // those just appended.
                    Query m(FDB, QStringLiteral("SELECT MAX(ID) FROM Doc"));
                    m.open();
                    const std::int64_t id = m.field(0).isNull() ? 1 : m.field(0).asInt64() + 1;
                    tDoc.append();
                    tDoc.field(QStringLiteral("ID")).setInt64(id);
                }
                // ID is left out of the copy: an existing row keeps its own and a new one has just
                // received its number.
                qz::db::copyFields(novo, tDoc, QStringLiteral("|ID|"));
                tDoc.post();
            }
            // One commit covers the whole delivery. An exception on any row skips both this line
            // and the removal, so the file is there for the next run.
            tr.Commit();
            novo.close();
        }
        // The rows are already committed here. If the removal fails, the next run meets the same
        // versions again and skips them by the SRECVER test.
        if (!QFile::remove(arquivo))
            throw qz::db::Error(QStringLiteral("não foi possível apagar ") + arquivo);
    } catch (const std::exception &e) {
        // The exception ends here and is not passed on, so the caller continues as after a normal
        // return.
        WriteDebugLog(QStringLiteral("TDM.ImportNewDoc - Exception: ") + QString::fromUtf8(e.what()) +
                          QStringLiteral(" - ID: ") + idAtual,
                      true);
    }
}
