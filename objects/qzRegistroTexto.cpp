#include "objects/qzRegistroTexto.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include <QVarLengthArray>

#include "base/GuidEx.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseRegistros.h"

namespace {

thread_local bool leituraEstrita = false;

// The delimiters of every level, made once: a record reader takes its own as a view.
std::array<QString, 256> TodosOsNiveis(QString (*Delim)(std::uint8_t)) {
    std::array<QString, 256> t;
    for (std::size_t n = 0; n < t.size(); ++n)
        t[n] = Delim(std::uint8_t(n));
    return t;
}

const QString &DelimCampoFixo(std::uint8_t Nivel) {
    static const std::array<QString, 256> tabela = TodosOsNiveis(DelimCampo);
    return tabela[Nivel];
}

const QString &DelimListaFixo(std::uint8_t Nivel) {
    static const std::array<QString, 256> tabela = TodosOsNiveis(DelimLista);
    return tabela[Nivel];
}

// Where the delimiter next starts from De on, -1 when nowhere. Its first character is a control character
// that text fields do not keep: a field's end is looked for by a plain walk first (most fields are a few
// characters long), then by the library's vector search; the rest of the delimiter is compared in place.
qsizetype AchaDelimitador(QStringView Texto, qsizetype De, QStringView Delim) {
    const char16_t *t = Texto.utf16();
    const char16_t *d = Delim.utf16();
    const qsizetype n = Texto.size();
    const qsizetype m = Delim.size();
    // -1: no delimiter starts here; -2: none starts here or later, since it would not fit.
    const auto confere = [&](qsizetype p) -> qsizetype {
        if (p + m > n) return -2;
        return std::memcmp(t + p + 1, d + 1, std::size_t(m - 1) * sizeof(char16_t)) == 0 ? p : -1;
    };
    qsizetype i = std::max<qsizetype>(De, 0);
    for (const qsizetype curto = std::min(n, i + 32); i < curto; ++i) {
        if (t[i] != d[0]) continue;
        if (const qsizetype r = confere(i); r != -1) return r < 0 ? -1 : r;
    }
    for (;;) {
        const qsizetype p = i < n ? Texto.indexOf(QChar(d[0]), i) : -1;
        if (p < 0) return -1;
        if (const qsizetype r = confere(p); r != -1) return r < 0 ? -1 : r;
        i = p + 1;
    }
}

// The form the record writer gives money (MoedaToStrPonto): a blank or "-", a digit, ".", fourteen digits,
// "E", a sign and four digits. When no digit lies past the fourth decimal and the count of 1/10000 has at
// most 18 digits, that count is the digits themselves, as the full reading finds it; such a text is a finite
// number for ExigeNumero too. Any other text gives nullopt and takes the full reading.
std::optional<qz::Currency> MoedaDaFormaGravada(QStringView t) {
    if (t.size() != 23 || (t[0] != u' ' && t[0] != u'-') || t[2] != u'.' || t[17] != u'E' ||
        (t[18] != u'+' && t[18] != u'-'))
        return std::nullopt;
    const auto digito = [&](qsizetype k) { return t[k] >= u'0' && t[k] <= u'9'; };
    int d[15];
    if (!digito(1)) return std::nullopt;
    d[0] = t[1].unicode() - u'0';
    for (qsizetype k = 0; k < 14; ++k) {
        if (!digito(3 + k)) return std::nullopt;
        d[1 + k] = t[3 + k].unicode() - u'0';
    }
    int expoente = 0;
    for (qsizetype k = 19; k < 23; ++k) {
        if (!digito(k)) return std::nullopt;
        expoente = expoente * 10 + (t[k].unicode() - u'0');
    }
    if (t[18] == u'-') expoente = -expoente;
    // The digits that make the count: one before the point, the exponent's and four decimals.
    const int corte = 5 + expoente;
    if (corte <= 0 || corte > 18) return std::nullopt;
    for (int k = corte; k < 15; ++k)
        if (d[k] != 0) return std::nullopt;
    qint64 bruto = 0;
    for (int k = 0; k < corte; ++k)
        bruto = bruto * 10 + (k < 15 ? d[k] : 0);
    return qz::Currency::fromRaw(t[0] == u'-' ? -bruto : bruto);
}

} // namespace

