/*
 * Reads a bill's code in either of its forms and writes both back. The typed-line parsers verify
 * the digit of each block, rearrange the digits into the 44-digit barcode and hand it to the
 * matching barcode parser, so the fields are filled in one place per kind of bill. Writing goes
 * the other way: the barcode is built from the fields with a fresh check digit, and the typed line
 * is cut out of that barcode. bServPub records which of the two layouts the fields belong to and
 * decides how they are written.
 */
#include "payments/qzBoleto.h"

#include <QStringList>

using qz::Currency;
using qz::DateTime;

namespace {

// Day 0 of the due-date factor: 1997-10-07.
constexpr int DataBaseFator = 35710;
// After 9999 the factor starts again at 1000; a factor is read as the date of its cycle that falls in this
// window around today.
constexpr int CicloFator = 9000;
// The window spans 8500 days, less than one 9000-day cycle, so at most one candidate date can fall
// inside it.
constexpr int JanelaAntes = 3000;
constexpr int JanelaDepois = 5500;

int digito(QChar c) {
    return c.unicode() - u'0';
}

// Weights 2 to 9 from the right. Bank bills: remainders 0, 1 and 10 give 1; collection bills (value
// identifier 8 or 9): 0 and 1 give 0, 10 gives 1.
QChar mod11(const QString &S, bool aArrecadacao) {
    // For "123" the sum is 3*2 + 2*3 + 1*4 = 16, remainder 5, digit 6. After weight 9 the sequence
    // goes back to 2.
    int soma = 0, peso = 2;
    for (int i = int(S.size()) - 1; i >= 0; --i) {
        if (!S[i].isDigit()) continue;
        soma += digito(S[i]) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    int dv;
    if (aArrecadacao)
        dv = (r == 0 || r == 1) ? 0 : 11 - r;
    else
        dv = (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
    return QChar(u'0' + dv % 10);
}

bool arrecadacaoMod11(QChar aTipoValor) {
    return aTipoValor == u'8' || aTipoValor == u'9';
}

bool arrecadacaoMod10(QChar aTipoValor) {
    return aTipoValor == u'6' || aTipoValor == u'7';
}

// The check digit of a utility barcode's 43 digits or of one 11-digit block of its typed line.
QChar dvPub(const QString &S, QChar aTipoValor) {
    // Types other than 6 to 9 also fall to modulus 10 here; Valido is what refuses them in the
    // end.
    return arrecadacaoMod11(aTipoValor) ? mod11(S, true) : TzBoleto::CalcDV_Mod10(S);
}

Currency leValor(const QString &S) {
    bool ok = false;
    const qlonglong centavos = S.toLongLong(&ok);
    if (!ok) return {};
    // Turns cents into the raw units of Currency; text that is no number gives zero.
    return Currency::fromRaw(centavos * (Currency::Scale / 100));
}

// The value in cents with zeros on the left; empty when it does not fit (or is negative).
QString escreveValor(Currency aValor, int aDigitos) {
    // Rounding to cents comes first so that the division below is exact: 12.34 in 10 digits
    // becomes "0000001234". Zero gives a row of zeros, so an empty result always means the value
    // cannot be written.
    const Currency v = aValor.rounded(2, qz::Rounding::HalfEven);
    if (v.raw() < 0) return {};
    const QString s = QString::number(v.raw() / (Currency::Scale / 100));
    if (s.size() > aDigitos) return {};
    return s.rightJustified(aDigitos, u'0');
}

} // namespace

TzBoleto::TzBoleto(DateTime aHoje) : FHoje(aHoje.datePart()) {
    Limpa();
}

// The parsers call this before checking anything, so a code they refuse leaves empty fields and
// not those of the previous bill. FHoje is kept.
void TzBoleto::Limpa() {
    bDadosPub = {};
    bDadosNormal = {};
    bValor = {};
    bVencimento = false;
    bLivre.clear();
    bServPub = false;
}

QString TzBoleto::FiltraDigitos(const QString &S) {
    QString r;
    r.reserve(S.size());
    for (QChar c : S)
        if (c >= u'0' && c <= u'9') r += c;
    return r;
}

// Weights alternate 2 and 1 from the right, and the two digits of a product are added: "17" gives
// 7*2 = 14, counted as 5, plus 1*1, total 6, digit 4. A full 44-digit collection barcode first
// loses its own check digit at index 3, so the caller may pass it whole.
QChar TzBoleto::CalcDV_Mod10(const QString &S) {
    QString s = S;
    if (s.size() == 44 && s.startsWith(u'8')) s.remove(3, 1);
    int soma = 0, peso = 2;
    for (int i = int(s.size()) - 1; i >= 0; --i) {
        if (!s[i].isDigit()) continue;
        const int p = digito(s[i]) * peso;
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    const int r = soma % 10;
    return QChar(u'0' + (r == 0 ? 0 : 10 - r));
}

// Takes the 43 digits without a check digit, as ToCodBar does, or the whole 44 as Valido does; in
// the second case the check digit is removed before the sum.
QChar TzBoleto::CalcDV_Mod11(const QString &S) {
    QString s = S;
    if (s.size() == 44) s.remove(s.startsWith(u'8') ? 3 : 4, 1);
    return mod11(s.left(43), false);
}

bool TzBoleto::Valido(const QString &S) {
    // Comparing the filtered length too refuses any character outside 0 to 9, which the check
    // digit loops would otherwise skip.
    if (S.size() != 44 || FiltraDigitos(S).size() != 44) return false;
    if (S[0] == u'8') {
        // The third digit picks the rule of a collection bill: 6 and 7 use modulus 10, 8 and 9
        // modulus 11.
        const QChar tipo = S[2];
        QString sem = S;
        sem.remove(3, 1);
        if (arrecadacaoMod10(tipo)) return CalcDV_Mod10(S) == S[3];
        if (arrecadacaoMod11(tipo)) return mod11(sem, true) == S[3];
        return false;
    }
    return CalcDV_Mod11(S) == S[4];
}

// Punctuation and spaces are dropped first, so the digit count alone tells the forms apart. Any
// other length returns before Limpa runs, leaving the fields as they were.
bool TzBoleto::FromStr(const QString &S) {
    const QString d = FiltraDigitos(S);
    switch (d.size()) {
    case 44:
        return d.startsWith(u'8') ? FromCodBarPub(d) : FromCodBarNormal(d);
    case 47:
        return FromLinhaDigNormal(d);
    case 48:
        return FromLinhaDigPub(d);
    default:
        return false;
    }
}

// Barcode positions from 0: bank 0-2, currency 3, check digit 4, due-date factor 5-8, value in
// cents 9-18, free field 19-43.
bool TzBoleto::FromCodBarNormal(const QString &S) {
    Limpa();
    const QString d = FiltraDigitos(S);
    if (d.startsWith(u'8') || !Valido(d)) return false;
    const int banco = d.left(3).toInt();
    const int moeda = digito(d[3]);
    if (banco == 0 || moeda == 0) return false;
    bDadosNormal.Banco = banco;
    bDadosNormal.Moeda = moeda;
    const int fator = d.mid(5, 4).toInt();
    // Factor 0 means no due date and leaves Vencimento at 0. With today at day 45710, factor 1000
    // first gives 36710, which is too old, then 45710, which is taken. If no cycle fits the
    // window, the first cycle's date stays.
    if (fator > 0) {
        int dia = DataBaseFator + fator;
        const int hoje = int(FHoje.value());
        for (int ciclo = 0; ciclo < 4; ++ciclo) {
            const int candidato = DataBaseFator + fator + ciclo * CicloFator;
            if (candidato >= hoje - JanelaAntes && candidato <= hoje + JanelaDepois) {
                dia = candidato;
                break;
            }
        }
        bDadosNormal.Vencimento = DateTime(dia);
    }
    bVencimento = bDadosNormal.Vencimento.value() > 0;
    bValor = leValor(d.mid(9, 10));
    bLivre = d.mid(19, 25);
    bServPub = false;
    return true;
}

// Collection layout from 0: product, segment, value type, check digit, value 4-14, company 15-18,
// free field 19-43. It carries no due date here, so bVencimento stays false.
bool TzBoleto::FromCodBarPub(const QString &S) {
    Limpa();
    const QString d = FiltraDigitos(S);
    if (!d.startsWith(u'8') || !Valido(d)) return false;
    bDadosPub.Produto = d[0];
    bDadosPub.Segmento = d[1];
    bDadosPub.TipoValor = d[2];
    bValor = leValor(d.mid(4, 11));
    bDadosPub.Empresa = d.mid(15, 4);
    bLivre = d.mid(19, 25);
    bServPub = true;
    return true;
}

bool TzBoleto::FromLinhaDigNormal(const QString &S) {
    Limpa();
    const QString d = FiltraDigitos(S);
    if (d.size() != 47) return false;
    if (CalcDV_Mod10(d.mid(0, 9)) != d[9] || CalcDV_Mod10(d.mid(10, 10)) != d[20] ||
        CalcDV_Mod10(d.mid(21, 10)) != d[31])
        return false;
    // The typed line holds the free field split over its first three blocks and the check digit,
    // factor and value at its end. They are put back in barcode order, 4 + 15 + 5 + 10 + 10 = 44
    // digits, and the overall digit is then checked by the barcode parser.
    return FromCodBarNormal(d.mid(0, 4) + d.mid(32, 15) + d.mid(4, 5) + d.mid(10, 10) + d.mid(21, 10));
}

bool TzBoleto::FromLinhaDigPub(const QString &S) {
    Limpa();
    const QString d = FiltraDigitos(S);
    if (d.size() != 48 || !d.startsWith(u'8')) return false;
    const QChar tipo = d[2];
    QString codigo;
    // Each 12-digit group is 11 barcode digits and their check digit; four groups give 44.
    for (int b = 0; b < 4; ++b) {
        const QString bloco = d.mid(b * 12, 11);
        if (dvPub(bloco, tipo) != d[b * 12 + 11]) return false;
        codigo += bloco;
    }
    return FromCodBarPub(codigo);
}

QString TzBoleto::ToCodBar() const {
    QString s;
    if (bServPub) {
        const QString valor = escreveValor(bValor, 11);
        if (valor.isEmpty()) return {};
        s = QString(bDadosPub.Produto) + bDadosPub.Segmento + bDadosPub.TipoValor + valor +
            bDadosPub.Empresa + bLivre;
        // Catches fields never filled or a free field of the wrong length: the parts must add up
        // to 43 digits before the check digit goes in.
        if (s.size() != 43 || FiltraDigitos(s).size() != 43) return {};
        s.insert(3, dvPub(s, bDadosPub.TipoValor));
        return s;
    }
    const QString valor = escreveValor(bValor, 10);
    if (valor.isEmpty() || bDadosNormal.Banco < 0 || bDadosNormal.Banco > 999 || bDadosNormal.Moeda < 0 ||
        bDadosNormal.Moeda > 9)
        return {};
    int fator = 0;
    const int dias = int(bDadosNormal.Vencimento.value()) - DataBaseFator;
    if (bDadosNormal.Vencimento.value() > DataBaseFator) fator = dias;
    // A date past the first cycle carries the factor of its own cycle.
    if (fator > 9999) fator = (fator - 1000) % CicloFator + 1000;
    s = QString::number(bDadosNormal.Banco).rightJustified(3, u'0') + QString::number(bDadosNormal.Moeda) +
        QString::number(fator).rightJustified(4, u'0') + valor + bLivre;
    if (s.size() != 43 || FiltraDigitos(s).size() != 43) return {};
    s.insert(4, CalcDV_Mod11(s));
    return s;
}

QString TzBoleto::ToLinhaDig(bool aFormatado) const {
    const QString cb = ToCodBar();
    if (cb.isEmpty()) return {};
    const QString sep = aFormatado ? QStringLiteral(" ") : QString();
    const QString ponto = aFormatado ? QStringLiteral(".") : QString();
    if (bServPub) {
        QStringList blocos;
        for (int b = 0; b < 4; ++b) {
            const QString bloco = cb.mid(b * 11, 11);
            blocos << bloco + (aFormatado ? QStringLiteral("-") : QString()) +
                          dvPub(bloco, bDadosPub.TipoValor);
        }
        return blocos.join(sep);
    }
    const QString livre = cb.mid(19, 25);
    // The first block joins bank and currency with the first 5 digits of the free field; the other
    // two take 10 each. The overall digit and the 14 digits of factor and value follow without
    // digits of their own.
    const QString c1 = cb.left(4) + livre.left(5);
    const QString c2 = livre.mid(5, 10);
    const QString c3 = livre.mid(15, 10);
    const QString f1 = c1.left(5) + ponto + c1.mid(5) + CalcDV_Mod10(c1);
    const QString f2 = c2.left(5) + ponto + c2.mid(5) + CalcDV_Mod10(c2);
    const QString f3 = c3.left(5) + ponto + c3.mid(5) + CalcDV_Mod10(c3);
    return QStringList{f1, f2, f3, QString(cb[4]), cb.mid(5, 14)}.join(sep);
}

QString TzBoleto::BancoAsString() const {
    if (bServPub) return QStringLiteral("000");
    return QString::number(bDadosNormal.Banco).rightJustified(3, u'0');
}

// Starts count from 1: "1,3+5,2" on "ABCDEFG" gives "ABCEF". A piece running past the end yields
// what is there.
QString TzBoleto::ExtraiPosicoes(const QString &aCodigo, const QString &aPosicoes) {
    QString r;
    const QString pos = aPosicoes.trimmed();
    if (pos.isEmpty()) return r;
    for (const QString &peca : pos.split(u'+')) {
        const QStringList partes = peca.split(u',');
        if (partes.size() != 2) continue;
        bool okI = false, okT = false;
        const int inicio = partes[0].trimmed().toInt(&okI);
        const int tamanho = partes[1].trimmed().toInt(&okT);
        if (!okI || !okT || inicio <= 0 || tamanho <= 0) continue;
        r += aCodigo.mid(inicio - 1, tamanho);
    }
    return r;
}
