// The operations of the store configuration: number format and masks, money cut and rounding, automatic
// price, loyalty points, scale barcodes, minimum customer data, country, printer and switches.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "base/qzDebugLog.h"
#include "objects/FormatSettings.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzConfig.h"
#include "platform/core/NumberLocale.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace {

// Read at each call, so cuts and roundings that ask for the currency decimals follow whatever
// format ApplyFmtMoeda last put in force.
int DecimaisMoeda() {
    return qz::programFormat().currencyDecimals;
}

// Locale separators are strings and may be empty or longer than one character, while the program
// format holds one QChar; empty text gives the null QChar.
QChar PrimeiroCaractere(const QString &S) {
    return S.isEmpty() ? QChar() : S.at(0);
}

// Currency decimals the locale shows: those of its money text of 1, 2 when it cannot tell.
int DecimaisDoLocale(const QLocale &locale) {
    // The amount 1 is formatted and the digits after its separator counted: "R$ 1,00" gives 2, and
    // "¥1", which has no separator, gives 0.
    const QString texto = locale.toCurrencyString(1.0);
    const QString ponto = locale.decimalPoint();
    if (ponto.isEmpty()) return 2;
    // Searching from the end skips a symbol before the number that contains the separator itself,
    // as in "B/.1.00".
    const qsizetype i = texto.lastIndexOf(ponto);
    // Without a separator, a plain "1" proves a currency without decimals; other text, such as one
    // in non-Latin digits, proves nothing and falls back to 2.
    if (i < 0) return texto.contains(u'1') ? 0 : 2;
    int n = 0;
    for (qsizetype j = i + ponto.size(); j < texto.size() && texto[j].isDigit(); ++j)
        ++n;
    return n;
}

// "0" n times, then "#" up to 10 characters.
QString CasasMascara(int zeros) {
    // 2 gives "00########"; from 10 zeros on, no "#" is added.
    zeros = std::max(zeros, 0);
    return QString(zeros, u'0') + QString(std::max(10 - zeros, 0), u'#');
}

// Guards the callback slot; SlotAoAplicar does not lock, so its callers must hold this first.
std::mutex mutexSlot;

std::function<void()> &SlotAoAplicar() {
    static std::function<void()> f;
    return f;
}

// PrecisaoBalanca asks for this many decimals and reads the digit just after the cut, so it only
// cuts at fewer places than this.
constexpr int MaxCasas = 18;

} // namespace

void LimpaInfoBal(TqzCodBarBalInfo &Info) {
    Info.Codigo.clear();
    Info.Valor = 0;
    Info.ValorPreco = false;
}

// Codigo alone decides; Valor and ValorPreco are not looked at.
bool InfoBalVazia(const TqzCodBarBalInfo &Info) {
    return Info.Codigo.isEmpty();
}

bool InfoBalValor(const TqzCodBarBalInfo &Info, bool Flag) {
    return Flag && Info.ValorPreco;
}

// The -1 must be resolved before the n < 1 test, or it would be taken as a cut to the whole part.
// A Currency has four decimals, so n of 4 or more leaves it unchanged.
qz::Currency TruncaDecimais(int n, qz::Currency x) {
    if (n == -1) n = DecimaisMoeda();
    if (n < 1) return x.truncated(0);
    return n >= 4 ? x : x.truncated(n);
}

double TruncaDecimais(int n, double x) {
    // NaN and infinity have no decimal digits to cut, so they are returned as they came.
    if (!std::isfinite(x)) return x;
    if (n == -1) n = DecimaisMoeda();
    // Quantities and percentages are doubles; the cut works on their decimal digits.
    return qz::Decimal::fromDouble(x).rounded(std::clamp(n, 0, 10), qz::Rounding::Cut).toDouble();
}

qz::Currency ArredondaDecimais(int n, qz::Currency x) {
    // Here every negative n means the currency decimals, whereas TruncaDecimais gives that meaning
    // to -1 alone.
    if (n < 0) n = DecimaisMoeda();
    return n >= 4 ? x : x.rounded(n, qz::Rounding::HalfAwayFromZero);
}

