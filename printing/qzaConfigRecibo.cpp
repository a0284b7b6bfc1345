/*
 * Keeps this terminal's print options as name=value text and hands them out as typed values.
 * Getters read the list through small helpers that supply a default for a missing or unreadable
 * number, and setters change only the list in memory, so Save has to follow for a change to last.
 * Load fills the list from the terminal's row or, on a first run, builds it from an older source
 * and stores it. The printing code reaches everything through the single list returned by gRecibo.
 */
#include "printing/qzaConfigRecibo.h"

#include <QFile>

#include "base/TermID.h"
#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "platform/core/CodePage.h"
#include "platform/db/Table.h"
#include "platform/device/PrinterList.h"
#include "shell/Dados.h"
#include "shell/TabelasDados.h"

namespace {

// Text form of the drawer command; StrAbreGaveta turns it into the three bytes 27, 118 and 140.
const QString CmdAbreGavetaPadrao = QStringLiteral("#27,#118,#140");
// The keys an older options list used for the roll width and the blank lines after a receipt.
const QString ChaveLarguraAntiga = QStringLiteral("largura");
const QString ChaveSaltoAntiga = QStringLiteral("salto");
// The getters read only this current pair; MigraChavesAntigas brings over values left under the
// older two.
const QString ChaveLargura = QStringLiteral("largurabobina");
const QString ChaveSalto = QStringLiteral("saltofimrecibo");

// Empty text, trailing letters or a number too large for int give aPadrao: " 48 " reads as 48,
// "48mm" as the default.
int lerIntRecibo(const QString &aTexto, int aPadrao) {
    bool ok = false;
    const int v = aTexto.trimmed().toInt(&ok);
    return ok ? v : aPadrao;
}

// Throws instead of returning null, so callers need no check. Save turns the exception into false;
// Load lets it pass to its caller.
qz::db::Table &tabelaTerminal() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw std::runtime_error("O banco de dados da loja não está aberto.");
    return d->Tab().tbTerm;
}

// Moves the cursor of the shared table to this terminal's row. An empty id is refused first, so a
// row with a blank TermID cannot match.
bool localizaTerminal(qz::db::Table &t) {
    const QString id = TermIDAtual();
    return !id.isEmpty() && t.locate(QStringLiteral("TermID"), {id});
}

} // namespace

// ImpSerial compares the stored printer name with this text, so a change of wording would make
// saved serial choices read as Windows printers.
QString ImpressoraSerialNome() {
    return QStringLiteral("OUTRA (não listada)");
}

// Gives "copias" for type 0, "copias3" for type 3 and "copias99" for type 99.
QString TqzConfigRecibo::chave(const QString &aNome, std::uint8_t aTipo) {
    return aTipo == 0 ? aNome : aNome + QString::number(aTipo);
}

// Only "1", blanks aside, is true; a missing key, "2" or "true" reads as false.
bool TqzConfigRecibo::lerUm(const QString &aChave) const {
    return value(aChave).trimmed() == u"1";
}

// False is stored as "0" and not as empty text: an empty value removes the line, and Imprimir and
// ImpAuto would then answer from the older keys.
void TqzConfigRecibo::gravaBool(const QString &aChave, bool aValor) {
    setValue(aChave, aValor ? QStringLiteral("1") : QStringLiteral("0"));
}

int TqzConfigRecibo::lerInt(const QString &aChave, int aPadrao) const {
    return lerIntRecibo(value(aChave), aPadrao);
}

void TqzConfigRecibo::gravaInt(const QString &aChave, int aValor) {
    setValue(aChave, QString::number(aValor));
}

// --- per document type ---

QString TqzConfigRecibo::Impressora(std::uint8_t aTipo) const {
    QString s = value(chave(QStringLiteral("impressora"), aTipo));
    // The borrowed name is not stored, so type 3 keeps following type 0 until it gets a printer of
    // its own, and follows it again once that is set to empty.
    if (aTipo == TipoDocRecibo::PgDebito && s.isEmpty()) s = value(QStringLiteral("impressora"));
    return s;
}

void TqzConfigRecibo::SetImpressora(std::uint8_t aTipo, const QString &aValor) {
    setValue(chave(QStringLiteral("impressora"), aTipo), aValor);
}

QString TqzConfigRecibo::Modelo(std::uint8_t aTipo) const {
    LogDebug(QStringLiteral("TqzConfigRecibo.GetModelo(aTipo: %1)").arg(aTipo));
    const QString res = value(chave(QStringLiteral("modelo"), aTipo));
    LogDebug(QStringLiteral("TqzConfigRecibo.GetModelo - Res: ") + res);
    return res;
}

