/*
 * Turns the billing block of a purchase's NF-e XML into payables. LeCobrancaNFe only parses: it
 * reads the whole text into memory and throws on the first invalid duplicate. ImportaDuplicatas
 * calls it before opening the CP table, asks the user, and then writes one row per duplicate under
 * a single transaction. One bad duplicate therefore means that none is filed.
 */
#include "sales/ImportaDuplicatas.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include "objects/qzErros.h"
#include "objects/qzMovEst.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/MessageBoxes.h"

namespace {

// An NF-e is a few hundred kilobytes at most; anything far larger is not one.
constexpr qsizetype MaxXmlNFe = 10 * 1024 * 1024;
// The NF-e layout allows at most 120 duplicates.
constexpr int MaxDuplicatas = 120;

// The pattern fixes the shape and QDate then checks the calendar: 2024-02-30 matches the pattern
// but still yields an invalid date, which the caller tests for.
QDate dataNFe(const QString &texto) {
    static const QRegularExpression formato(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!formato.match(texto).hasMatch()) return {};
    return QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
}

// Takes up to 13 digits and at most two decimals after a point. "1234.5" is accepted; "1234,50",
// "-10.00" and "1234.567" give no value.
std::optional<qz::Currency> valorNFe(const QString &texto) {
    static const QRegularExpression formato(QStringLiteral("^\\d{1,13}(\\.\\d{1,2})?$"));
    if (!formato.match(texto).hasMatch()) return std::nullopt;
    return qz::Currency::tryFromString(texto);
}

} // namespace

// A forward-only read driven by flags: emCobr, emFat and emDup tell which block the reader is in,
// so an nDup or dVenc elsewhere in the note is ignored. A duplicate is checked and added when its
// dup element closes.
TCobrancaNFe LeCobrancaNFe(const QString &aXML) {
    if (aXML.size() > MaxXmlNFe) throw EVeltrin(QStringLiteral("O XML da nota é grande demais para ser lido."));
    TCobrancaNFe r;
    // An XML declaration must be the very first thing in the text, so leading blanks would make
    // the reader fail.
    QXmlStreamReader xml(aXML.trimmed());
    // Only the first cobr block of the note counts; inside it, the last fat and every dup.
    bool emCobr = false, cobrLida = false;
    QString elemento;
    TDuplicataNFe dup;
    // The raw texts are kept until the block closes so that the error messages can quote what the
    // XML held.
    QString vencTexto, valorTexto;
    bool emDup = false, emFat = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView nome = xml.name();
            if (!emCobr) {
                if (nome == u"cobr" && !cobrLida) emCobr = true;
                continue;
            }
            if (nome == u"fat") emFat = true;
            else if (nome == u"dup") {
                emDup = true;
                // Clears the previous duplicate's data; otherwise a dup lacking a field would
                // inherit it from the one before.
                dup = {};
                vencTexto.clear();
                valorTexto.clear();
            } else if ((emFat && nome == u"nFat") || (emDup && (nome == u"nDup" || nome == u"dVenc" || nome == u"vDup"))) {
                // readElementText consumes the closing tag as well, so these fields never reach
                // the end-element branch below.
                const QString texto = xml.readElementText().trimmed();
                if (nome == u"nFat") r.nFat = texto;
                else if (nome == u"nDup") dup.nDup = texto;
                else if (nome == u"dVenc") vencTexto = texto;
                else valorTexto = texto;
            }
        } else if (xml.isEndElement() && emCobr) {
            const QStringView nome = xml.name();
            if (nome == u"fat") emFat = false;
            else if (nome == u"dup") {
                emDup = false;
                // An unnumbered duplicate is skipped without a message, before its date and value
                // are checked.
                if (dup.nDup.isEmpty()) continue;
                dup.dVenc = dataNFe(vencTexto);
                // A missing dVenc fails here too, since an empty text gives an invalid date.
                if (!dup.dVenc.isValid())
                    throw EVeltrin(QStringLiteral("A duplicata %1 do XML tem um vencimento inválido: \"%2\".")
                                       .arg(dup.nDup, vencTexto));
                const auto valor = valorNFe(valorTexto);
                if (!valor)
                    throw EVeltrin(QStringLiteral("A duplicata %1 do XML tem um valor inválido: \"%2\".")
                                       .arg(dup.nDup, valorTexto));
                dup.vDup = *valor;
                // Tested before appending, so the 120th duplicate is accepted and the 121st
                // throws.
                if (r.dup.size() >= MaxDuplicatas)
                    throw EVeltrin(QStringLiteral("O XML da nota tem mais duplicatas do que uma NF-e permite."));
                r.dup.append(dup);
            } else if (nome == u"cobr") {
                emCobr = false;
                cobrLida = true;
            }
        }
    }
    // A reader error also ends the loop, so it must be tested here. Malformed XML after the cobr
    // block still discards the duplicates already read.
    if (xml.hasError())
        throw EVeltrin(QStringLiteral("O XML da nota não pôde ser lido: %1 (linha %2).")
                           .arg(xml.errorString())
                           .arg(xml.lineNumber()));
    return r;
}