double ArredondaDecimais(int n, double x) {
    if (!std::isfinite(x)) return x;
    if (n < 0) n = DecimaisMoeda();
    // Quantities and percentages are doubles; the rounding works on their decimal digits.
    return qz::Decimal::fromDouble(x)
        .rounded(std::clamp(n, 0, 19), qz::Rounding::HalfAwayFromZero)
        .toDouble();
}

const qz::StringList &CamposCliDadosMin() {
    // DadosMinimos stores positions in this list, so reordering or removing entries would change
    // which fields existing settings demand. The part after "=" must match the dataset's field
    // name.
    static const qz::StringList lista(QStringList{
        QStringLiteral("Nome=Nome"),
        QStringLiteral("Endereço=Endereco"),
        QStringLiteral("Cidade=Cidade"),
        QStringLiteral("Bairro=Bairro"),
        QStringLiteral("CEP=CEP"),
        QStringLiteral("Estado=UF"),
        QStringLiteral("RG=RG"),
        QStringLiteral("CPF=CPF"),
        QStringLiteral("Data de Nascimento=DataNasc"),
        QStringLiteral("Telefone=Telefone"),
        QStringLiteral("Celular=Celular"),
        QStringLiteral("Username=Username"),
        QStringLiteral("Escola=Escola"),
        QStringLiteral("Nome do Pai=Pai"),
        QStringLiteral("Nome da Mãe=Mae"),
        QStringLiteral("E-mail=Email"),
    });
    return lista;
}

const QStringList &NomesParamsTemplate() {
    static const QStringList nomes{
        QStringLiteral("RecNomeLoja"),        QStringLiteral("RecRodape"),
        QStringLiteral("DocParam_Email"),     QStringLiteral("DocParam_Tel"),
        QStringLiteral("DocParam_Tel2"),      QStringLiteral("DocParam_Cidade"),
        QStringLiteral("DocParam_End"),       QStringLiteral("DocParam_CEP"),
        QStringLiteral("DocParam_CNPJ"),      QStringLiteral("DocParam_IE"),
        QStringLiteral("DocParam_Site"),      QStringLiteral("DocParam_Facebook"),
        QStringLiteral("DocParam_Instagram"), QStringLiteral("DocParam_Whats"),
        QStringLiteral("DocParam_Whats2"),    QStringLiteral("DocParam_InfoExtra"),
        QStringLiteral("DocParam_Logo"),      QStringLiteral("DocParam_Logo2"),
        QStringLiteral("DocParam_Top1"),      QStringLiteral("DocParam_Top2"),
        QStringLiteral("DocParam_Top3"),
    };
    return nomes;
}

// The previous callback is handed back so that the caller can restore it later.
std::function<void()> SetAoAplicarFmtMoeda(std::function<void()> Proc) {
    std::lock_guard lock(mutexSlot);
    return std::exchange(SlotAoAplicar(), std::move(Proc));
}

// --- number format ---

QLocale TqzConfig::LocaleNumeros() const {
    // The fallback goes through PaisNorm, so a configured Pais decides the number format before
    // the default country does.
    return qz::systemLocaleHasNumbers(FLocaleSistema) ? FLocaleSistema : qz::countryLocale(PaisNorm());
}

int TqzConfig::fmt_decimais_norm() const {
    return fmt_moeda ? fmt_decimais : DecimaisDoLocale(LocaleNumeros());
}

QString TqzConfig::fmt_simbmoeda_norm() const {
    return fmt_moeda ? fmt_simbmoeda : LocaleNumeros().currencySymbol();
}

QChar TqzConfig::fmt_sep_decimal_norm() const {
    return PrimeiroCaractere(fmt_moeda ? fmt_sep_decimal : LocaleNumeros().decimalPoint());
}

QChar TqzConfig::fmt_sep_milhar_norm() const {
    return PrimeiroCaractere(fmt_moeda ? fmt_sep_milhar : LocaleNumeros().groupSeparator());
}