void TqzConfigRecibo::SetModelo(std::uint8_t aTipo, const QString &aValor) {
    setValue(chave(QStringLiteral("modelo"), aTipo), aValor);
}

bool TqzConfigRecibo::Imprimir(std::uint8_t aTipo) const {
    const QString s = value(chave(QStringLiteral("imprimir_rec"), aTipo));
    if (s.trimmed().isEmpty() && (aTipo == TipoDocRecibo::Venda || aTipo == TipoDocRecibo::PgDebito)) {
        // The test is on presence, not on value, so an explicit imprimirrec=0 means no printing
        // and does not fall through to imprimir.
        if (indexOfName(QStringLiteral("imprimirrec")) >= 0) return lerUm(QStringLiteral("imprimirrec"));
        const QString legado = value(QStringLiteral("imprimir")).trimmed();
        // The older key holds 1 for printing and 2 for printing without asking, so both mean yes
        // here, while ImpAuto accepts only 2.
        return legado == u"1" || legado == u"2";
    }
    return TextoToBool(s, false);
}

void TqzConfigRecibo::SetImprimir(std::uint8_t aTipo, bool aValor) {
    gravaBool(chave(QStringLiteral("imprimir_rec"), aTipo), aValor);
}

bool TqzConfigRecibo::ImpAuto(std::uint8_t aTipo) const {
    QString s = value(chave(QStringLiteral("imp_auto"), aTipo));
    bool doTipo0 = aTipo == TipoDocRecibo::Venda;
    // A type 3 without its own value takes type 0's and, through doTipo0, type 0's older fallbacks
    // too.
    if (aTipo == TipoDocRecibo::PgDebito && s.trimmed().isEmpty()) {
        s = value(QStringLiteral("imp_auto"));
        doTipo0 = true;
    }
    if (doTipo0 && s.trimmed().isEmpty()) {
        // An autoprint line settles the matter even when it holds 0; imprimir is read only when
        // that line is absent.
        if (indexOfName(QStringLiteral("autoprint")) >= 0) return oldAutoPrint() != 0;
        return value(QStringLiteral("imprimir")).trimmed() == u"2";
    }
    return TextoToBool(s, false);
}

void TqzConfigRecibo::SetImpAuto(std::uint8_t aTipo, bool aValor) {
    gravaBool(chave(QStringLiteral("imp_auto"), aTipo), aValor);
}

// One copy when the count is missing or unreadable.
std::uint8_t TqzConfigRecibo::Copias(std::uint8_t aTipo) const {
    return std::uint8_t(lerInt(chave(QStringLiteral("copias"), aTipo), 1));
}

void TqzConfigRecibo::SetCopias(std::uint8_t aTipo, std::uint8_t aValor) {
    gravaInt(chave(QStringLiteral("copias"), aTipo), aValor);
}

// Asks Impressora rather than the raw key, so a type 3 without its own printer is serial whenever
// type 0 is.
bool TqzConfigRecibo::ImpSerial(std::uint8_t aTipo) const {
    return Impressora(aTipo).compare(ImpressoraSerialNome(), Qt::CaseInsensitive) == 0;
}

bool TqzConfigRecibo::Bobina(std::uint8_t aTipo) const {
    return lerUm(chave(QStringLiteral("tipopapel"), aTipo));
}

void TqzConfigRecibo::SetBobina(std::uint8_t aTipo, bool aValor) {
    gravaBool(chave(QStringLiteral("tipopapel"), aTipo), aValor);
}

// --- the terminal ---

QString TqzConfigRecibo::DirectPrintFormat() const {
    const QString s = value(QStringLiteral("directprintformat")).trimmed();
    // Save fills in TEXT for an empty value; the trim above also covers a value made of blanks.
    return s.isEmpty() ? QStringLiteral("TEXT") : s;
}

void TqzConfigRecibo::SetDirectPrintFormat(const QString &aValor) {
    setValue(QStringLiteral("directprintformat"), aValor);
}

std::uint8_t TqzConfigRecibo::PortaSerial() const {
    return std::uint8_t(lerInt(QStringLiteral("porta"), 1));
}

void TqzConfigRecibo::SetPortaSerial(std::uint8_t aValor) {
    gravaInt(QStringLiteral("porta"), aValor);
}