// Returns 0 alike for unreadable XML, a note without duplicates and a user who declines. Only
// EVeltrin is caught around the parsing; database errors go on to the caller.
int ImportaDuplicatas(qz::db::Database &aDb, const TqzMovEst &aME) {
    TCobrancaNFe cobr;
    try {
        cobr = LeCobrancaNFe(aME.XMLCompra());
    } catch (const EVeltrin &e) {
        MsgInfo(QString::fromUtf8(e.what()) + QStringLiteral(" Nenhuma duplicata foi lançada."));
        return 0;
    }
    if (cobr.dup.isEmpty()) return 0;
    if (!SimNao(QStringLiteral("Para esta nota de entrada foram encontradas duplicatas, deseja importar estas "
                               "duplicatas para o Contas e Pagar?")))
        return 0;
    qz::db::Table cp(aDb, QStringLiteral("CP"), QStringLiteral("IID"));
    cp.open();
    // One transaction spans all the rows, and commit is reached only after the last one is posted.
    qz::db::TransactionGuard guarda(aDb, {QStringLiteral("CP")});
    guarda.watch(cp);
    const qz::DateTime agora = qz::DateTime::now();
    // The fixed text takes 37 of the 100 characters, leaving 63 for Extra.
    const QString obs = (QStringLiteral("Duplicata lançada por NF de Compra - ") + aME.Extra()).left(100);
    int n = 0;
    for (const TDuplicataNFe &d : cobr.dup) {
        cp.append();
        cp.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        // Invoice 1234 with duplicate 001 gives "1234-001"; a note without nFat gives "-001".
        cp.field(QStringLiteral("NumDoc")).setString((cobr.nFat + u'-' + d.nDup).left(50));
        cp.field(QStringLiteral("Vencimento")).setDateTime(qz::DateTime::fromDate(d.dVenc));
        cp.field(QStringLiteral("Valor")).setCurrency(d.vDup);
        cp.field(QStringLiteral("TipoDoc")).setInt(2);
        cp.field(QStringLiteral("Cedente")).setString(aME.NomeCliente().left(50));
        if (aME.Cliente() > 0) cp.field(QStringLiteral("Fornecedor")).setInt64(aME.Cliente());
        // The instalment number is the position in the list, not nDup. After the loop n is also
        // the number of rows written.
        cp.field(QStringLiteral("Descr")).setString(QStringLiteral("Parcela %1").arg(++n));
        cp.field(QStringLiteral("Scan")).setDateTime(agora);
        cp.field(QStringLiteral("OBS")).setString(obs);
        cp.field(QStringLiteral("Tran")).setString(aME.UID());
        cp.post();
    }
    guarda.commit();
    return n;
}