TLeituraEstrita::TLeituraEstrita() : FAnterior(leituraEstrita) {
    leituraEstrita = true;
}

TLeituraEstrita::~TLeituraEstrita() {
    leituraEstrita = FAnterior;
}

bool TLeituraEstrita::Ativa() {
    return leituraEstrita;
}

QString TextoSemDelimitadores(const QString &S) {
    QString t = S;
    t.remove(QChar(0x0001));
    t.remove(QChar(0x0002));
    return t;
}

qz::Currency StrToMoedaPonto(QStringView S) {
    qsizetype i = 0;
    while (i < S.size() && S[i].unicode() <= u' ')
        ++i;
    bool negativo = false;
    if (i < S.size() && (S[i] == u'+' || S[i] == u'-')) negativo = S[i++] == u'-';
    // Every money field of a posted record comes through here: the digits go to a buffer on the stack, not
    // to a text grown a character at a time.
    QVarLengthArray<char16_t, 48> digitos;
    qsizetype ponto = -1;
    for (; i < S.size(); ++i) {
        if (S[i] >= u'0' && S[i] <= u'9')
            digitos.push_back(S[i].unicode());
        else if (S[i] == u'.' && ponto < 0)
            ponto = digitos.size();
        else
            break;
    }
    if (digitos.isEmpty()) return {};
    if (ponto < 0) ponto = digitos.size();
    qint64 expoente = 0;
    if (i < S.size() && (S[i] == u'E' || S[i] == u'e')) {
        ++i;
        bool expNeg = false;
        if (i < S.size() && (S[i] == u'+' || S[i] == u'-')) expNeg = S[i++] == u'-';
        const qsizetype inicio = i;
        while (i < S.size() && S[i] >= u'0' && S[i] <= u'9' && i - inicio < 9)
            expoente = expoente * 10 + (S[i++].unicode() - u'0');
        if (i == inicio) return {};
        if (expNeg) expoente = -expoente;
    }
    if (i != S.size()) return {};
    if (std::all_of(digitos.begin(), digitos.end(), [](char16_t c) { return c == u'0'; })) return {};

    // Move the decimal point by the exponent on the digits themselves, so no binary rounding comes in.
    qsizetype inicio = 0;
    while (digitos.size() - inicio > 1 && digitos[inicio] == u'0' && ponto > 1) {
        ++inicio;
        --ponto;
    }
    const QStringView d(digitos.data() + inicio, digitos.size() - inicio);
    const qint64 p = qint64(ponto) + expoente;
    if (p > 40)
        throw qz::CurrencyError(
            QStringLiteral("Valor monetário fora do limite: \"%1\"").arg(S).toStdString());
    if (p < -8) return {};
    // The usual case: no digit past the fourth decimal and few enough digits for the count of 1/10000,
    // which the digits give as they stand.
    if (const qint64 corte = p + 4; corte > 0 && corte <= 18 &&
                                    std::all_of(d.begin() + std::min(qsizetype(corte), d.size()), d.end(),
                                                [](QChar c) { return c == u'0'; })) {
        qint64 bruto = 0;
        for (qint64 k = 0; k < corte; ++k)
            bruto = bruto * 10 + (k < d.size() ? d[qsizetype(k)].unicode() - u'0' : 0);
        return qz::Currency::fromRaw(negativo ? -bruto : bruto);
    }
    QString texto;
    texto.reserve(d.size() + 12);
    if (p <= 0) {
        texto += QStringLiteral("0.");
        texto += QString(-p, u'0');
        texto += d;
    } else if (p >= d.size()) {
        texto += d;
        texto += QString(p - d.size(), u'0');
    } else {
        texto += d.left(p);
        texto += u'.';
        texto += d.mid(p);
    }
    const qz::Currency v = qz::Currency::fromString(texto);
    return negativo ? -v : v;
}

