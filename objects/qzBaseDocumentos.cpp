/*
 * Checks and formats document numbers, barcodes and fiscal codes by pure text arithmetic, with no
 * lookup and no shared state. The CPF and CNPJ checks first reduce the text to its digits, then
 * recompute both check digits through DigitoMod11 and compare them with the typed ones. The
 * barcode check works on the text as it stands, so punctuation makes it fail.
 */
#include "objects/qzBaseDocumentos.h"

#include <vector>

#include "objects/qzBaseTexto.h"

namespace {

std::vector<int> Digitos(const QString &S) {
    std::vector<int> d;
    for (const QChar c : S)
        if (c >= u'0' && c <= u'9') d.push_back(c.unicode() - u'0');
    return d;
}

// Reads the first element, so the list must not be empty; the callers test the length first.
bool TodosIguais(const std::vector<int> &d) {
    return std::all_of(d.begin(), d.end(), [&](int x) { return x == d.front(); });
}

// Remainder below 2 gives 0, otherwise 11 - remainder.
int DigitoMod11(int soma) {
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

} // namespace

bool CPFValido(const QString &S) {
    const auto d = Digitos(S);
    // Repeated digits such as 111.111.111-11 satisfy the check-digit arithmetic, so they need a
    // refusal of their own.
    if (d.size() != 11 || TodosIguais(d)) return false;
    int soma = 0;
    // Weights run from 10 down to 2. For 123.456.789-09 the sum is 210, the remainder 1 and the
    // first check digit 0.
    for (int i = 0; i < 9; ++i)
        soma += d[std::size_t(i)] * (10 - i);
    const int dv1 = DigitoMod11(soma);
    soma = 0;
    // Weights now run from 11 to 2 and include the typed first check digit; if that is wrong, the
    // final comparison fails anyway. In the same example the sum is 255, the remainder 2 and the
    // digit 9.
    for (int i = 0; i < 10; ++i)
        soma += d[std::size_t(i)] * (11 - i);
    const int dv2 = DigitoMod11(soma);
    return dv1 == d[9] && dv2 == d[10];
}

bool CNPJValido(const QString &S) {
    // Without the length check, "00" and "000000" would pass.
    const auto d = Digitos(S);
    if (d.size() != 14 || TodosIguais(d)) return false;
    static constexpr int Pesos1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int Pesos2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += d[std::size_t(i)] * Pesos1[i];
    const int dv1 = DigitoMod11(soma);
    soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += d[std::size_t(i)] * Pesos2[i];
    // The computed first check digit takes the last weight.
    soma += dv1 * Pesos2[12];
    const int dv2 = DigitoMod11(soma);
    return dv1 == d[12] && dv2 == d[13];
}

QString FormataCPF(const QString &S) {
    // Tests the count of digits alone; wrong check digits are formatted all the same.
    const QString d = SoDigitos(S);
    if (d.size() != 11) return {};
    return d.mid(0, 3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
}

bool EANValido(const QString &S) {
    const qsizetype n = S.size();
    if ((n != 8 && n != 12 && n != 13 && n != 14) || ContemNaoDigito(S)) return false;
    // GTIN: weights 3 and 1 alternate from the digit next to the check digit.
    int soma = 0;
    // peso flips between 3 and 1, starting with 3 beside the check digit, so one loop serves all
    // four lengths. For 12345670 the sum is 60.
    for (qsizetype i = n - 2, peso = 3; i >= 0; --i, peso = 4 - peso)
        soma += (S[i].unicode() - u'0') * int(peso);
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten, as with 60.
    return (10 - soma % 10) % 10 == S[n - 1].unicode() - u'0';
}

bool EmailValido(const QString &S) {
    return S.trimmed().size() >= 3 && S.contains(u'@');
}

bool CFOPTemST(std::uint16_t CFOP) {
    // Single codes and not a range: 6404 is in the list, 5404 is not.
    switch (CFOP) {
    case 1201:
    case 2201:
    case 5401:
    case 5402:
    case 5403:
    case 5405:
    case 6401:
    case 6402:
    case 6403:
    case 6404:
        return true;
    default:
        return false;
    }
}

bool CFOPCombustivel(std::uint16_t CFOP) {
    const auto entre = [CFOP](int a, int b) { return CFOP >= a && CFOP <= b; };
    return entre(1651, 1653) || entre(1660, 1662) || entre(2651, 2653) || entre(2660, 2662) ||
           entre(5651, 5656) || entre(5660, 5662) || entre(6651, 6656) || entre(6660, 6662);
}

QString NormalizaNCM(const QString &S) {
    return S.size() > 4 ? PreencheZerosEsq(S, 8) : S;
}

QString NormalizaCodigo15(const QString &S) {
    const QString t = S.trimmed();
    return ContemNaoDigito(t) ? t.toUpper() : PreencheZerosEsq(t, 15);
}
