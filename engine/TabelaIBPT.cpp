/*
 * Turns the bytes of a downloaded or picked table into typed rows, or throws at the first bad
 * line, so a caller never receives part of a table. Le decodes the whole text, checks the header
 * by its number of separators alone, then cuts, checks and converts one line at a time.
 * CabecalhoCompleto is a separate, stricter test of the column names that Le does not call. Both
 * decode and split lines alike.
 */
#include "engine/TabelaIBPT.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include "base/EConvertError.h"
#include "engine/DataCurta.h"
#include "engine/uProxCampo.h"
#include "platform/core/CodePage.h"

namespace {

// UTF-8 is tried over the whole text, and one invalid sequence sends all of it to Windows-1252.
// For example, the byte E7 ("ç" there) before a plain letter is not valid UTF-8. Bytes that carry
// the mark are not tried a second time.
QString textoTabela(const QByteArray &bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString t = utf8.decode(bytes);
    return utf8.hasError() ? qz::Win1252::decode(bytes) : t;
}

// A rate keeps only its digits, "," and "." (a sign or "%" drops out; "1.234,5" reads 0); a field with
// letters is a shifted column or a page that is not the table.
bool numeroValido(const QString &campo) {
    static const QRegularExpression letra(QStringLiteral("[A-Za-z]"));
    return !letra.match(campo).hasMatch();
}

[[noreturn]] void recusa(const QString &porque, int linha) {
    throw EConvertError(QStringLiteral("Tabela IBPT inválida: %1 (linha %2)").arg(porque).arg(linha));
}

} // namespace

std::vector<TLinhaIBPT> TTabelaIBPT::Le(const QByteArray &aBytes) {
    const QStringList linhas = textoTabela(aBytes).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (linhas.isEmpty() || linhas.first().trimmed().isEmpty()) recusa(QStringLiteral("sem cabeçalho"), 1);
    // Twelve fields need eleven separators; the names between them are not looked at here.
    if (linhas.first().count(u';') < 11) recusa(QStringLiteral("cabeçalho sem os 12 campos"), 1);
    std::vector<TLinhaIBPT> r;
    r.reserve(size_t(linhas.size()));
    for (int i = 1; i < linhas.size(); ++i) {
        // A copy, because ProxCampo takes each field off the front of the text it is given.
        QString l = linhas[i];
        if (l.trimmed().isEmpty()) continue;
        QStringList c;
        // Nothing past the twelfth field is read; a line that runs out earlier leaves c short,
        // which the size check below catches before any index is used.
        for (int n = 0; n < 12 && !l.isEmpty(); ++n)
            c << ProxCampo(l, u';');
        const int numero = i + 1;
        if (c.size() < 12) recusa(QStringLiteral("menos de 12 campos"), numero);
        if (c[0].isEmpty()) recusa(QStringLiteral("linha sem NCM"), numero);
        // The four rates are checked before CampoToCurr, which would otherwise turn a text into
        // some number without complaint.
        for (int n = 4; n <= 7; ++n)
            if (!numeroValido(c[n]))
                recusa(QStringLiteral("alíquota \"%1\" não é um número").arg(c[n]), numero);
        TLinhaIBPT t;
        t.VigenciaIni = LeDataCurta(c[8]);
        t.VigenciaFim = LeDataCurta(c[9]);
        if (t.VigenciaIni.isZero() || t.VigenciaFim.isZero())
            recusa(QStringLiteral("vigência \"%1\" a \"%2\" não é uma data").arg(c[8], c[9]), numero);
        // Restores leading zeros lost on the way: "1012100" becomes "01012100". Codes of up to 4
        // characters stay as they are, and rightJustified does not cut longer ones.
        t.NCM = c[0].size() > 4 ? c[0].rightJustified(8, u'0') : c[0];
        t.Ex = c[1];
        t.Descricao = c[3].toUpper();
        t.ImpostoFed_Nac = CampoToCurr(c[4]);
        t.ImpostoFed_Imp = CampoToCurr(c[5]);
        t.ImpostoEst = CampoToCurr(c[6]);
        t.ImpostoMun = CampoToCurr(c[7]);
        t.Chave = c[10].toUpper();
        t.Versao = c[11].toUpper();
        r.push_back(std::move(t));
    }
    return r;
}

const QStringList &TTabelaIBPT::Colunas() {
    static const QStringList l{QStringLiteral("codigo"),
                               QStringLiteral("ex"),
                               QStringLiteral("tipo"),
                               QStringLiteral("descricao"),
                               QStringLiteral("nacionalfederal"),
                               QStringLiteral("importadosfederal"),
                               QStringLiteral("estadual"),
                               QStringLiteral("municipal"),
                               QStringLiteral("vigenciainicio"),
                               QStringLiteral("vigenciafim"),
                               QStringLiteral("chave"),
                               QStringLiteral("versao"),
                               QStringLiteral("fonte")};
    return l;
}

bool TTabelaIBPT::CabecalhoCompleto(const QByteArray &aBytes) {
    QString linha = textoTabela(aBytes).section(QRegularExpression(QStringLiteral("\r\n|\n|\r")), 0, 0);
    const auto igual = [](const QString &a, const QString &b) {
        // QByteArray lowers only ASCII letters, whatever the locale. An empty field matches no
        // column, so a short header fails.
        return !a.isEmpty() && a.toLatin1().toLower() == b.toLatin1().toLower() && a.size() == b.size();
    };
    for (const QString &esperado : Colunas()) {
        const QString campo = ProxCampo(linha, u';');
        if (!igual(campo, esperado) && !(esperado == QLatin1String("importadosfederal") &&
                                         igual(campo, QStringLiteral("ImportadoFederal"))))
            return false;
    }
    return true;
}
