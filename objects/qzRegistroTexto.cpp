#include "objects/qzRegistroTexto.h"

#include <algorithm>

#include <QVarLengthArray>

#include "base/GuidEx.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseRegistros.h"

namespace {

thread_local bool leituraEstrita = false;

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

qz::Currency StrToMoedaPonto(const QString &S) {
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
    : FTexto(S), FDelim(DelimCampo(Nivel)), FVazio(S.isEmpty()) {}

QStringView TqzLeRegistro::Vista() {
    // Walked by position: cutting each field off the front moved the rest of the record once per field.
    if (FPos >= FTexto.size()) return {};
    const qsizetype fim = FTexto.indexOf(FDelim, FPos);
    const qsizetype inicio = FPos;
    if (fim < 0) {
        FPos = FTexto.size();
        return QStringView(FTexto).mid(inicio);
    }
    FPos = fim + FDelim.size();
    return QStringView(FTexto).mid(inicio, fim - inicio);
}

QString TqzLeRegistro::Campo() {
    return Vista().toString();
}

std::int32_t TqzLeRegistro::Inteiro(std::int32_t Padrao) {
    bool ok = false;
    const int v = Vista().trimmed().toInt(&ok);
    return ok ? v : Padrao;
}

std::int64_t TqzLeRegistro::Inteiro64(std::int64_t Padrao) {
    bool ok = false;
    const qint64 v = Vista().trimmed().toLongLong(&ok);
    return ok ? v : Padrao;
}

std::uint32_t TqzLeRegistro::Cardinal(std::uint32_t Padrao) {
    bool ok = false;
    const qint64 v = Vista().trimmed().toLongLong(&ok);
    // A negative text keeps the bit pattern it had as a 32-bit value.
    return ok && v >= INT32_MIN && v <= qint64(UINT32_MAX) ? std::uint32_t(v) : Padrao;
}

namespace {

// Blanks, a sign, digits with an optional "." part and an optional exponent, whose value stays far inside
// the range of a double: finite for sure, with no conversion. Other texts take the whole read.
bool NumeroFinitoCerto(const QString &S) {
    const char16_t *c = reinterpret_cast<const char16_t *>(S.constData());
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

void TqzLeRegistro::ExigeNumero(const QString &Texto) const {
    if (!FVazio && TLeituraEstrita::Ativa() && !NumeroFinitoCerto(Texto) && !LeFloatPonto(Texto))
        throw ERegistroDanificado(QStringLiteral("\"%1\" não é um número finito").arg(Texto.left(40)));
}

double TqzLeRegistro::Numero() {
    // One read of the text both checks and converts it.
    const QString t = Campo();
    const std::optional<double> v = LeFloatPonto(t);
    if (!v) ExigeNumero(t);
    return v.value_or(0);
}

qz::Currency TqzLeRegistro::Moeda() {
    const QString t = Campo();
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

std::vector<QString> SeparaLista(const QString &S, std::uint8_t Nivel) {
    // Walked by position: taking each element off the front would move the rest of a sale of thousands of
    // items once per item.
    std::vector<QString> itens;
    const QString delim = DelimLista(Nivel);
    qsizetype inicio = 0;
    while (inicio < S.size()) {
        const qsizetype fim = S.indexOf(delim, inicio);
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