bool TqzConfigRecibo::CortarPapel() const {
    return lerUm(QStringLiteral("cortarpapel"));
}

void TqzConfigRecibo::SetCortarPapel(bool aValor) {
    gravaBool(QStringLiteral("cortarpapel"), aValor);
}

int TqzConfigRecibo::LarguraBobina() const {
    return lerInt(ChaveLargura, 40);
}

void TqzConfigRecibo::SetLarguraBobina(int aValor) {
    gravaInt(ChaveLargura, aValor);
}

int TqzConfigRecibo::SaltoFimRecibo() const {
    return lerInt(ChaveSalto, 0);
}

void TqzConfigRecibo::SetSaltoFimRecibo(int aValor) {
    gravaInt(ChaveSalto, aValor);
}

bool TqzConfigRecibo::SomenteTexto() const {
    return lerUm(QStringLiteral("somentetexto"));
}

void TqzConfigRecibo::SetSomenteTexto(bool aValor) {
    gravaBool(QStringLiteral("somentetexto"), aValor);
}

bool TqzConfigRecibo::RelCXBobina() const {
    return lerUm(QStringLiteral("relcxbobina"));
}

void TqzConfigRecibo::SetRelCXBobina(bool aValor) {
    gravaBool(QStringLiteral("relcxbobina"), aValor);
}

bool TqzConfigRecibo::DemDebBob() const {
    return lerUm(QStringLiteral("demdebbob"));
}

void TqzConfigRecibo::SetDemDebBob(bool aValor) {
    gravaBool(QStringLiteral("demdebbob"), aValor);
}

QString TqzConfigRecibo::ModeloEmailOrc() const {
    return value(QStringLiteral("modelo_email_orc"));
}

void TqzConfigRecibo::SetModeloEmailOrc(const QString &aValor) {
    setValue(QStringLiteral("modelo_email_orc"), aValor);
}

bool TqzConfigRecibo::MostrarGaveta() const {
    return lerUm(QStringLiteral("mostrargaveta"));
}

void TqzConfigRecibo::SetMostrarGaveta(bool aValor) {
    gravaBool(QStringLiteral("mostrargaveta"), aValor);
}

// Not const, because reading may add the default and save it. If that Save fails, the default is
// still in the list and is returned. Setting an empty command removes the line, so the next call
// brings the default back.
QString TqzConfigRecibo::CmdAbreGaveta() {
    if (indexOfName(QStringLiteral("cmd_abregaveta")) < 0) {
        SetCmdAbreGaveta(CmdAbreGavetaPadrao);
        Save();
    }
    return value(QStringLiteral("cmd_abregaveta"));
}

void TqzConfigRecibo::SetCmdAbreGaveta(const QString &aValor) {
    setValue(QStringLiteral("cmd_abregaveta"), aValor);
}

std::uint8_t TqzConfigRecibo::AbrirGaveta() const {
    return std::uint8_t(lerInt(QStringLiteral("abrirgaveta"), 0));
}

void TqzConfigRecibo::SetAbrirGaveta(std::uint8_t aValor) {
    gravaInt(QStringLiteral("abrirgaveta"), aValor);
}

// Kept only as a fallback for ImpAuto, which is why it has no setter.
std::uint8_t TqzConfigRecibo::oldAutoPrint() const {
    return std::uint8_t(lerInt(QStringLiteral("autoprint"), 0));
}

// --- the serial scale ---

bool TqzConfigRecibo::BalAtivo() const {
    return TextoToBool(value(QStringLiteral("balativo")), false);
}

void TqzConfigRecibo::SetBalAtivo(bool aValor) {
    gravaBool(QStringLiteral("balativo"), aValor);
}

QString TqzConfigRecibo::BalNome() const {
    const QString s = value(QStringLiteral("balNome"));
    // The default is applied on reading only; the list itself stays without the line.
    return s.isEmpty() ? QStringLiteral("Nenhum") : s;
}

void TqzConfigRecibo::SetBalNome(const QString &aValor) {
    setValue(QStringLiteral("balNome"), aValor);
}

// The mixed case of the scale keys makes no difference, since names compare without case.
int TqzConfigRecibo::BalModelo() const {
    return lerInt(QStringLiteral("BalModelo"), 0);
}

void TqzConfigRecibo::SetBalModelo(int aValor) {
    gravaInt(QStringLiteral("BalModelo"), aValor);
}

QString TqzConfigRecibo::BalPorta() const {
    const QString s = value(QStringLiteral("balporta"));
    return s.isEmpty() ? QStringLiteral("COM1") : s;
}