TqzEscreveRegistro::TqzEscreveRegistro(std::uint8_t Nivel) : FDelim(DelimCampo(Nivel)) {}

void TqzEscreveRegistro::Campo(const QString &v) {
    FTexto += v;
    FTexto += FDelim;
}

TqzEscreveRegistro &TqzEscreveRegistro::Inteiro(std::int64_t v) {
    Campo(QString::number(v));
    return *this;
}

TqzEscreveRegistro &TqzEscreveRegistro::Numero(double v) {
    Campo(FloatToStrPonto(v));
    return *this;
}

TqzEscreveRegistro &TqzEscreveRegistro::Moeda(qz::Currency v) {
    Campo(MoedaToStrPonto(v));
    return *this;
}

TqzEscreveRegistro &TqzEscreveRegistro::Data(qz::DateTime v) {
    return Numero(v.value());
}

TqzEscreveRegistro &TqzEscreveRegistro::Booleano(bool v) {
    Campo(v ? QStringLiteral("1") : QStringLiteral("0"));
    return *this;
}

TqzEscreveRegistro &TqzEscreveRegistro::Guid(const qz::Guid &v) {
    Campo(v.toString());
    return *this;
}

TqzEscreveRegistro &TqzEscreveRegistro::Texto(const QString &v) {
    Campo(TextoSemDelimitadores(v));
    return *this;
}

TqzEscreveRegistro &TqzEscreveRegistro::Aninhado(const QString &v) {
    Campo(v);
    return *this;
}

TqzLeRegistro::TqzLeRegistro(const QString &S, std::uint8_t Nivel)
    : FDono(S), FTexto(FDono), FDelim(DelimCampoFixo(Nivel)), FVazio(S.isEmpty()) {}

TqzLeRegistro::TqzLeRegistro(QStringView S, std::uint8_t Nivel)
    : FTexto(S), FDelim(DelimCampoFixo(Nivel)), FVazio(S.isEmpty()) {}

QStringView TqzLeRegistro::Vista() {
    // Walked by position: cutting each field off the front moved the rest of the record once per field.
    if (FPos >= FTexto.size()) return {};
    const qsizetype fim = AchaDelimitador(FTexto, FPos, FDelim);
    const qsizetype inicio = FPos;
    if (fim < 0) {
        FPos = FTexto.size();
        return FTexto.mid(inicio);
    }
    FPos = fim + FDelim.size();
    return FTexto.mid(inicio, fim - inicio);
}

QString TqzLeRegistro::Campo() {
    return Vista().toString();
}

namespace {

// Up to nine decimal digits after an optional "-": the value the full conversion gives, without it.
bool InteiroCurto(QStringView t, qint64 &v) {
    const bool negativo = !t.isEmpty() && t.front() == u'-';
    const qsizetype inicio = negativo ? 1 : 0;
    if (t.size() - inicio < 1 || t.size() - inicio > 9) return false;
    qint64 r = 0;
    for (qsizetype i = inicio; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') return false;
        r = r * 10 + (c - u'0');
    }
    v = negativo ? -r : r;
    return true;
}

} // namespace

std::int32_t TqzLeRegistro::Inteiro(std::int32_t Padrao) {
    const QStringView t = Vista().trimmed();
    if (qint64 curto = 0; InteiroCurto(t, curto)) return std::int32_t(curto);
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? v : Padrao;
}

std::int64_t TqzLeRegistro::Inteiro64(std::int64_t Padrao) {
    const QStringView t = Vista().trimmed();
    if (qint64 curto = 0; InteiroCurto(t, curto)) return curto;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? v : Padrao;
}

std::uint32_t TqzLeRegistro::Cardinal(std::uint32_t Padrao) {
    const QStringView t = Vista().trimmed();
    if (qint64 curto = 0; InteiroCurto(t, curto)) return std::uint32_t(curto);
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    // A negative text keeps the bit pattern it had as a 32-bit value.
    return ok && v >= INT32_MIN && v <= qint64(UINT32_MAX) ? std::uint32_t(v) : Padrao;
}

