/*
 * Carries a stock movement with its items to and from a JSON document. Going out, CopyFromME takes
 * the values from a TqzMovEst and ObjetoToJson writes them. Coming in takes two independent calls
 * on the same bytes: JsonToObjeto fills the document's own fields and JsonListObjeto appends the
 * items. Both directions run off the same two member tables, MembrosDoc and MembrosItem, so a
 * field added to a table is written and read alike. Bad input is reported by throwing
 * EConvertError.
 */
#include "objects/qzTransfLojas.h"

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "base/EConvertError.h"
#include "objects/JsonObject.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/core/CodePage.h"

namespace {

// One member of a document object: its key and how its field is written and read.
template <typename T> struct TMembroJson {
    QString chave;
    std::function<QJsonValue(const T &)> grava;
    // Empty for a member that is written but not read back; test it before calling.
    std::function<void(T &, const QJsonValue &)> le;
};

// Lets a text field accept a number or a boolean too. Null gives an empty string, while an array
// or an object throws.
QString TextoJson(const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        // JSON numbers are doubles.
        return QString::number(v.toDouble(), 'g', 17);
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return QString();
    default:
        throw EConvertError(QStringLiteral("Valor JSON não é um texto"));
    }
}

// Never returns, which is why the readers below can end with a call to it instead of a return
// value. The argument tipo brings its own article, as in "um número válido".
[[noreturn]] void Falha(const QString &chave, const QJsonValue &v, const char *tipo) {
    QString texto = v.toString();
    if (!v.isString()) {
        // The value's own JSON text, out of the one-element array that QJsonDocument needs.
        const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        // For the value true the array text is "[true]"; dropping the first and last characters
        // leaves "true".
        texto = QString::fromUtf8(a.mid(1, a.size() - 2));
    }
    // The three-argument form of arg replaces all markers in one pass, so a "%2" inside the
    // offending text is not taken for a marker.
    throw EConvertError(QStringLiteral("\"%1\" não é %2 para %3").arg(texto, QString::fromUtf8(tipo), chave));
}

double NumeroJson(const QString &chave, const QJsonValue &v) {
    // JSON numbers are doubles.
    if (v.isDouble()) return v.toDouble();
    // Numbers in quotes are accepted with a decimal point whatever the system locale: " 1.5 "
    // reads as 1.5, but "1,5" fails.
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d)) return d;
    }
    Falha(chave, v, "um número válido");
}

// Reads a whole number into the field's own integer type. For an 8-bit unsigned field 255 passes,
// while 256 and -1 end in Falha instead of wrapping round.
template <typename I> I InteiroJson(const QString &chave, const QJsonValue &v) {
    double d = 0;
    bool ok = false;
    if (v.isDouble()) {
        // JSON numbers are doubles.
        d = v.toDouble();
        // A number must have no fraction: 3.0 is taken as 3, and 3.5 is refused rather than
        // rounded.
        ok = std::isfinite(d) && std::floor(d) == d;
    } else if (v.isString()) {
        // Text must be plain digits with an optional sign, so "3.0" in quotes fails although the
        // bare number 3.0 passes.
        qint64 n = v.toString().trimmed().toLongLong(&ok);
        d = double(n);
    }
    // The range is tested before the cast below, because converting a double that does not fit the
    // integer type is undefined behaviour.
    if (!ok || d < double(std::numeric_limits<I>::min()) || d > double(std::numeric_limits<I>::max()))
        Falha(chave, v, "um inteiro válido");
    return I(d);
}

// Takes true and false, bare or quoted in any letter case, such as " TRUE ". The numbers 1 and 0
// are refused.
bool BooleanoJson(const QString &chave, const QJsonValue &v) {
    if (v.isBool()) return v.toBool();
    if (v.isString()) {
        const QString t = v.toString().trimmed().toLower();
        if (t == QStringLiteral("true")) return true;
        if (t == QStringLiteral("false")) return false;
    }
    Falha(chave, v, "um booleano válido");
}

// Date-times are written as UTC text with milliseconds and read back without any zone conversion: the
// clock time as written.
QString DataJson(qz::DateTime d) {
    // The "Z" is appended as a plain character: a field holding 14:07:09.250 is written as
    // "T14:07:09.250Z" with no shift of the hour.
    return d.date().toString(QStringLiteral("yyyy-MM-dd")) + u'T' +
           d.time().toString(QStringLiteral("HH:mm:ss.zzz")) + u'Z';
}