void TqzConfigRecibo::SetBalPorta(const QString &aValor) {
    setValue(QStringLiteral("balporta"), aValor);
}

int TqzConfigRecibo::BalBaud() const {
    return lerInt(QStringLiteral("balbaud"), 9600);
}

void TqzConfigRecibo::SetBalBaud(int aValor) {
    gravaInt(QStringLiteral("balbaud"), aValor);
}

int TqzConfigRecibo::BalDataBits() const {
    return lerInt(QStringLiteral("BalDataBits"), 8);
}

void TqzConfigRecibo::SetBalDataBits(int aValor) {
    gravaInt(QStringLiteral("BalDataBits"), aValor);
}

int TqzConfigRecibo::BalParity() const {
    return lerInt(QStringLiteral("BalParity"), 0);
}

void TqzConfigRecibo::SetBalParity(int aValor) {
    gravaInt(QStringLiteral("BalParity"), aValor);
}

int TqzConfigRecibo::BalStop() const {
    return lerInt(QStringLiteral("BalStop"), 0);
}

void TqzConfigRecibo::SetBalStop(int aValor) {
    gravaInt(QStringLiteral("BalStop"), aValor);
}

int TqzConfigRecibo::BalHandShake() const {
    return lerInt(QStringLiteral("BalHandShake"), 0);
}

void TqzConfigRecibo::SetBalHandShake(int aValor) {
    gravaInt(QStringLiteral("BalHandShake"), aValor);
}

int TqzConfigRecibo::BalCasaDecimal() const {
    return lerInt(QStringLiteral("balCasaDecimal"), 2);
}

void TqzConfigRecibo::SetBalCasaDecimal(int aValor) {
    gravaInt(QStringLiteral("balCasaDecimal"), aValor);
}

// --- operations ---

bool TqzConfigRecibo::MigraChavesAntigas() {
    bool mudou = false;
    for (const auto &[antiga, nova] :
         {std::pair{ChaveLarguraAntiga, ChaveLargura}, std::pair{ChaveSaltoAntiga, ChaveSalto}}) {
        const int i = indexOfName(antiga);
        if (i < 0) continue;
        // Taken before removeAt, after which index i no longer points at this line.
        const QString v = valueFromIndex(i);
        removeAt(i);
        // A value already under the new key wins, and the older line goes either way. With
        // largura=48 alone the result is largurabobina=48; with largurabobina=40 beside it, 40
        // stays.
        if (indexOfName(nova) < 0) setValue(nova, v);
        // Removing a line counts as a change even when its value was dropped, so that Load saves
        // the shorter list.
        mudou = true;
    }
    return mudou;
}

// Builds the first list from the store-wide settings. RecImprimir splits into two switches: 0
// gives neither, 1 gives printing, 2 gives printing without asking.
void TqzConfigRecibo::ConverteConfigAntiga() {
    const TqzConfig &cfg = ConfigGlobal();
    SetImprimir(TipoDocRecibo::Venda, cfg.RecImprimir != 0);
    SetImpAuto(TipoDocRecibo::Venda, cfg.RecImprimir == 2);
    SetImpressora(TipoDocRecibo::Venda, cfg.RecTipoImpressora);
    SetPortaSerial(std::uint8_t(lerIntRecibo(cfg.RecPorta, 1)));
    SetLarguraBobina(cfg.RecLargura);
    SetSaltoFimRecibo(cfg.RecSalto);
    SetBobina(TipoDocRecibo::Venda, cfg.RecMatricial);
    // ImpSerial reads back the printer set above, so SetImpressora must run before this line; a
    // serial printer forces text only.
    SetSomenteTexto(cfg.RecPrinterGeneric() || ImpSerial(TipoDocRecibo::Venda));
    SetCortarPapel(cfg.RecCortaFolha);
}

void TqzConfigRecibo::Load() {
    qz::db::Table &t = tabelaTerminal();
    // A missing row and an empty field are treated alike, as a first run. A closed database throws
    // before this, with the list untouched.
    const QString opcoes = localizaTerminal(t) ? t.field(QStringLiteral("Opcoes")).asString() : QString();
    if (!opcoes.isEmpty()) {
        setText(opcoes);
        // An ordinary start writes nothing; only a list that was changed by the move is stored.
        if (MigraChavesAntigas()) Save();
        return;
    }
    // Drops whatever the list held before, since ConverteConfigAntiga sets only some of the keys.
    clear();
    const QString antigo = CaminhoPrograma(QStringLiteral("custom/rec.ini"));
    if (QFile::exists(antigo)) {
        loadFromFile(antigo);
        // The result is ignored because the Save below runs in either case.
        MigraChavesAntigas();
    } else {
        ConverteConfigAntiga();
    }
    // Once this succeeds the field is no longer empty, so the next Load takes the first branch and
    // leaves the older sources alone.
    Save();
}

