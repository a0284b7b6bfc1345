/*
 * Cuts a delimited line into fields by consuming it: each ProxCampo call shortens the caller's
 * string, so the same string must be passed again for the next field. CampoToCurr turns a field
 * into money after SoNumeroVirgulaPonto has filtered it.
 */
#include "engine/uProxCampo.h"

#include "platform/core/Decimal.h"

namespace {
const QChar Aspas = u'"';
}

QString ProxCampo(QString &aLinha, QChar aDelim) {
    aLinha = aLinha.trimmed();
    if (aLinha.isEmpty()) return {};
    QString campo;
    if (aLinha.startsWith(Aspas)) {
        // With ";" as delimiter, "a;b";c loses its first quote here, the ";" after a is passed
        // over, and the one after the closing quote ends the field: a;b is returned and c stays in
        // aLinha. A quote that is never closed takes the whole rest of the line.
        aLinha.remove(0, 1);
        // Inside quotes a delimiter belongs to the field; each quote switches in and out.
        bool dentro = true;
        qsizetype fim = aLinha.size();
        for (qsizetype i = 0; i < aLinha.size(); ++i) {
            if (aLinha[i] == Aspas)
                dentro = !dentro;
            else if (aLinha[i] == aDelim && !dentro) {
                fim = i;
                break;
            }
        }
        const bool temFim = fim < aLinha.size();
        QString bruto = aLinha.left(fim);
        if (const qsizetype fecha = bruto.lastIndexOf(Aspas); fecha >= 0) bruto.remove(fecha, 1);
        bruto.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        campo = bruto.trimmed();
        aLinha = temFim ? aLinha.mid(fim + 1) : QString();
    } else {
        const qsizetype fim = aLinha.indexOf(aDelim);
        if (fim < 0) {
            campo = aLinha.trimmed();
            aLinha.clear();
        } else {
            campo = aLinha.left(fim).trimmed();
            aLinha = aLinha.mid(fim + 1);
        }
    }
    aLinha = aLinha.trimmed();
    return TrocaNbsp(campo).trimmed();
}

QString SoNumeroVirgulaPonto(const QString &S) {
    QString r;
    r.reserve(S.size());
    for (const QChar c : S)
        if ((c >= u'0' && c <= u'9') || c == u',' || c == u'.') r.append(c);
    return r;
}

QString TrocaNbsp(const QString &S) {
    QString r = S;
    r.replace(QChar(0x00A0), u' ');
    return r;
}

qz::Currency CampoToCurr(const QString &S) {
    QString t = SoNumeroVirgulaPonto(S);
    // "12,50" becomes "12.50" and reads as 12.50; "1.234,56" becomes "1.234.56", whose two points
    // make the result 0.
    if (const qsizetype v = t.indexOf(u','); v >= 0) t[v] = u'.';
    t = t.trimmed();
    if (t.isEmpty()) return {};
    // Only digits with at most one point are a number here.
    if (t.count(u'.') > 1 || t == QStringLiteral(".")) return {};
    try {
        return qz::Currency::fromDecimal(qz::Decimal::fromString(t));
    } catch (const std::exception &) {
        return {};
    }
}