qz::DateTime DataDeJson(const QString &chave, const QJsonValue &v) {
    // JSON numbers are doubles; a date is a day count.
    if (v.isDouble()) return qz::DateTime(v.toDouble());
    if (v.isString()) {
        QDateTime dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
        // Second attempt, for text that the format with milliseconds does not accept.
        if (!dt.isValid()) dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
        // Only the parsed date and time parts are kept and the zone is dropped, so "14:07Z" comes
        // back as 14:07 on any machine. Converting to local time here would break the round trip
        // with DataJson.
        if (dt.isValid()) return qz::DateTime::fromParts(dt.date(), dt.time());
    }
    Falha(chave, v, "uma data válida");
}

// Builds the table entry for one field, choosing the writer and reader from the field's type at
// compile time. The lambdas outlive this call inside the static tables, so they capture the member
// pointer and the key by value. A type that no branch handles stops the build at the
// static_assert.
template <typename T, typename V> TMembroJson<T> Membro(const char *chave, V T::*campo) {
    TMembroJson<T> m;
    m.chave = QString::fromLatin1(chave);
    const QString k = m.chave;
    if constexpr (std::is_same_v<V, QString>) {
        m.grava = [campo](const T &o) { return QJsonValue(o.*campo); };
        m.le = [campo](T &o, const QJsonValue &v) { o.*campo = TextoJson(v); };
    } else if constexpr (std::is_same_v<V, bool>) {
        m.grava = [campo](const T &o) { return QJsonValue(o.*campo); };
        m.le = [campo, k](T &o, const QJsonValue &v) { o.*campo = BooleanoJson(k, v); };
    } else if constexpr (std::is_same_v<V, double>) {
        m.grava = [campo](const T &o) { return QJsonValue(o.*campo); };
        m.le = [campo, k](T &o, const QJsonValue &v) { o.*campo = NumeroJson(k, v); };
    } else if constexpr (std::is_same_v<V, qz::Currency>) {
        // A JSON number is a double: money goes out as its nearest one and comes back by its shortest text.
        m.grava = [campo](const T &o) { return QJsonValue((o.*campo).toDouble()); };
        // NumeroJson checks that the value is a number. A number that Currency refuses is then
        // turned into the same kind of error, so the caller gets one exception type and a message
        // with the key.
        m.le = [campo, k](T &o, const QJsonValue &v) {
            try {
                o.*campo = qz::Currency::fromDouble(NumeroJson(k, v));
            } catch (const qz::CurrencyError &) {
                Falha(k, v, "um valor monetário válido");
            }
        };
    } else if constexpr (std::is_same_v<V, qz::DateTime>) {
        m.grava = [campo](const T &o) { return QJsonValue(DataJson(o.*campo)); };
        m.le = [campo, k](T &o, const QJsonValue &v) { o.*campo = DataDeJson(k, v); };
    } else {
        static_assert(std::is_integral_v<V>);
        // QJsonValue has no constructors for unsigned types. Widening to qint64 selects one
        // overload and keeps the whole 32-bit unsigned range.
        m.grava = [campo](const T &o) { return QJsonValue(qint64(o.*campo)); };
        m.le = [campo, k](T &o, const QJsonValue &v) { o.*campo = InteiroJson<V>(k, v); };
    }
    return m;
}

// An 8-bit field that the item reader leaves as it is.
template <typename T> TMembroJson<T> SoEscrita(TMembroJson<T> m) {
    // LeMembros still counts the key as found, but does not touch the field.
    m.le = nullptr;
    return m;
}

using TItem = TqzItemTransfLoja;
using TDoc = TqzTransfLojas;