void TqzConfig::ApplyFmtMoeda() {
    // A control character between the fields keeps different settings from joining into the same
    // key, such as symbol "a" with separator "bc" and symbol "ab" with separator "c".
    const QChar sep(0x1F);
    const QString chave = QString::number(int(fmt_moeda)) + sep + QString::number(fmt_decimais) + sep +
                          fmt_simbmoeda + sep + fmt_sep_decimal + sep + fmt_sep_milhar;
    // The key has no value before the first call, so the first call always applies the format.
    if (FChaveFmtMoeda == chave) return;
    // Recorded before the work, so a callback that calls ApplyFmtMoeda again returns at the test
    // above instead of recursing. A failed application is likewise not repeated until one of the
    // settings changes.
    FChaveFmtMoeda = chave;
    try {
        // Starts from the format in force, so the fields not assigned below keep their values.
        qz::FormatSettings f = qz::programFormat();
        int zeros;
        if (fmt_moeda) {
            LogDebug(QStringLiteral("ApplyFmtMoeda 1"));
            zeros = std::min<int>(fmt_decimais, 10);
        } else {
            LogDebug(QStringLiteral("ApplyFmtMoeda 2"));
            zeros = fmt_decimais_norm();
        }
        f.currencyDecimals = fmt_decimais_norm();
        f.currencySymbol = fmt_simbmoeda_norm();
        f.decimalSeparator = fmt_sep_decimal_norm();
        f.thousandSeparator = fmt_sep_milhar_norm();
        const QString &s = f.currencySymbol;
        const QString z(zeros, u'0');
        // With symbol "R$" and no decimals this gives "R$ ,0.;-R$ ,0."; the part after the
        // semicolon is for negative amounts.
        FFmtMoedaGrid =
            s + QStringLiteral(" ,0.") + z + QStringLiteral(";-") + s + QStringLiteral(" ,0.") + z;
        // Published before the callback runs, so that what it refreshes already reads the new
        // format.
        qz::setProgramFormat(f);

        // The callback is copied under the lock and called outside it, because the mutex is not
        // recursive and a callback that used SetAoAplicarFmtMoeda would otherwise deadlock.
        std::function<void()> aoAplicar;
        {
            std::lock_guard lock(mutexSlot);
            aoAplicar = SlotAoAplicar();
        }
        LogDebug(QStringLiteral("ApplyFmtMoeda 3"));
        if (aoAplicar) aoAplicar();
        LogDebug(QStringLiteral("TranslationChanged"));
        LogDebug(QStringLiteral("ApplyFmtMoeda 4"));
    } catch (const std::exception &e) {
        // An exception from the callback also ends here, at which point the new format is already
        // in force.
        LogException(this, QStringLiteral("ApplytFmtMoeda"), e);
    }
}

// Decimals up to fmt_decimais are forced and further ones, up to ten in all, appear only when
// present: "R$" with 2 gives "R$ ,0.00########;-R$ ,0.00########". Only the symbol depends on
// fmt_moeda.
QString TqzConfig::cxMaskUnitario() const {
    const QString s = fmt_moeda ? fmt_simbmoeda : LocaleNumeros().currencySymbol();
    const QString d = CasasMascara(fmt_decimais);
    return s + QStringLiteral(" ,0.") + d + QStringLiteral(";-") + s + QStringLiteral(" ,0.") + d;
}

QString TqzConfig::cxMaskQtd() const {
    const QString d = CasasMascara(fmt_QtdDec);
    return QStringLiteral(" ,0.") + d + QStringLiteral(";- ,0.") + d;
}

bool TqzConfig::getFormatHora() const {
    if (FLocaleSistema.amText().isEmpty() || FLocaleSistema.pmText().isEmpty()) return false;
    // Designators every locale has; the time format tells whether the locale uses them.
    const QString formato = FLocaleSistema.timeFormat(QLocale::LongFormat);
    // Text between single quotes in a time format is literal, so an "a" inside it is not an AM/PM
    // mark.
    bool aspas = false;
    for (const QChar c : formato) {
        if (c == u'\'')
            aspas = !aspas;
        else if (!aspas && (c == u'a' || c == u'A'))
            return true;
    }
    return false;
}

// --- money ---

qz::Currency TqzConfig::CalcPreco(const qz::Variant &Markup, qz::Currency Custo) const {
    // The default margin is a double property of the configuration stream.
    const qz::Decimal margem = Markup.isEmptyOrNull() ? qz::Decimal::fromDouble(Margem) : Markup.toDecimal();
    // The limit is 0.009; negative markups fall under it too and give a zero price.
    if (margem <= qz::Decimal::of(false, 9, -3)) return {};
    // cost × (100 + markup) / 100 rounded to 1/10000 once, then cut to the currency decimals
    const qz::Decimal cem = qz::Decimal::fromInt(100);
    // A cost of 1.99 with markup 33 gives 1.99 × 133 / 100 = 2.6467, cut to 2.64 with two currency
    // decimals.
    return TruncaDecimais(-1, Custo.scaled(cem + margem, cem));
}

