/*
 * Turns the text file of a sale in progress into items. LeArqTempItens checks the file's size,
 * decodes it and splits it into lines; LeLinhaTemp validates one line, and its reason for a
 * refusal goes to aIgnoradas with the line number. One damaged line therefore does not cost the
 * others.
 */
#include "sales/RecuperaVenda.h"

#include <cmath>
#include <limits>

#include <QFile>

#include "objects/qzBaseNumeros.h"
#include "objects/qzRegistroTexto.h"
#include "platform/core/CodePage.h"

namespace {

constexpr int CamposTemp = 8;

// The finite test refuses infinities and NaN, which would pass or spoil later comparisons. aValor
// is untouched on failure.
bool numero(const QString &aTexto, double &aValor) {
    const std::optional<double> v = LeFloatPonto(aTexto);
    if (!v || !std::isfinite(*v)) return false;
    aValor = *v;
    return true;
}

// The double is just a check that the text is a finite number; the amount is parsed from the text
// itself, so it takes no binary rounding from d. An exception from that parse becomes an ordinary
// refusal.
bool moeda(const QString &aTexto, qz::Currency &aValor) {
    double d = 0;
    if (!numero(aTexto, d)) return false;
    try {
        aValor = StrToMoedaPonto(aTexto);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// Anything but exactly 0 or 1 refuses the line instead of being read as false.
bool flag(const QString &aTexto, bool &aValor) {
    if (aTexto != QLatin1String("0") && aTexto != QLatin1String("1")) return false;
    aValor = aTexto == QLatin1String("1");
    return true;
}

} // namespace

bool LeLinhaTemp(const QString &aLinha, TItemTemp &aItem, QString &aMotivo) {
    const QStringList c = aLinha.trimmed().split(u';');
    if (c.size() != CamposTemp) {
        aMotivo = QStringLiteral("%1 campos em vez de 8").arg(c.size());
        return false;
    }
    bool ok = false;
    const qulonglong produto = c[0].trimmed().toULongLong(&ok);
    // The range is checked before narrowing: 4294967297 cast to 32 bits would become product 1.
    if (!ok || produto == 0 || produto > std::numeric_limits<std::uint32_t>::max()) {
        aMotivo = QStringLiteral("produto inválido");
        return false;
    }
    // Filled apart and copied to aItem at the end, so a refused line leaves the caller's item as
    // it was.
    TItemTemp it;
    it.Produto = std::uint32_t(produto);
    if (!numero(c[1], it.Quant) || !moeda(c[2], it.Unitario) || !moeda(c[3], it.Total) ||
        !moeda(c[4], it.DescItem) || !numero(c[5], it.DescPerc) || !flag(c[6].trimmed(), it.DescPorPerc) ||
        !flag(c[7].trimmed(), it.PermSemEstoque)) {
        aMotivo = QStringLiteral("número inválido");
        return false;
    }
    if (it.Quant <= 0) {
        aMotivo = QStringLiteral("quantidade inválida");
        return false;
    }
    aItem = it;
    return true;
}

std::vector<TItemTemp> LeArqTempItens(const QString &aArquivo, QStringList &aIgnoradas) {
    std::vector<TItemTemp> itens;
    QFile f(aArquivo);
    // No file means nothing to recover, so no message is added.
    if (!f.exists()) return itens;
    if (f.size() > TamMaxArqTempItens) {
        aIgnoradas << QStringLiteral("arquivo com %1 bytes não lido").arg(f.size());
        return itens;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        aIgnoradas << QStringLiteral("arquivo não lido: %1").arg(f.errorString());
        return itens;
    }
    const QString texto = qz::Win1252::decode(f.read(TamMaxArqTempItens));
    int n = 0;
    for (QString linha : texto.split(u'\n')) {
        // Blank lines are counted too, so the number reported is the line's real position in the
        // file.
        ++n;
        if (linha.endsWith(u'\r')) linha.chop(1);
        if (linha.trimmed().isEmpty()) continue;
        TItemTemp it;
        QString motivo;
        if (LeLinhaTemp(linha, it, motivo))
            itens.push_back(it);
        else
            aIgnoradas << QStringLiteral("linha %1: %2").arg(n).arg(motivo);
    }
    return itens;
}