const std::vector<TMembroJson<TItem>> &MembrosItem() {
    // Built on the first call and shared afterwards. The keys are the field names unchanged and
    // are matched with exact letter case, so renaming one breaks the reading of files already
    // written.
    static const std::vector<TMembroJson<TItem>> m = {
        Membro("imID", &TItem::imID),
        Membro("imUID", &TItem::imUID),
        Membro("imID_Ref", &TItem::imID_Ref),
        Membro("imTran", &TItem::imTran),
        Membro("imProduto", &TItem::imProduto),
        Membro("imProdutoDescr", &TItem::imProdutoDescr),
        Membro("imQuant", &TItem::imQuant),
        Membro("imFracao", &TItem::imFracao),
        Membro("imPromo", &TItem::imPromo),
        Membro("imPodeAlterarPreco", &TItem::imPodeAlterarPreco),
        Membro("imUnitario", &TItem::imUnitario),
        Membro("imTotalSemDesc", &TItem::imTotalSemDesc),
        Membro("imCustoU", &TItem::imCustoU),
        Membro("imItem", &TItem::imItem),
        Membro("imDescRat", &TItem::imDescRat),
        Membro("imDescItem", &TItem::imDescItem),
        Membro("imDescPerc", &TItem::imDescPerc),
        Membro("imDescPorPerc", &TItem::imDescPorPerc),
        Membro("imOutDesp", &TItem::imOutDesp),
        Membro("imPago", &TItem::imPago),
        Membro("imCancelado", &TItem::imCancelado),
        Membro("imEstoqueAnt", &TItem::imEstoqueAnt),
        Membro("imCliente", &TItem::imCliente),
        Membro("imSessao", &TItem::imSessao),
        Membro("imCaixa", &TItem::imCaixa),
        Membro("imCategoria", &TItem::imCategoria),
        Membro("imNaoControlaEstoque", &TItem::imNaoControlaEstoque),
        Membro("imITran", &TItem::imITran),
        Membro("imPermSemEstoque", &TItem::imPermSemEstoque),
        Membro("imFidResgate", &TItem::imFidResgate),
        Membro("imFidPontos", &TItem::imFidPontos),
        Membro("imTax_id", &TItem::imTax_id),
        Membro("imTax_incluir", &TItem::imTax_incluir),
        Membro("imTax_incluido", &TItem::imTax_incluido),
        Membro("imDebDev", &TItem::imDebDev),
        Membro("imDadosFiscais", &TItem::imDadosFiscais),
        Membro("imxPed", &TItem::imxPed),
        Membro("imiItemPed", &TItem::imiItemPed),
        Membro("imComboPai", &TItem::imComboPai),
        Membro("imComboFilho", &TItem::imComboFilho),
        Membro("imUID_ComboPai", &TItem::imUID_ComboPai),
        Membro("imQuantAntPai", &TItem::imQuantAntPai),
        Membro("imNaoAtualizaCusto", &TItem::imNaoAtualizaCusto),
        Membro("imObs", &TItem::imObs),
        Membro("imComissao", &TItem::imComissao),
        Membro("imComissaoPerc", &TItem::imComissaoPerc),
        Membro("imComissaoLucro", &TItem::imComissaoLucro),
        Membro("imUnid", &TItem::imUnid),
        SoEscrita(Membro("imTipoTran", &TItem::imTipoTran)),
    };
    return m;
}