// --- loyalty ---

double TqzConfig::CalcPontos(qz::Currency Valor) const {
    // Also keeps the divisions below from dividing by zero. With 1 point per 10.00, a sale of
    // 25.00 earns 2 points, or 2.5 when FidParcial is on; the integer division drops the
    // incomplete step.
    if (!FidAtivo || FidVendaValor.isZero() || FidVendaPontos == 0) return 0;
    // On the exact amounts: a binary quotient would give 3.30 / 1.10 just under 3.
    if (!FidParcial) return double(Valor.raw() / FidVendaValor.raw()) * FidVendaPontos;
    // The product is taken in 128 bits because a raw amount times the points could overflow 64.
    return double(static_cast<__int128>(Valor.raw()) * FidVendaPontos) / double(FidVendaValor.raw());
}

bool TqzConfig::FidAutoPremiarAtivo() const {
    // Raw units are 1/10000, so the prize amount must be more than 0.01.
    return FidAtivo && FidAutoPremiar && FidAutoPremiarValor > qz::Currency::fromRaw(100);
}

bool TqzConfig::FidPremiarAutomaticamente(double Pontos) const {
    return FidAutoPremiarAtivo() && Pontos >= FidAutoPremiarPontos;
}

// --- scale barcodes ---

bool TqzConfig::DecodeCodBarBalanca(const QString &CodBar, TqzCodBarBalInfo &Info) const {
    // An empty Codigo is what InfoBalVazia reports as no scale barcode; Valor and ValorPreco have
    // meaning only after a true result.
    Info.Codigo.clear();
    // An empty identifier must be refused here, since every text starts with the empty text.
    if (!CodBarBal || CodBarBalIdent.isEmpty() || CodBarBalTam == 0) return false;
    if (CodBar.size() != CodBarBalTam) return false;
    if (!CodBar.startsWith(CodBarBalIdent, Qt::CaseSensitive)) return false;
    // Positions from 1, as a copy of characters that starts before the first one starts at it.
    const auto copia = [&CodBar](int inicio, int tamanho) {
        return CodBar.mid(std::max(inicio, 1) - 1, tamanho);
    };
    // A barcode with anything but digits where the weight or price stands is not a scale label.
    const QString valor = copia(CodBarBalPPInicio, CodBarBalPPTam);
    // The value is empty when its position lies past the end or its length is 0. The comparison
    // admits ASCII digits only, while QChar::isDigit would accept those of other scripts.
    if (valor.isEmpty() ||
        std::any_of(valor.begin(), valor.end(), [](QChar c) { return c < u'0' || c > u'9'; }))
        return false;
    // Filled only after every check has passed. With the default positions, "2001230159000" gives
    // Codigo "00123", leading zeros kept, and "01590" with two decimals gives Valor 15.9.
    Info.Codigo = copia(CodBarBalInicioCod, CodBarBalTamCod);
    Info.Valor = valor.toLongLong() / std::pow(10.0, CodBarBalPPDig);
    Info.ValorPreco = CodBarBalValor;
    return true;
}

// With 3 decimals and CodBarArredondar 4, 1.2344 becomes 1.235 because its next digit is 4, while
// 1.2343 becomes 1.234.
double TqzConfig::PrecisaoBalanca(double Quant) const {
    const int casas = CodBarMaxQtdDig;
    if (!std::isfinite(Quant) || casas >= MaxCasas) return Quant;
    // On the decimal digits of the quantity: in binary, 1.2344 x 10000 - 12340 falls just short of 4.
    QString texto = StrDecPonto(Quant, MaxCasas);
    // The sign is taken off so the digits are handled as a magnitude, and is put back at the end.
    const bool negativo = texto.startsWith(u'-');
    if (negativo) texto.remove(0, 1);
    const qsizetype ponto = texto.indexOf(u'.');
    const QString fracao = texto.mid(ponto + 1);
    QString digitos = texto.left(ponto) + fracao.left(casas);
    // A negative quantity is only cut, as its difference from the cut value is negative.
    if (!negativo && CodBarArredondar != 0 && fracao.at(casas).digitValue() >= CodBarArredondar)
        digitos = IncrementaDigitos(digitos);
    // The point is placed counting from the right, so a carry that adds a digit still fits: 9.9996
    // goes from "9999" to "10000" and then to "10.000".
    const QString resultado =
        casas > 0 ? digitos.left(digitos.size() - casas) + u'.' + digitos.right(casas) : digitos;
    const double v = resultado.toDouble(); // quantities are doubles; the digits above were cut exactly
    return negativo ? -v : v;
}

