/*
 * Reads an import file into a header, a separator, column names and data lines, and converts
 * single values. load settles the character encoding and passes the text to fromText, which
 * insists on a header line and keeps the other lines uncut. They are cut later, by fields or by
 * ImportWriter, with the separator chosen here. LeNumero builds on FiltraCaracteres and, like
 * LeData, answers unreadable text with an empty value instead of an error.
 */
#include "purchases/ImportFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include "engine/uProxCampo.h"
#include "objects/qzErros.h"
#include "platform/core/CodePage.h"
#include "platform/core/Decimal.h"

namespace qz::purchases {

namespace {

// A spreadsheet export of a shop's catalogue is a few megabytes; far more is not one.
constexpr qint64 MaxArquivo = 64 * 1024 * 1024;

} // namespace

ImportFile ImportFile::load(const QString &aPath) {
    QFile f(aPath);
    if (!f.open(QIODevice::ReadOnly))
        throw EVeltrin(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(aPath, f.errorString()));
    if (f.size() > MaxArquivo)
        throw EVeltrin(QStringLiteral("O arquivo %1 é grande demais para importar.").arg(aPath));
    const QByteArray bytes = f.readAll();
    TextEncoding marca = TextEncoding::Win1252;
    const QString texto = TextFile::decode(bytes, &marca);
    // Only a file without a mark gets this second reading; a single invalid UTF-8 sequence sets
    // hasError, and the Windows-1252 text is used instead.
    if (marca == TextEncoding::Win1252) {
        // Spreadsheets export UTF-8 without a mark; bytes that are all valid UTF-8 are read as such.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString lido = utf8(bytes);
        if (!utf8.hasError()) return fromText(lido);
    }
    return fromText(texto);
}

ImportFile ImportFile::fromText(const QString &aText) {
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    QStringList linhas = aText.split(quebra);
    // Blank lines go only from the end. Those in between must stay, because ImportWriter derives
    // line numbers from the index in this list.
    while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty())
        linhas.removeLast();
    ImportFile r;
    r.m_header = linhas.isEmpty() ? QString() : linhas.takeFirst();
    if (r.m_header.trimmed().isEmpty())
        throw EVeltrin(QStringLiteral("A primeira linha do arquivo deve ter os nomes das colunas."));
    r.m_separator = r.m_header.contains(u',') ? u',' : u';';
    for (const QString &nome : r.m_header.split(r.m_separator))
        if (!nome.trimmed().isEmpty()) r.m_columns << nome.trimmed();
    r.m_lines = linhas;
    return r;
}

QStringList ImportFile::fields(const QString &aLine) const {
    QStringList r;
    QString resto = aLine;
    while (!resto.trimmed().isEmpty())
        r << ProxCampo(resto, m_separator);
    return r;
}

QString FiltraCaracteres(const QString &aTexto, int aFiltro) {
    if (aFiltro < 1 || aFiltro > 3) return aTexto;
    QString r;
    for (const QChar c : aTexto) {
        const bool digito = c >= u'0' && c <= u'9';
        const bool letra = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if ((aFiltro == 1 && digito) || (aFiltro == 2 && (digito || c == u',' || c == u'-' || c == u'.')) ||
            (aFiltro == 3 && letra))
            r += c;
    }
    return r;
}

qz::Currency LeNumero(const QString &aTexto) {
    QString t = FiltraCaracteres(aTexto, 2);
    // Only the first comma changes: "1.234,56" becomes "1.234.56", which the pattern rejects,
    // while "1.234" passes with its dot as the decimal point.
    if (const qsizetype v = t.indexOf(u','); v >= 0) t[v] = u'.';
    static const QRegularExpression numero(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!numero.match(t).hasMatch()) return {};
    try {
        return qz::Currency::fromDecimal(qz::Decimal::fromString(t));
    } catch (const std::exception &) {
        return {};
    }
}

QDate LeData(const QString &aTexto) {
    static const QRegularExpression data(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = data.match(aTexto.trimmed());
    if (!m.hasMatch()) return {};
    // The pattern checks only the shape: 31/02/2024 passes it, and QDate then yields an invalid
    // date.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

} // namespace qz::purchases