const std::vector<TMembroJson<TDoc>> &MembrosDoc() {
    // Here the key is the field name without its leading F and with the next letter in lower case,
    // hence "iD", "uID" and "xMLCompra". The items are not in this table: ObjetoToJson appends
    // them and JsonListObjeto reads them.
    static const std::vector<TMembroJson<TDoc>> m = {
        Membro("iD", &TDoc::FID),
        Membro("uID", &TDoc::FUID),
        Membro("dataHora", &TDoc::FDataHora),
        Membro("cliente", &TDoc::FCliente),
        Membro("tipo", &TDoc::FTipo),
        Membro("func", &TDoc::FFunc),
        Membro("vendedor", &TDoc::FVendedor),
        Membro("recebidoPor", &TDoc::FRecebidoPor),
        Membro("totalBruto", &TDoc::FTotalBruto),
        Membro("descItens", &TDoc::FDescItens),
        Membro("descRat", &TDoc::FDescRat),
        Membro("descTot", &TDoc::FDescTot),
        Membro("descPerc", &TDoc::FDescPerc),
        Membro("descPorPerc", &TDoc::FDescPorPerc),
        Membro("pago", &TDoc::FPago),
        Membro("obs", &TDoc::FObs),
        Membro("extra", &TDoc::FExtra),
        Membro("cancelado", &TDoc::FCancelado),
        Membro("canceladoPor", &TDoc::FCanceladoPor),
        Membro("canceladoEm", &TDoc::FCanceladoEm),
        Membro("dataNF", &TDoc::FDataNF),
        Membro("caixa", &TDoc::FCaixa),
        Membro("caixaPag", &TDoc::FCaixaPag),
        Membro("maq", &TDoc::FMaq),
        Membro("nomeCliente", &TDoc::FNomeCliente),
        Membro("sessao", &TDoc::FSessao),
        Membro("descr", &TDoc::FDescr),
        Membro("operacao", &TDoc::FOperacao),
        Membro("recibo", &TDoc::FRecibo),
        Membro("fidResgate", &TDoc::FFidResgate),
        Membro("pagPend", &TDoc::FPagPend),
        Membro("pagFunc", &TDoc::FPagFunc),
        Membro("opDevValor", &TDoc::FOpDevValor),
        Membro("uID_Ref", &TDoc::FUID_Ref),
        Membro("tipoNFE", &TDoc::FTipoNFE),
        Membro("statusNFE", &TDoc::FStatusNFE),
        Membro("entregar", &TDoc::FEntregar),
        Membro("end_entrega", &TDoc::FEnd_entrega),
        Membro("transpEnt", &TDoc::FTranspEnt),
        Membro("frete", &TDoc::FFrete),
        Membro("outDesp", &TDoc::FOutDesp),
        Membro("transpPesoL", &TDoc::FTranspPesoL),
        Membro("transpPesoB", &TDoc::FTranspPesoB),
        Membro("transpEsp", &TDoc::FTranspEsp),
        Membro("transpMarca", &TDoc::FTranspMarca),
        Membro("qelVersion", &TDoc::FQelVersion),
        Membro("transpVol", &TDoc::FTranspVol),
        Membro("transpPesoVol", &TDoc::FTranspPesoVol),
        Membro("xMLCompra", &TDoc::FXMLCompra),
        Membro("comboPai", &TDoc::FComboPai),
        Membro("comboFilho", &TDoc::FComboFilho),
        Membro("uD_ComboPai", &TDoc::FUD_ComboPai),
        Membro("naoAtualizaCusto", &TDoc::FNaoAtualizaCusto),
        Membro("destCNPJ", &TDoc::FDestCNPJ),
        Membro("emitCNPJ", &TDoc::FEmitCNPJ),
        Membro("destNome", &TDoc::FDestNome),
    };
    return m;
}

// Writes every member of the table, including zero, false and empty values, so a reader finds each
// key present.
template <typename T> qz::JsonObject Objeto(const T &o, const std::vector<TMembroJson<T>> &membros) {
    qz::JsonObject j;
    for (const auto &m : membros)
        j.insert(m.chave, m.grava(o));
    return j;
}

// Sets each field whose key the object has; true when some member named a field.
template <typename T> bool LeMembros(T &o, const QJsonObject &j, const std::vector<TMembroJson<T>> &membros) {
    bool algum = false;
    for (const auto &m : membros) {
        const auto it = j.constFind(m.chave);
        // A missing key leaves the field with the value it had, and keys outside the table are
        // ignored. Neither is an error.
        if (it == j.constEnd()) continue;
        // Set before the test for a reader, so an item holding just "imTipoTran" still counts as
        // an item.
        algum = true;
        if (m.le) m.le(o, *it);
    }
    return algum;
}

// The engine writes the file in the ANSI code page; a file saved by another tool as UTF-8 says so by its
// byte-order mark.
QJsonObject DocumentoObjeto(const QByteArray &Arquivo) {
    static const QByteArray bomUtf8("\xEF\xBB\xBF");
    // fromJson expects UTF-8, so text in the code page is decoded and encoded again, while marked
    // text only loses its three leading bytes.
    const QByteArray json =
        Arquivo.startsWith(bomUtf8) ? Arquivo.mid(bomUtf8.size()) : qz::Win1252::decode(Arquivo).toUtf8();
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &erro);
    // Empty input, a syntax error and a top-level array all end here.
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw EConvertError(QStringLiteral("The input value is not a valid Object"));
    return doc.object();
}

// Looks for nome first and falls back to outroNome; if both are there, nome wins. A key holding
// null counts as present and is returned, leaving the type check to the caller.
QJsonValue Exige(const QJsonObject &o, const QString &nome, const QString &outroNome) {
    if (o.contains(nome)) return o.value(nome);
    if (o.contains(outroNome)) return o.value(outroNome);
    throw EConvertError(QStringLiteral("Value '%1' not found").arg(nome));
}