// --- customers ---

bool TqzConfig::DadosMinOk(qz::db::Dataset &Tab) const {
    // With the check off or no field chosen, every customer passes.
    if (!ExigeDadosMinimos || DadosMinimos.trimmed().isEmpty()) return true;
    const qz::StringList &campos = CamposCliDadosMin();
    for (const QString &item : DadosMinimos.split(u',')) {
        const QString digitos = SoDigitos(item);
        // Blank items, as left by a doubled or trailing comma, demand nothing. "0,7,9" asks for
        // Nome, CPF and Telefone.
        if (digitos.isEmpty()) continue;
        bool ok = false;
        const int indice = digitos.toInt(&ok);
        // An index past the list is a bad setting, not a customer without data: skipped.
        if (!ok || indice >= campos.count()) continue;
        const int f = Tab.fieldIndex(campos.valueFromIndex(indice));
        // A field the dataset does not carry cannot be judged, so it does not fail the customer.
        if (f < 0) continue;
        const qz::db::Field campo = Tab.field(f);
        if (campo.isNull()) return false;
        // Date fields only have to be non-null; in the others, text made of blanks counts as
        // missing.
        if (!qz::db::isDateType(campo.type()) && campo.asString().trimmed().isEmpty()) return false;
    }
    return true;
}

// --- country and printing ---

QString TqzConfig::PaisNorm() const {
    return Pais.isEmpty() ? PaisDoLocale(FLocaleSistema) : Pais;
}

bool TqzConfig::PaisBrasil() const {
    return PaisNorm().compare(QLatin1String("BR"), Qt::CaseInsensitive) == 0;
}

qz::Currency TqzConfig::LimiteDebitoPadrao() const {
    return qz::Currency::fromDouble(LimitePadraoDebito);
}

bool TqzConfig::RecPrinterGeneric() const {
    return RecTipoImpressora.contains(QLatin1String("Generic"), Qt::CaseSensitive);
}

bool TqzConfig::ImpOutras() const {
    return RecTipoImpressora.compare(QStringLiteral("OUTRA (não listada)"), Qt::CaseInsensitive) == 0;
}

// --- switches ---

bool TqzConfig::cce(int n) const {
    // A position beyond the text counts as off, so a short or empty EmailConteudo is valid.
    return n >= 0 && n < EmailConteudo.size() && EmailConteudo.at(n) == u'1';
}

bool TqzConfig::GetRecursoOn(int i) const {
    return i >= 1 && i <= Recursos.size() && Recursos.at(i - 1) == u'1';
}

// Missing positions are filled with "0" so the features in between stay off: with "1", turning on
// feature 4 gives "1000" and then "1001". Numbers below 1 are ignored.
void TqzConfig::SetRecursoOn(int i, bool Ligado) {
    if (i < 1) return;
    if (Recursos.size() < i) Recursos += QString(i - Recursos.size(), u'0');
    Recursos[i - 1] = Ligado ? u'1' : u'0';
}

bool TqzConfig::DebitoCCAtivo() const {
    return FParameters.value(QStringLiteral("DebitoCC")).compare(QLatin1String("S"), Qt::CaseInsensitive) ==
           0;
}

// The first answer is kept for the life of the object, so changing LiberaMenu in the parameters
// afterwards has no effect on it.
bool TqzConfig::ParamLiberaMenu() const {
    if (!FParamLiberaMenu)
        FParamLiberaMenu = FParameters.value(QStringLiteral("LiberaMenu"))
                               .compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
    return *FParamLiberaMenu;
}
