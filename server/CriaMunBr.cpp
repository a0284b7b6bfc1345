/*
 * Fills table MunBr from the installed CSV list of municipalities. CriaMunBr hashes the file and
 * stops if the system log already holds that hash; otherwise LeMunBr parses and checks the whole
 * content in memory, and only then is the table emptied and refilled in one transaction. The hash
 * is logged last, so an unchanged file costs one read and one lookup at later runs.
 */
#include "server/CriaMunBr.h"

#include <algorithm>
#include <set>

#include <QCryptographicHash>
#include <QFile>
#include <QStringDecoder>

#include "engine/UFsBrasil.h"
#include "engine/qzDMServ.h"
#include "objects/PastaPrograma.h"
#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace qz::server {

namespace {

// The first two digits of an IBGE municipality code are its state's.
const std::map<QString, QString> &prefixosUF() {
    // LeMunBr looks the state up with at(), which throws on a missing key, so each state that
    // UFValida accepts needs an entry here.
    static const std::map<QString, QString> m = {
        {"AC", "12"}, {"AL", "27"}, {"AP", "16"}, {"AM", "13"}, {"BA", "29"}, {"CE", "23"}, {"DF", "53"},
        {"ES", "32"}, {"GO", "52"}, {"MA", "21"}, {"MT", "51"}, {"MS", "50"}, {"MG", "31"}, {"PA", "15"},
        {"PB", "25"}, {"PR", "41"}, {"PE", "26"}, {"PI", "22"}, {"RJ", "33"}, {"RN", "24"}, {"RS", "43"},
        {"RO", "11"}, {"RR", "14"}, {"SC", "42"}, {"SP", "35"}, {"SE", "28"}, {"TO", "17"}};
    return m;
}

// Being noreturn, it lets LeMunBr go on after each check as if the rule held. aLinha counts from
// 1, as a text editor does.
[[noreturn]] void recusa(int aLinha, const QString &aMotivo) {
    throw EVeltrin(QStringLiteral("MunBr.csv, linha %1: %2").arg(aLinha).arg(aMotivo));
}

// Compares with '0' to '9' because QChar::isDigit would also accept the digits of other scripts.
bool seteDigitos(const QString &s) {
    if (s.size() != 7) return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

std::vector<TMunicipio> LeMunBr(const QByteArray &aConteudo) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(aConteudo);
    // Decoding happens when the result is converted to QString above, so the error flag means
    // something only from here on.
    if (utf8.hasError()) throw EVeltrin(QStringLiteral("MunBr.csv: o arquivo não está em UTF-8"));
    const QStringList linhas = texto.split(u'\n');
    if (linhas.value(0).trimmed() != QLatin1String("Codigo;Nome;UF"))
        recusa(1, QStringLiteral("o cabeçalho deve ser \"Codigo;Nome;UF\""));
    std::vector<TMunicipio> out;
    std::set<QString> codigos;
    for (int i = 1; i < linhas.size(); ++i) {
        QString linha = linhas[i];
        if (linha.endsWith(u'\r')) linha.chop(1);
        if (linha.trimmed().isEmpty()) continue;
        const QStringList campos = linha.split(u';');
        const int n = i + 1;
        if (campos.size() != 3) recusa(n, QStringLiteral("são esperados três campos separados por \";\""));
        TMunicipio m{campos[0].trimmed(), campos[1].trimmed(), campos[2].trimmed()};
        if (!seteDigitos(m.Codigo))
            recusa(n, QStringLiteral("o código \"%1\" não tem 7 dígitos").arg(m.Codigo));
        if (m.Nome.isEmpty() || m.Nome.size() > 40)
            recusa(n, QStringLiteral("o nome deve ter de 1 a 40 caracteres"));
        if (!UFValida(m.UF)) recusa(n, QStringLiteral("a UF \"%1\" não existe").arg(m.UF));
        // 3550308 starts with 35 and passes with SP; with RJ, whose prefix is 33, it is refused.
        if (!m.Codigo.startsWith(prefixosUF().at(m.UF)))
            recusa(n, QStringLiteral("o código %1 não é de um município de %2").arg(m.Codigo, m.UF));
        if (!codigos.insert(m.Codigo).second)
            recusa(n, QStringLiteral("o código %1 se repete").arg(m.Codigo));
        out.push_back(std::move(m));
    }
    // A file with only its header is refused, so it can't empty the table.
    if (out.empty()) throw EVeltrin(QStringLiteral("MunBr.csv: o arquivo não tem municípios"));
    return out;
}

QString ArquivoMunBr() {
    return CaminhoInstalado(QStringLiteral("data/municipios/MunBr.csv"));
}

void CriaMunBr(TDM &dm, const QString &aArquivo, const TProgressoEv &aProgresso) {
    const auto avisa = [&](const QString &t) {
        if (aProgresso) aProgresso(t, 0, 0);
    };
    QFile arq(aArquivo);
    if (!arq.exists()) {
        avisa(QStringLiteral("MunBr: %1 não encontrado; a lista de municípios não foi carregada")
                  .arg(aArquivo));
        return;
    }
    // A missing file or a bad list is only reported, but a file that exists and can't be opened
    // throws to the caller.
    if (!arq.open(QIODevice::ReadOnly))
        throw EVeltrin(QStringLiteral("MunBr: não foi possível ler %1").arg(aArquivo));
    const QByteArray conteudo = arq.readAll();
    const QString marca =
        QStringLiteral("munbr ") +
        QString::fromLatin1(QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex());
    // The mark is made from the file's bytes, so a change of even one byte causes a reload.
    if (dm.sysLog_Find(marca)) return;
    // Read whole before anything is written: a bad line leaves the store's list as it was, and is told in the
    // log rather than failing the start.
    std::vector<TMunicipio> municipios;
    try {
        municipios = LeMunBr(conteudo);
    } catch (const EVeltrin &e) {
        avisa(QStringLiteral("MunBr: lista recusada, %1").arg(e.Mensagem()));
        return;
    }
    qz::db::Database &db = dm.DB();
    // The delete and all the batches share this transaction, so the old list goes only when the
    // new one is complete.
    qz::db::TransactionGuard tr(db, {QStringLiteral("MunBr")});
    db.execute(QStringLiteral("DELETE FROM MunBr"));
    // Many rows per statement: a new store takes the whole list at its first start, and one round trip per
    // row made that start over half a second longer on PostgreSQL. 300 rows keep under any SQLite parameter
    // limit.
    constexpr std::size_t kLote = 300;
    // The last batch may be shorter: 700 rows go as 300, 300 and 100.
    for (std::size_t ini = 0; ini < municipios.size(); ini += kLote) {
        const std::size_t fim = std::min(municipios.size(), ini + kLote);
        QString sql = QStringLiteral("INSERT INTO MunBr (Codigo, Nome, UF) VALUES ");
        // Parameter names restart at 0 in each batch, so row index 300 is c0, n0, u0 of the second
        // statement. A full batch binds 900 values.
        for (std::size_t i = ini; i < fim; ++i)
            sql += QStringLiteral("%1(:c%2, :n%2, :u%2)")
                       .arg(i == ini ? QString() : QStringLiteral(", "))
                       .arg(i - ini);
        qz::db::Query ins(db, sql);
        for (std::size_t i = ini; i < fim; ++i) {
            const TMunicipio &m = municipios[i];
            const QString n = QString::number(i - ini);
            ins.setParam(QStringLiteral("c") + n, m.Codigo);
            ins.setParam(QStringLiteral("n") + n, m.Nome);
            ins.setParam(QStringLiteral("u") + n, m.UF);
        }
        ins.exec();
    }
    tr.commit();
    // Written after the commit: if the load fails, no mark is left and the next run tries again.
    dm.sysLog_Add(marca);
    avisa(QStringLiteral("MunBr: %1 municípios carregados").arg(municipios.size()));
}

} // namespace qz::server
