// The IBPT tax table: the state's file fetched from the download server when a newer one is announced, and
// loaded into NCM. A reply or a file that is not the table never replaces the good one, and the table is
// replaced in one database transaction, so a bad line leaves NCM and NFCONFIG as they were.
#include <map>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/qzDebugLog.h"
#include "engine/DataCurta.h"
#include "engine/FontesDados.h"
#include "engine/PassosReparo.h"
#include "engine/TabelaIBPT.h"
#include "engine/TranDM.h"
#include "engine/UFsBrasil.h"
#include "engine/qzDMServ.h"
#include "objects/PastaPrograma.h"
#include "objects/qzConfig.h"
#include "objects/qzLang.h"
#include "platform/db/TableGuards.h"
#include "platform/net/HttpClient.h"

using dm::progresso;

namespace {

QString arquivoIni() {
    return CaminhoPrograma(QStringLiteral("Tabelaibpt.ini"));
}

// The value of aTag in section aSecao of an ini text; empty when either is missing.
QString valorIni(const QString &aTexto, const QString &aSecao, const QString &aTag) {
    bool naSecao = false;
    for (const QString &bruta : aTexto.split(u'\n')) {
        const QString l = bruta.trimmed();
        if (l.startsWith(u'[') && l.endsWith(u']')) {
            naSecao = l.mid(1, l.size() - 2).trimmed().compare(aSecao, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!naSecao) continue;
        const qsizetype igual = l.indexOf(u'=');
        if (igual > 0 && l.left(igual).trimmed().compare(aTag, Qt::CaseInsensitive) == 0)
            return l.mid(igual + 1).trimmed();
    }
    return {};
}

// The announcement of the IBPT server replaces the local one only when it is one: a 200 whose VALIDADE/VAL is
// a date. Anything else keeps the file there is, and says why in the log.
void baixaIniIBPT() {
    const TFontesDados fontes = FontesDados();
    const QString url = fontes.ServidorIBPT + fontes.IniIBPT;
    try {
        qz::net::HttpRequest req;
        req.url = QUrl(url);
        req.maxBodyBytes = 64 * 1024;
        const qz::net::HttpReply r = qz::net::HttpClient::send(req);
        if (r.status != 200)
            throw std::runtime_error(QStringLiteral("o servidor respondeu %1").arg(r.status).toStdString());
        const QString val =
            valorIni(QString::fromUtf8(r.body), QStringLiteral("VALIDADE"), QStringLiteral("VAL"));
        if (LeDataCurta(val).isZero()) throw std::runtime_error("a resposta não traz a validade da tabela");
        QSaveFile f(arquivoIni());
        if (!f.open(QIODevice::WriteOnly) || f.write(r.body) != r.body.size() || !f.commit())
            throw std::runtime_error(QStringLiteral("não foi possível gravar %1: %2")
                                         .arg(f.fileName(), f.errorString())
                                         .toStdString());
    } catch (const std::exception &e) {
        WriteDebugLog(QStringLiteral("TabelaIBPT - Tabelaibpt.ini mantido: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

QString validaCampo(const QString &aTipoCampo, const QString &aTag) {
    const QString sArq = arquivoIni();
    WriteDebugLog(QStringLiteral("validaCampo sArq ") + sArq);
    WriteDebugLog(QStringLiteral("validaCampo aTipoCampo ") + aTipoCampo);
    WriteDebugLog(QStringLiteral("validaCampo aTag ") + aTag);
    QFile f(sArq);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString sGET = valorIni(QString::fromUtf8(f.readAll()), aTipoCampo, aTag);
    WriteDebugLog(QStringLiteral("validaCampo sGET ") + sGET);
    return sGET;
}

QString ArquivoTabelaIBPT(const QString &aUF) {
    return CaminhoPrograma(QStringLiteral("tabelaibpt_") + aUF + QStringLiteral(".csv"));
}

bool TDM::ImportarTabelaIBPT() {
    if (!(ConfigGlobal().PaisBrasil() && EhLinguaPT())) return false;
    baixaIniIBPT();
    if (!QFileInfo::exists(arquivoIni())) return false;
    const QString val = validaCampo(QStringLiteral("VALIDADE"), QStringLiteral("VAL"));
    if (val.isEmpty()) return false;
    const qz::DateTime V = LeDataCurta(val);

    tNFConfig.refresh();
    tNFConfig.first();
    const QString uf =
        tNFConfig.eof() ? QString() : tNFConfig.field(QStringLiteral("End_UF")).asString().trimmed();
    const qz::DateTime dataImp =
        tNFConfig.eof() ? qz::DateTime() : tNFConfig.field(QStringLiteral("DataImpIBPT")).asDateTime();
    qz::db::ViewGuard guarda(tNCM);
    tNCM.refresh();
    if (!((dataImp < V && !uf.isEmpty()) || tNCM.isEmpty())) return false;
    // The state code goes into an address and a file name: only the 27 codes may.
    if (!UFValida(uf)) {
        WriteDebugLog(QStringLiteral("TabelaIBPT - UF inválida na configuração fiscal: \"%1\"").arg(uf));
        return false;
    }

    const QString url = FontesDados().ServidorIBPT + QStringLiteral("/extras/ibpt/tabelaibpt_") +
                        uf.toLower() + QStringLiteral(".csv?nocache=") + qz::Guid::create().toString();
    try {
        qz::net::HttpRequest req;
        req.url = QUrl(url);
        req.maxBodyBytes = 64ll * 1024 * 1024;
        const qz::net::HttpReply r = qz::net::HttpClient::send(req);
        WriteDebugLog(QStringLiteral("TabelaIBPT - HTTP %1, %2 bytes").arg(r.status).arg(r.body.size()));
        if (r.status != 200)
            throw std::runtime_error(QStringLiteral("o servidor respondeu %1").arg(r.status).toStdString());
        TTabelaIBPT::Le(r.body);
        QSaveFile f(ArquivoTabelaIBPT(uf));
        if (!f.open(QIODevice::WriteOnly) || f.write(r.body) != r.body.size() || !f.commit())
            throw std::runtime_error(QStringLiteral("não foi possível gravar %1: %2")
                                         .arg(f.fileName(), f.errorString())
                                         .toStdString());
    } catch (const std::exception &e) {
        WriteDebugLog(QStringLiteral("TabelaIBPT - ") + QString::fromUtf8(e.what()));
    }
    return true;
}

void TDM::AtualizaIBPT(const TProgressoEv &aProgresso) {
    tNFConfig.refresh();
    tNFConfig.first();
    const QString uf =
        tNFConfig.eof() ? QString() : tNFConfig.field(QStringLiteral("End_UF")).asString().trimmed();
    if (!UFValida(uf)) return;
    QFile arq(ArquivoTabelaIBPT(uf));
    if (!arq.exists()) return;
    if (!arq.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("não foi possível ler %1").arg(arq.fileName()).toStdString());
    const QByteArray conteudo = arq.readAll();
    // The file imported last is known by its digest: a start with the same file leaves NCM as it is, and the
    // shop's edits of its rows with it.
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex());
    tNFConfig.refresh();
    tNFConfig.first();
    if (!tNFConfig.eof() && tNFConfig.field(QStringLiteral("HashIBPT")).asString() == hash) return;
    const std::vector<TLinhaIBPT> linhas = TTabelaIBPT::Le(conteudo);
    ImportaIBPT(conteudo, linhas.empty() ? qz::DateTime::today() : linhas.back().VigenciaFim, hash,
                aProgresso);
}

std::uint32_t TDM::ImportaIBPT(const QByteArray &aConteudo, qz::DateTime aDataImp, const QString &aHash,
                               const TProgressoEv &aProgresso) {
    const std::vector<TLinhaIBPT> linhas = TTabelaIBPT::Le(aConteudo);
    qz::db::ViewGuard guarda(tNCM);
    TTranDM tr(*this, {&tNCM, &tNFConfig});
    // The state texts of DIFAL and FCP belong to the store, not to the table: the rows replaced keep theirs.
    std::map<std::pair<QString, QString>, std::pair<QString, QString>> estados;
    tNCM.cancelRange();
    tNCM.setFiltered(false);
    tNCM.refresh();
    for (tNCM.first(); !tNCM.eof(); tNCM.next())
        estados[{tNCM.field(QStringLiteral("NCM")).asString(), tNCM.field(QStringLiteral("Ex")).asString()}] =
            {tNCM.field(QStringLiteral("Difal")).asString(), tNCM.field(QStringLiteral("FCP")).asString()};
    ExecQuery(QStringLiteral("DELETE FROM NCM"));
    tNCM.refresh();
    const QString semEstados = TextoUFsZero();
    const auto total = std::uint32_t(linhas.size());
    std::uint32_t pos = 0;
    for (const TLinhaIBPT &l : linhas) {
        tNCM.append();
        const auto campo = [&](const char *n) { return tNCM.field(QString::fromLatin1(n)); };
        campo("NCM").setString(l.NCM);
        campo("Ex").setString(l.Ex);
        campo("Descricao").setString(l.Descricao.left(campo("Descricao").size()));
        // Float boundary: the rates are percentages, read exactly and stored in the table's double columns.
        campo("ImpostoFed_Nac").setDouble(l.ImpostoFed_Nac.toDouble());
        campo("ImpostoFed_Imp").setDouble(l.ImpostoFed_Imp.toDouble());
        campo("ImpostoEst").setDouble(l.ImpostoEst.toDouble());
        campo("ImpostoMun").setDouble(l.ImpostoMun.toDouble());
        campo("VigenciaIni").setDateTime(l.VigenciaIni);
        campo("VigenciaFim").setDateTime(l.VigenciaFim);
        campo("Chave").setString(l.Chave.left(campo("Chave").size()));
        campo("Versao").setString(l.Versao.left(campo("Versao").size()));
        const auto e = estados.find({l.NCM, l.Ex});
        campo("Difal").setString(e == estados.end() ? semEstados : e->second.first);
        campo("FCP").setString(e == estados.end() ? semEstados : e->second.second);
        tNCM.post();
        progresso(aProgresso, QStringLiteral("Importanto tabela IBPT atualizada"), ++pos, total);
    }
    tNFConfig.refresh();
    tNFConfig.first();
    if (tNFConfig.eof())
        tNFConfig.append();
    else
        tNFConfig.edit();
    tNFConfig.field(QStringLiteral("ImpIBPT")).setBool(true);
    tNFConfig.field(QStringLiteral("DataImpIBPT")).setDateTime(aDataImp);
    if (!aHash.isEmpty()) tNFConfig.field(QStringLiteral("HashIBPT")).setString(aHash);
    tNFConfig.post();
    tr.Commit();
    return total;
}