namespace {

// Blanks, a sign, digits with an optional "." part and an optional exponent, whose value stays far inside
// the range of a double: finite for sure, with no conversion. Other texts take the whole read.
bool NumeroFinitoCerto(QStringView S) {
    const char16_t *c = S.utf16();
    const char16_t *const fim = c + S.size();
    while (c < fim && *c <= u' ')
        ++c;
    if (c < fim && (*c == u'+' || *c == u'-')) ++c;
    qsizetype inteiros = 0, decimais = 0;
    for (; c < fim && *c >= u'0' && *c <= u'9'; ++c)
        ++inteiros;
    if (c < fim && *c == u'.')
        for (++c; c < fim && *c >= u'0' && *c <= u'9'; ++c)
            ++decimais;
    if (inteiros + decimais == 0) return false;
    int expoente = 0;
    if (c < fim && (*c == u'E' || *c == u'e')) {
        ++c;
        if (c < fim && (*c == u'+' || *c == u'-')) ++c;
        const char16_t *const inicio = c;
        for (; c < fim && *c >= u'0' && *c <= u'9'; ++c)
            if ((expoente = expoente * 10 + (*c - u'0')) > 300) return false;
        if (c == inicio) return false;
    }
    return c == fim && inteiros + expoente < 300;
}

} // namespace

void TqzLeRegistro::ExigeNumero(QStringView Texto) const {
    if (!FVazio && TLeituraEstrita::Ativa() && !NumeroFinitoCerto(Texto) && !LeFloatPonto(Texto))
        throw ERegistroDanificado(QStringLiteral("\"%1\" não é um número finito").arg(Texto.left(40)));
}

double TqzLeRegistro::Numero() {
    // One read of the text both checks and converts it.
    const QStringView t = Vista();
    const std::optional<double> v = LeFloatPonto(t);
    if (!v) ExigeNumero(t);
    return v.value_or(0);
}

qz::Currency TqzLeRegistro::Moeda() {
    const QStringView t = Vista();
    if (const std::optional<qz::Currency> v = MoedaDaFormaGravada(t)) return *v;
    ExigeNumero(t);
    return StrToMoedaPonto(t);
}

qz::DateTime TqzLeRegistro::Data() {
    return qz::DateTime(Numero());
}

bool TqzLeRegistro::Booleano() {
    return Vista() == u"1";
}

bool TqzLeRegistro::BooleanoTolerante() {
    return TextoToBool(Campo(), false);
}

qz::Guid TqzLeRegistro::Guid() {
    return TGuidEx::FromString(Campo());
}

QString JuntaLista(const std::vector<QString> &Itens, std::uint8_t Nivel) {
    const QString delim = DelimLista(Nivel);
    QString s;
    for (const QString &item : Itens)
        s += item + delim;
    return s;
}

std::vector<QStringView> SeparaListaVistas(QStringView S, std::uint8_t Nivel) {
    // Walked by position: taking each element off the front would move the rest of a sale of thousands of
    // items once per item.
    std::vector<QStringView> itens;
    const QStringView delim = DelimListaFixo(Nivel);
    qsizetype inicio = 0;
    while (inicio < S.size()) {
        const qsizetype fim = AchaDelimitador(S, inicio, delim);
        if (fim < 0) break;
        itens.push_back(S.mid(inicio, fim - inicio));
        inicio = fim + delim.size();
    }
    // Text left without a delimiter after it: an element that lost its end.
    if (inicio < S.size() && TLeituraEstrita::Ativa())
        throw ERegistroDanificado(
            QStringLiteral("a lista de nível %1 termina sem o seu delimitador").arg(Nivel));
    return itens;
}

std::vector<QString> SeparaLista(const QString &S, std::uint8_t Nivel) {
    std::vector<QString> itens;
    for (const QStringView v : SeparaListaVistas(S, Nivel))
        itens.push_back(v.toString());
    return itens;
}