const QString NuloGuid = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

} // namespace

void TqzItemTransfLoja::CopyFroItemME(const TqzItemMovEst &I) {
    imID = I.imID;
    // GUIDs are held as text on this side, here and in imUID_ComboPai.
    imUID = I.imUID.toString();
    imID_Ref = I.imID_Ref;
    imTran = I.imTran;
    imProduto = I.imProduto;
    imProdutoDescr = I.imProdutoDescr;
    imQuant = I.imQuant;
    imFracao = I.imFracao;
    imPromo = I.imPromo;
    imPodeAlterarPreco = I.imPodeAlterarPreco;
    imUnitario = I.imUnitario;
    imTotalSemDesc = I.imTotalSemDesc;
    imCustoU = I.imCustoU;
    imItem = I.imItem;
    imDescRat = I.imDescRat;
    imDescItem = I.imDescItem;
    imDescPerc = I.imDescPerc;
    imDescPorPerc = I.imDescPorPerc;
    imOutDesp = I.imOutDesp;
    imPago = I.imPago;
    imCancelado = I.imCancelado;
    imEstoqueAnt = I.imEstoqueAnt;
    imCliente = I.imCliente;
    imSessao = I.imSessao;
    imCaixa = I.imCaixa;
    imCategoria = I.imCategoria;
    imITran = I.imITran;
    imPermSemEstoque = I.imPermSemEstoque;
    imFidResgate = I.imFidResgate;
    imFidPontos = I.imFidPontos;
    imTax_id = I.imTax_id;
    imTax_incluir = I.imTax_incluir;
    imTax_incluido = I.imTax_incluido;
    imDebDev = I.imDebDev;
    imDadosFiscais = I.imDadosFiscais;
    imxPed = I.imxPed;
    imiItemPed = I.imiItemPed;
    imComboPai = I.imComboPai;
    imComboFilho = I.imComboFilho;
    imUID_ComboPai = I.imUID_ComboPai.toString();
    imQuantAntPai = I.imQuantAntPai;
    imNaoAtualizaCusto = I.imNaoAtualizaCusto;
    imObs = I.imObs;
    imComissao = I.imComissao;
    imComissaoPerc = I.imComissaoPerc;
    imComissaoLucro = I.imComissaoLucro;
    imUnid = I.imUnid;
    imTipoTran = I.imTipoTran;
}

bool TqzItemTransfLoja::JsonObjeto(const QJsonValue &Valor) {
    // False makes JsonListObjeto leave the entry out. An object with no known key gives false too,
    // whereas a value that does not convert throws and may leave this item partly filled.
    if (!Valor.isObject()) return false;
    return LeMembros(*this, Valor.toObject(), MembrosItem());
}

QByteArray TqzItemTransfLoja::ObjetoToJson() const {
    return Objeto(*this, MembrosItem()).toJson();
}

void TqzTransfLojas::CopyFromME(const TqzMovEst &ME) {
    // Items of an earlier copy or reading are dropped first; otherwise they would mix with those
    // of ME.
    FItens.clear();
    FID = ME.ID();
    FUID = ME.NativeUID().toString();
    FDataHora = ME.DataHora();
    FCliente = ME.Cliente();
    FTipo = ME.Tipo();
    FFunc = ME.Func();
    FVendedor = ME.Vendedor();
    FRecebidoPor = ME.RecebidoPor();
    FTotalBruto = ME.TotalBruto();
    FDescItens = ME.DescItens();
    FDescRat = ME.DescRat();
    FDescPerc = ME.DescPerc();
    FDescPorPerc = ME.DescPorPerc();
    FPago = ME.Pago();
    FObs = ME.Obs();
    FExtra = ME.Extra();
    FCancelado = ME.Cancelado();
    FCanceladoPor = ME.CanceladoPor();
    FCanceladoEm = ME.CanceladoEm();
    FCaixa = ME.Caixa();
    FCaixaPag = ME.CaixaPag();
    FMaq = ME.Maq();
    FNomeCliente = ME.NomeCliente();
    FSessao = ME.Sessao();
    FDescr = ME.Descr();
    FOperacao = ME.Operacao();
    FRecibo = ME.Recibo();
    FFidResgate = ME.FidResgate();
    FPagPend = ME.PagPend();
    FPagFunc = ME.PagFunc();
    FOpDevValor = ME.OpDevValor();
    // Passed through TextoGuid and back to text, so that it goes out in the form toString gives,
    // like the other GUIDs here.
    FUID_Ref = TqzMovEst::TextoGuid(ME.UID_Ref()).toString();
    FTipoNFE = ME.TipoNFE();
    FStatusNFE = ME.StatusNFE();
    FEntregar = ME.Entregar();
    FEnd_entrega = ME.Native_End_Entrega().toString();
    FTranspEnt = ME.TranspEnt();
    FFrete = ME.Frete();
    FOutDesp = ME.OutDesp();
    FTranspPesoL = ME.TranspPesoL();
    FTranspPesoB = ME.TranspPesoB();
    FTranspEsp = ME.TranspEsp();
    FTranspMarca = ME.TranspMarca();
    FQelVersion = ME.QelVersion();
    FTranspVol = ME.TranspVol();
    FTranspPesoVol = ME.TranspPesoVol();
    FXMLCompra = ME.XMLCompra();
    // Not taken from ME: a document copied from a movement carries the null GUID text here.
    FUD_ComboPai = NuloGuid;
    // Makes a new item for each of ME's, in the same order. The list owns the new ones, and ME's
    // are only read.
    for (int i = 0; i < ME.Itens().Count(); ++i) {
        auto item = std::make_unique<TqzItemTransfLoja>();
        item->CopyFroItemME(*ME.Itens().GetItem(i));
        FItens.push_back(std::move(item));
    }
}