bool TqzConfigRecibo::Save() {
    // Done before text() is taken, so the stored field has at least one line; Load would read an
    // empty field as a first run.
    if (value(QStringLiteral("directprintformat")).isEmpty()) SetDirectPrintFormat(QStringLiteral("TEXT"));
    // Declared outside the try so that the handler can tell whether the table was reached.
    qz::db::Table *t = nullptr;
    try {
        t = &tabelaTerminal();
        // edit works on the current row, so the cursor must first stand on this terminal's own.
        if (!localizaTerminal(*t))
            throw std::runtime_error("Este terminal não está registrado na tabela Terminal.");
        t->edit();
        t->field(QStringLiteral("Opcoes")).setString(text());
        t->post();
        return true;
    } catch (const std::exception &e) {
        // A failure after edit leaves the row open; cancelling keeps the shared table from staying
        // in the middle of a change.
        if (t && (t->state() == qz::db::Table::State::Edit || t->state() == qz::db::Table::State::Insert)) {
            // An error from cancel is swallowed, so the first failure is the one logged and the
            // caller still gets false.
            try {
                t->cancel();
            } catch (const std::exception &) {
            }
        }
        LogDebug(QStringLiteral("TqzConfigRecibo.Save - Exception: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TqzConfigRecibo::ImportarModelos() {
    if (!value(QStringLiteral("importoumodelos")).isEmpty()) return;
    // The receipt and quote modules import nothing of their own in this version: the labels do.
    if (TDados *d = TDados::Dados()) d->ImportarModelosEtq();
    // Set after the import, so an exception there leaves the mark out and the next call tries
    // again.
    setValue(QStringLiteral("importoumodelos"), QStringLiteral("1"));
    Save();
}

bool TqzConfigRecibo::DocOk(std::uint8_t aTipo) {
    LogDebug(QStringLiteral("TqzConfigRecibo.DocOk(aTipo: %1)").arg(aTipo));
    const QString uid = Modelo(aTipo);
    TDados *d = TDados::Dados();
    // The look-up comes last because it needs an open database and moves the Doc cursor.
    return !uid.isEmpty() && d && d->DBAberto() && d->FindDoc(uid);
}

bool TqzConfigRecibo::DocEmailOrcOk() {
    const QString uid = ModeloEmailOrc();
    TDados *d = TDados::Dados();
    return !uid.isEmpty() && d && d->DBAberto() && d->FindDoc(uid);
}

bool TqzConfigRecibo::ImpressoraOk(std::uint8_t aTipo) const {
    const QString nome = Impressora(aTipo);
    // An empty name is not a choice here, although TdmComp::ImpressoraPronta would take the
    // computer's default printer for it.
    return !nome.isEmpty() && !qz::device::findPrinter(nome).isEmpty();
}

bool TqzConfigRecibo::IsSomenteTexto() const {
    // Looks at type 0's printer whatever is being printed, and the match is case-sensitive.
    return SomenteTexto() || Impressora(TipoDocRecibo::Venda).contains(QStringLiteral("Generic"));
}

// Each piece between commas is either # and a decimal byte value or plain text encoded as
// Windows-1252: "#27,p" gives the bytes 27 and 112. A literal comma has to be written as #44.
QByteArray TqzConfigRecibo::StrAbreGaveta() {
    QByteArray res;
    for (const QString &peca : CmdAbreGaveta().split(u',')) {
        const QString p = peca.trimmed();
        // A doubled or trailing comma adds no byte.
        if (p.isEmpty()) continue;
        if (p.startsWith(u'#'))
            res.append(char(std::uint8_t(lerIntRecibo(p.mid(1), 0) & 0xFF)));
        else
            res.append(qz::Win1252::encode(p));
    }
    return res;
}

// Created empty on the first call, so Load must run before the options mean anything. All callers
// share it, and a setter called in one place is seen at once in the others.
TqzConfigRecibo &gRecibo() {
    static TqzConfigRecibo recibo;
    return recibo;
}
