/*
 * Parses the memo of beneficiaries into two maps and derives from a barcode the code that stands
 * for its beneficiary.
 */
#include "payments/ListaBancos.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The i-th field of a ";"-separated text, trimmed; empty past the end.
QString campo(const QStringList &campos, int i) {
    return i < campos.size() ? campos[i].trimmed() : QString();
}

} // namespace

void TListaBancos::Carrega(const QString &aBancos) {
    Bancos.clear();
    Concessionarias.clear();
    for (const QString &linha :
         aBancos.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const qsizetype igual = linha.indexOf(u'=');
        // indexOf gives -1 for a line without "=" and 0 for one with an empty name; neither has a
        // key to store.
        if (igual <= 0) continue;
        const QString nome = linha.left(igual).trimmed();
        const QStringList campos = linha.mid(igual + 1).split(u';');
        if (nome.startsWith(u'b')) {
            bool ok = false;
            const int num = nome.mid(1).toInt(&ok);
            // "b001" passes; "b1", "b0001" and "b000" are skipped, so a bank key is three
            // characters long, as CodigoCedente looks it up.
            if (nome.size() != 4 || !ok || num <= 0) continue;
            Bancos[nome.mid(1)] = {nome.mid(1), campo(campos, 0), campo(campos, 1), campo(campos, 2)};
        } else if (nome.startsWith(u'p', Qt::CaseInsensitive)) {
            // The prefix is stored in lower case, so a "P" line matches the codes CodigoCedente
            // builds.
            const QString codigo = u'p' + nome.mid(1);
            Concessionarias[codigo] = {codigo,           campo(campos, 0), campo(campos, 1), campo(campos, 2),
                                       campo(campos, 3), campo(campos, 4), campo(campos, 5)};
        }
    }
}

QString TListaBancos::CodigoCedente(const QString &aCodBar) const {
    if (aCodBar.size() != 44) return {};
    if (aCodBar[0] != u'8') {
        const QString banco = aCodBar.left(3);
        return Bancos.count(banco) ? u'b' + banco : QString();
    }
    // Utility codes are not looked up in Concessionarias, so the result may name a company the
    // list lacks.
    if (aCodBar[1] == u'6') return QStringLiteral("p6") + aCodBar.mid(15, 8);
    return u'p' + QString(aCodBar[1]) + aCodBar.mid(15, 4);
}