QByteArray TqzTransfLojas::ObjetoToJson() const {
    QByteArray texto = Objeto(*this, MembrosDoc()).toJson();
    // Takes off the closing brace so that the items can be added as one more member: {"iD":5}
    // becomes {"iD":5 and then {"iD":5,"itens":{"items":[. This needs the text to end exactly in
    // that brace, and the leading comma needs at least one member before it.
    texto.chop(1);
    texto += ",\"itens\":{\"items\":[";
    for (std::size_t i = 0; i < FItens.size(); ++i) {
        if (i) texto += ',';
        texto += FItens[i]->ObjetoToJson();
    }
    // Closes the array, the "itens" object and the document, in that order. With no items the
    // array is simply empty, which JsonListObjeto accepts.
    texto += "]}}";
    return texto;
}

void TqzTransfLojas::JsonToObjeto(const QByteArray &Json) {
    // Parsing comes before any change, so malformed input leaves the document as it was. The items
    // are not touched here, not even to clear them.
    const QJsonObject o = DocumentoObjeto(Json);
    // A trial read on a scratch document first, so that a value that does not convert changes nothing.
    {
        TqzTransfLojas ensaio;
        // A bad value throws here, while only the scratch object has been changed. The second pass
        // reads the same values through the same table.
        LeMembros(ensaio, o, MembrosDoc());
    }
    LeMembros(*this, o, MembrosDoc());
}

void TqzTransfLojas::JsonListObjeto(const QByteArray &Json) {
    const QJsonObject o = DocumentoObjeto(Json);
    // Accepts the nested form that ObjetoToJson writes, {"itens":{"items":[...]}}, as well as a
    // bare array, {"itens":[...]}. Either key may stand in for the other at both levels.
    const QJsonValue itens = Exige(o, QStringLiteral("itens"), QStringLiteral("items"));
    QJsonArray lista;
    if (itens.isArray()) {
        lista = itens.toArray();
    } else if (itens.isObject()) {
        const QJsonValue items = Exige(itens.toObject(), QStringLiteral("items"), QStringLiteral("itens"));
        if (!items.isArray()) throw EConvertError(QStringLiteral("The input value is not a valid Array"));
        lista = items.toArray();
    } else {
        throw EConvertError(QStringLiteral("The input value is not a valid Object"));
    }
    // All items are read before the first is added: a value that does not convert adds none.
    std::vector<std::unique_ptr<TqzItemTransfLoja>> novos;
    for (const QJsonValue &v : lista) {
        auto item = std::make_unique<TqzItemTransfLoja>();
        // An entry that is not an object or names no known field is skipped without an error, so
        // fewer items may be added than the array holds.
        if (item->JsonObjeto(v)) novos.push_back(std::move(item));
    }
    // Appends to the items already held. Reading the same input twice doubles them.
    for (auto &item : novos)
        FItens.push_back(std::move(item));
}
