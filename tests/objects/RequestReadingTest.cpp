// A posted sale as the store server reads it: the object stream and the item texts inside it. Every case's
// object is written out field by field, exactly (doubles in hexadecimal, money in its raw count, texts with
// their null state and every character code), and compared with the golden file; a refused case gives its
// error's class and message, and the object as it stood before.
#include <QFile>
#include <gtest/gtest.h>

#include "RecordTextFixture.h"
#include "TestUtil.h"
#include "base/EConvertError.h"
#include "objects/ObjectWriter.h"
#include "objects/TipoTran.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzRegistroTexto.h"
#include "objects/qzTaxItens.h"
#include "platform/core/CodePage.h"
#include "tests/support/TestHelpers.h"

namespace {
// Named, because the batched build puts this file beside others with helpers of the same names.
namespace pedidos {

using qz::test::M;

QString Txt(const QString &s) {
    if (s.isNull()) return QStringLiteral("null");
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'"' && c != u'\\')
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    }
    return out + u'"';
}
// The hexadecimal form shows the exact bits, so two doubles that differ in their last bit give
// different lines, which a rounded decimal could hide.
QString Dbl(double v) {
    return QString::asprintf("%a", v);
}
// Prints the integer count and not a formatted amount, so 3.99 appears as 39900 and no rounding
// for display takes part.
QString Cur(qz::Currency v) {
    return QString::number(v.raw());
}
QString Bool(bool v) {
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

// Collects the dump as text. Values are indented by two spaces and titles are written as given,
// which lets the comparison find a case by a line that starts with "==".
class Despejo {
public:
    void operator()(const char *nome, const QString &valor) {
        m_texto += QStringLiteral("  ") + QString::fromLatin1(nome) + u'=' + valor + u'\n';
    }
    void titulo(const QString &t) { m_texto += t + u'\n'; }
    const QString &texto() const { return m_texto; }

private:
    QString m_texto;
};

// The order and the names of these lines are part of the golden file, so moving or renaming one
// changes every case that prints payments. The totals come first, then each payment opens with its
// index.
void DespejaPag(Despejo &d, const TqzPagEspecies &p) {
    d("CreditoAnt", Cur(p.CreditoAnt()));
    d("Credito", Cur(p.Credito()));
    d("CreditoUsado", Cur(p.CreditoUsado()));
    d("DebitoAnt", Cur(p.DebitoAnt()));
    d("Debito", Cur(p.Debito()));
    d("DebitoPago", Cur(p.DebitoPago()));
    for (int i = 0; i < p.Count(); ++i) {
        const TqzPagEspecie &e = *p.GetItem(i);
        d("pag", QString::number(i));
        d("peID", QString::number(e.peID));
        d("peUID", e.peUID.toString());
        d("peEspecie", QString::number(e.peEspecie));
        d("peTipo", QString::number(e.peTipo));
        d("peValor", Cur(e.peValor));
        d("peTroco", Cur(e.peTroco));
        d("peDoc", Txt(e.peDoc));
        d("peTEF", Bool(e.peTEF));
        d("peTEF_Info", Txt(e.peTEF_Info));
    }
}

// Prints the item's own fields first, then its tax lines by index, then its payments if it has
// them. The nested payments use the same names as those of the sale, so only their place in the
// dump tells them apart.
void DespejaItem(Despejo &d, const TqzItemMovEst &i) {
    d("imID", QString::number(i.imID));
    d("imUID", i.imUID.toString());
    d("imID_Ref", QString::number(i.imID_Ref));
    d("imTran", QString::number(i.imTran));
    d("imProduto", QString::number(i.imProduto));
    d("imQuant", Dbl(i.imQuant));
    d("imUnitario", Cur(i.imUnitario));
    d("imTotalSemDesc", Cur(i.imTotalSemDesc));
    d("imCustoU", Cur(i.imCustoU));
    d("imItem", QString::number(i.imItem));
    d("imDescRat", Cur(i.imDescRat));
    d("imDescItem", Cur(i.imDescItem));
    d("imDescPerc", Dbl(i.imDescPerc));
    d("imDescPorPerc", Bool(i.imDescPorPerc));
    d("imOutDesp", Cur(i.imOutDesp));
    d("imPago", Cur(i.imPago));
    d("imDataHora", Dbl(i.imDataHora.value()));
    d("imCancelado", Bool(i.imCancelado));
    d("imEstoqueAnt", Dbl(i.imEstoqueAnt));
    d("imTipoTran", QString::number(i.imTipoTran));
    d("imCliente", QString::number(i.imCliente));
    d("imSessao", QString::number(i.imSessao));
    d("imCaixa", QString::number(i.imCaixa));
    d("imCategoria", Txt(i.imCategoria));
    d("imNaoControlaEstoque", Bool(i.imNaoControlaEstoque));
    d("imITran", QString::number(i.imITran));
    d("imPermSemEstoque", Bool(i.imPermSemEstoque));
    d("imFidResgate", Bool(i.imFidResgate));
    d("imFidPontos", Dbl(i.imFidPontos));
    d("imTax_id", QString::number(i.imTax_id));
    d("imTax_incluir", Cur(i.imTax_incluir));
    d("imTax_incluido", Cur(i.imTax_incluido));
    d("imDebDev", Cur(i.imDebDev));
    d("imObs", Txt(i.imObs));
    d("imDadosFiscais", Txt(i.imDadosFiscais));
    d("imxPed", Txt(i.imxPed));
    d("imiItemPed", QString::number(i.imiItemPed));
    d("imComboPai", Bool(i.imComboPai));
    d("imComboFilho", Bool(i.imComboFilho));
    d("_Recibo", Bool(i._Recibo));
    d("_Operacao", QString::number(i._Operacao));
    d("imUID_ComboPai", i.imUID_ComboPai.toString());
    d("imNaoAtualizaCusto", Bool(i.imNaoAtualizaCusto));
    d("imTaxIsento", Bool(i.imTaxIsento));
    d("imTax_valor_isento", Cur(i.imTax_valor_isento));
    d("imVq", Bool(i.imVq));
    // Only the presence of the link is printed, because an address would change from run to run
    // and could not be compared.
    d("MovEst", Bool(i.MovEst() != nullptr));
    for (int t = 0; t < i.imTaxItens.Count(); ++t) {
        const TqzTaxItem &x = *i.imTaxItens.GetItem(t);
        d("tax", QString::number(t));
        d("tiTax_id", QString::number(x.tiTax_id));
        d("tiTax_nome", Txt(x.tiTax_nome));
        d("tiTax_incluido", Bool(x.tiTax_incluido));
        d("tiTax_perc", Dbl(x.tiTax_perc));
        d("Valor", Cur(x.Valor()));
    }
    // The flag comes before the payments so that an item without a payment object differs from one
    // whose object is empty.
    d("imPagEsp", Bool(i.imPagEsp != nullptr));
    if (i.imPagEsp) DespejaPag(d, *i.imPagEsp);
}

void DespejaItens(Despejo &d, const TqzMovEst &me) {
    for (int n = 0; n < me.Itens().Count(); ++n) {
        d.titulo(QStringLiteral(" item %1").arg(n));
        DespejaItem(d, *me.Itens().GetItem(n));
    }
}

// The case numbers are the positions of the alternatives in TPropValor. If that order changed,
// std::get by type would throw for the mismatched case, so the switch must change with it.
QString ValorDaPropriedade(const TPropValor &v) {
    switch (v.index()) {
    case 0:
        return QString::number(std::get<std::int32_t>(v));
    case 1: {
        // The stored bytes are printed in hexadecimal because going through a double could lose
        // precision that the extended number holds.
        const auto b = std::get<qz::Extended80>(v).toBytes();
        return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size())).toHex();
    }
    case 2:
        return Txt(std::get<QString>(v));
    case 3: {
        const qz::Variant &x = std::get<qz::Variant>(v);
        // The kind is printed beside the text, so two variants with the same text but different
        // kinds still give different lines.
        return QStringLiteral("variante %1 %2").arg(int(x.kind())).arg(Txt(x.toString()));
    }
    default:
        return QString::number(std::get<std::int64_t>(v));
    }
}

void DespejaVenda(Despejo &d, const TqzMovEst &me) {
    // The loop walks the class's own property list, so a property added there appears here without
    // further code, and the golden file must then be written again.
    for (const TPropInfo *p : me.Propriedades())
        // The two record texts are written out below field by field.
        if (p->Nome != u"StrItens" && p->Nome != u"PagEspStr")
            d(p->Nome.toLatin1().constData(), ValorDaPropriedade(p->Le(me)));
    d.titulo(QStringLiteral(" pagamentos"));
    DespejaPag(d, me.PagEsp());
    DespejaItens(d, me);
}

// The outcome of a read: "ok", "falso" for a stream that named no property, or the error.
template <typename F> QString Resultado(F &&ler) {
    // Handlers are tried in order, so std::exception has to stay last. Placed earlier, it would
    // catch whichever of the others derive from it, and the dump would lose the class of the
    // error.
    try {
        return ler() ? QStringLiteral("ok") : QStringLiteral("falso");
    } catch (const ERegistroDanificado &e) {
        return QStringLiteral("ERegistroDanificado: ") + QString::fromUtf8(e.what());
    } catch (const EConvertError &e) {
        return QStringLiteral("EConvertError: ") + QString::fromUtf8(e.what());
    } catch (const qz::CurrencyError &e) {
        return QStringLiteral("CurrencyError: ") + QString::fromUtf8(e.what());
    } catch (const qz::ObjectReadError &e) {
        return QStringLiteral("ObjectReadError: ") + QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        return QStringLiteral("std::exception: ") + QString::fromUtf8(e.what());
    }
}

// The sale, its third item and that item's payment all use this one text, so equal identifiers
// among them in the dump are expected.
const char *GuidC = "{12345678-9ABC-DEF0-1234-56789ABCDEF0}";

// A sale with what a cashier's terminal sends: accented notes, a returned line with a negative quantity, a
// fractional quantity, a taxed line with its own split, and two payment kinds.
std::unique_ptr<TqzMovEst> Prototipo() {
    auto me = std::make_unique<TqzMovEst>();
    me->SetUID(QString::fromLatin1(GuidC));
    me->SetTipo(ttVenda);
    me->SetCliente(12);
    me->SetFunc(QStringLiteral("caixa"));
    me->SetVendedor(QStringLiteral("João"));
    // The dash, the euro sign and the half sign each have a one-byte code in Windows-1252, so this
    // text tests more than plain accented letters.
    me->SetObs(QStringLiteral("Pão de açúcar – café € ½"));
    me->SetNomeCliente(QStringLiteral("José Araújo"));
    me->SetDataHora(qz::DateTime(46000.123456789));
    me->SetTotalBruto(M("1234.5678"));
    // The smallest negative amount, a raw count of -1, would vanish if a step rounded to fewer
    // than four decimals.
    me->SetPago(M("-0.0001"));
    me->SetCaixa(3);
    me->SetSessao(9);

    // The first item is the one CamposDoItem takes apart, so a change to its values reaches every
    // case built with ItemCom.
    TqzItemMovEst *a = me->NewIME();
    a->imUID = qz::Guid::parse(QString::fromLatin1(GuidA));
    a->imProduto = 15;
    a->imQuant = 2.5;
    a->imUnitario = M("3.99");
    // 2.5 times 3.99 is 9.975, a raw count of 99750, which needs a third decimal.
    a->imTotalSemDesc = M("9.975");
    a->imDescItem = M("0.0001");
    a->imDataHora = qz::DateTime(46000.5);
    a->imCategoria = QStringLiteral("Bebidas & Cia");
    a->imObs = QStringLiteral("sem gelo, com limão");

    TqzItemMovEst *b = me->NewIME();
    b->imUID = qz::Guid::parse(QString::fromLatin1(GuidB));
    b->imProduto = 16;
    // Quantity and price are both negative, so the total is positive: -3 times -0.3333 is 0.9999.
    b->imQuant = -3;
    b->imUnitario = M("-0.3333");
    b->imTotalSemDesc = M("0.9999");
    b->imDescPerc = 12.5;
    b->imDescPorPerc = true;
    b->imPermSemEstoque = true;
    b->imEstoqueAnt = -7.25;

    TqzItemMovEst *c = me->NewIME();
    c->imUID = qz::Guid::parse(QString::fromLatin1(GuidC));
    c->imProduto = 17;
    c->imQuant = 0.1;
    c->imUnitario = M("1234567.8901");
    c->imTotalSemDesc = M("123456.789");
    // One third has no finite decimal form, so the dump shows which bits remain once the value has
    // passed through the item's text.
    c->imFidPontos = 1.0 / 3.0;
    TqzTaxItem *tx = c->imTaxItens.NewItem();
    tx->tiTax_id = 3;
    tx->tiTax_nome = QStringLiteral("Imposto São Paulo");
    tx->tiTax_perc = 10.25;
    tx->tiTax_incluido = true;
    // The call takes no arguments, so the rate and the included flag have to be set on the tax
    // line before it.
    c->imTaxItens.RecalcTax();
    // Of the three items only this one is given a payment object, so the other two are written
    // without one.
    c->imPagEsp = std::make_unique<TqzPagEspecies>();
    c->imPagEsp->SetCredito(M("2.5"));
    TqzPagEspecie *cp = c->imPagEsp->NewItem();
    cp->peUID = qz::Guid::parse(QString::fromLatin1(GuidC));
    cp->peEspecie = 4;
    cp->peValor = M("7.77");

    TqzPagEspecie *p1 = me->PagEsp().NewItem();
    p1->peUID = qz::Guid::parse(QString::fromLatin1(GuidA));
    p1->peEspecie = 1;
    p1->peValor = M("5");
    p1->peTroco = M("0.01");
    TqzPagEspecie *p2 = me->PagEsp().NewItem();
    p2->peUID = qz::Guid::parse(QString::fromLatin1(GuidB));
    p2->peEspecie = 2;
    p2->peTipo = 1;
    p2->peValor = M("20.9649");
    p2->peDoc = QStringLiteral("NSU 123");
    p2->peTEF = true;
    p2->peTEF_Info = QStringLiteral("Crédito à vista");
    me->PagEsp().SetCreditoUsado(M("1.5"));
    return me;
}

// The fields of the first item's text, to be changed one at a time.
QStringList CamposDoItem() {
    // Field 0 of the list is the first field of the first item. The temporary sale lives until the
    // end of this statement, which is long enough because split returns copies of the pieces.
    QStringList campos = Prototipo()->Itens().GetItem(0)->AsString().split(F(20));
    campos.removeLast(); // the text ends with the delimiter
    return campos;
}

// Puts back the closing delimiter that CamposDoItem dropped, so unchanged fields give the original
// item text again.
QString Item(const QStringList &campos) {
    return campos.join(F(20)) + F(20);
}

// One item text with field n replaced.
QString ItemCom(int n, const QString &texto) {
    QStringList campos = CamposDoItem();
    // Fields count from zero: 5 is the quantity, 6 the price and 23 the category. The index must
    // exist in the list, since this access does not extend it.
    campos[n] = texto;
    return Item(campos);
}

// The name goes into the title of the dump and the text goes to SetStrItens as it stands.
struct CasoItens {
    const char *nome;
    QString texto;
};

// Case names must stay in plain ASCII, because the titles read them as Latin-1, while the case
// texts are decoded as UTF-8. An item is normally followed by the level 21 list delimiter; some
// cases leave it out or add text after it on purpose.
std::vector<CasoItens> CasosDeItens() {
    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    // Keeps fields 0 to 9, so the item text ends properly but the later fields are absent.
    QStringList poucos = CamposDoItem().mid(0, 10);
    // Many values sit at an edge. 0.00005 and 0.00015 are 0.5 and 1.5 units of 1/10000, ties
    // beside an even and an odd count. 9.99999999999999E+0013 gives a count of 18 digits and
    // 1.23456789012345E+0014 one of 19, while 1E+0015 needs 10 to the 19th, more than 64 signed
    // bits hold. 2147483647 is the largest signed 32-bit number, -2147483649 is one below the
    // smallest, and 4294967296 would become 0 if cut to 32 bits.
    return {
        {"um item", Item(CamposDoItem()) + L(21)},
        {"tres itens", Prototipo()->StrItens()},
        {"lista vazia", QString()},
        {"quantidade com virgula", ItemCom(5, s("2,5")) + L(21)},
        {"quantidade com ponto", ItemCom(5, s("2.5")) + L(21)},
        {"quantidade negativa", ItemCom(5, s("-3")) + L(21)},
        {"quantidade com expoente", ItemCom(5, s(" 1.25000000000000E+0003")) + L(21)},
        {"quantidade vazia", ItemCom(5, QString()) + L(21)},
        {"quantidade infinita", ItemCom(5, s("1e999")) + L(21)},
        {"quantidade sem numero", ItemCom(5, s("dois")) + L(21)},
        {"preco com virgula", ItemCom(6, s("3,99")) + L(21)},
        {"preco com ponto", ItemCom(6, s("3.99")) + L(21)},
        {"preco negativo", ItemCom(6, s("-0.3333")) + L(21)},
        {"preco com cinco decimais par", ItemCom(6, s("0.00005")) + L(21)},
        {"preco com cinco decimais impar", ItemCom(6, s("0.00015")) + L(21)},
        {"preco com brancos", ItemCom(6, s("  12.5")) + L(21)},
        {"preco vazio", ItemCom(6, QString()) + L(21)},
        // The writer's own form, at the edges of the count of 1/10000 that its digits give as they stand.
        {"preco gravado de 18 digitos", ItemCom(6, s(" 9.99999999999999E+0013")) + L(21)},
        {"preco gravado de 19 digitos", ItemCom(6, s(" 1.23456789012345E+0014")) + L(21)},
        {"preco gravado alem da faixa", ItemCom(6, s(" 1.00000000000000E+0015")) + L(21)},
        {"preco gravado de um decimo de milesimo", ItemCom(6, s("-1.00000000000000E-0004")) + L(21)},
        {"preco gravado abaixo do decimo de milesimo", ItemCom(6, s(" 1.50000000000000E-0005")) + L(21)},
        {"preco gravado com quinto decimal", ItemCom(6, s(" 1.23456700000000E+0000")) + L(21)},
        {"preco gravado com empate", ItemCom(6, s(" 1.23465000000000E+0000")) + L(21)},
        {"preco gravado zero negativo", ItemCom(6, s("-0.00000000000000E+0000")) + L(21)},
        {"preco gravado com expoente de cinco digitos", ItemCom(6, s(" 1.00000000000000E+00001")) + L(21)},
        {"preco gravado com virgula", ItemCom(6, s(" 1,00000000000000E+0001")) + L(21)},
        {"preco gravado com sinal de mais", ItemCom(6, s("+1.00000000000000E+0001")) + L(21)},
        {"preco sem numero", ItemCom(6, s("abc")) + L(21)},
        {"preco fora da faixa", ItemCom(6, s("1E+30")) + L(21)},
        {"id sem numero", ItemCom(0, s("x")) + L(21)},
        {"id com sinal e zeros", ItemCom(0, s(" +007 ")) + L(21)},
        {"id de dez digitos", ItemCom(0, s("2147483647")) + L(21)},
        {"id alem de 32 bits", ItemCom(0, s("-2147483649")) + L(21)},
        {"item negativo", ItemCom(9, s("-1")) + L(21)},
        {"produto negativo", ItemCom(4, s("-1")) + L(21)},
        {"produto alem de 32 bits", ItemCom(4, s("4294967296")) + L(21)},
        {"data fracionaria", ItemCom(16, s("45000.75")) + L(21)},
        {"cancelado com S", ItemCom(17, s("S")) + L(21)},
        {"categoria acentuada", ItemCom(23, s("Pão – € ½ “aspas”")) + L(21)},
        {"categoria vazia", ItemCom(23, QString()) + L(21)},
        {"categoria longa",
         ItemCom(23, QString(70, u'x') + QChar(1) + s("qelflddelim") + QString(40, u'y')) + L(21)},
        {"categoria com inicio de delimitador", ItemCom(23, s("a") + QChar(1) + s("b")) + L(21)},
        {"delimitador de outro nivel no campo", ItemCom(23, s("a") + F(19) + s("b")) + L(21)},
        {"guid invalido", ItemCom(1, s("{nao-e-guid}")) + L(21)},
        {"guid vazio", ItemCom(1, QString()) + L(21)},
        {"campos a menos", Item(poucos) + L(21)},
        {"linha sem delimitador de lista", Item(CamposDoItem())},
        {"texto depois do ultimo delimitador", Item(CamposDoItem()) + L(21) + s("resto")},
        {"inicio de delimitador no fim", Item(CamposDoItem()) + L(21) + QChar(2) + s("qellist")},
        {"segundo item danificado", Item(CamposDoItem()) + L(21) + ItemCom(7, s("1;5")) + L(21)},
    };
}

// The prototype's stream with more properties before its end; a later value of a name wins.
QByteArray ComMais(const std::function<void(qz::ObjectWriter &)> &extra) {
    auto me = Prototipo();
    QByteArray base = Grava(*me);
    // The last byte is the zero that ends the property list. It has to go before the additions and
    // come back after them, or they would lie beyond the end of the list.
    base.chop(1);
    qz::MemoryStream s;
    qz::ObjectWriter w(s);
    // The callback must write each property as a name followed by its value, because its bytes are
    // spliced in without a check.
    extra(w);
    return base + s.data() + QByteArray(1, '\0');
}

QByteArray Nome(const char *nome) {
    // A name is a type byte, one length byte and the characters, so "Obs" has the length 03. One
    // byte of length limits the name to 255 characters.
    return QByteArray(1, char(vaString)) + char(std::strlen(nome)) + nome;
}

// The bytes are a whole stream, from the start of its list, and are given to the reader unchanged.
struct CasoFluxo {
    const char *nome;
    QByteArray bytes;
};

std::vector<CasoFluxo> CasosDeFluxo() {
    const auto texto = [](const char *t) { return QString::fromUtf8(t); };
    QByteArray longa = Nome("Obs") + char(vaLString);
    // 19 characters and 300 more make 319 bytes in Windows-1252, too many for the single length
    // byte of a short string, hence the type with a 32-bit length.
    const QByteArray ansi = qz::Win1252::encode(texto("Observação longa – ") + QString(300, u'é'));
    const std::uint32_t n = std::uint32_t(ansi.size());
    // The count is copied in the machine's own byte order, so 319 is 3F 01 00 00 on a
    // little-endian one.
    longa += QByteArray(reinterpret_cast<const char *>(&n), 4) + ansi;
    const QByteArray utf16 = qz::Utf16Le::encode(texto("Zoë 日本"));
    // The length of a wide string counts units and not bytes: this text has 6 units in 12 bytes.
    const std::uint32_t n16 = std::uint32_t(utf16.size() / 2);
    const QByteArray wide =
        Nome("NomeCliente") + char(vaWString) + QByteArray(reinterpret_cast<const char *>(&n16), 4) + utf16;
    const QByteArray utf8 = texto("Ação ✓").toUtf8();
    // Here the length counts bytes and not characters: the 6 characters take 10 bytes in UTF-8.
    const std::uint32_t n8 = std::uint32_t(utf8.size());
    const QByteArray oito =
        Nome("Descr") + char(vaUTF8String) + QByteArray(reinterpret_cast<const char *>(&n8), 4) + utf8;
    // The length 6 must match the bytes that follow. They include 0x81, which Windows-1252 leaves
    // undefined, so the case records what the decoder makes of it.
    const QByteArray altos =
        Nome("Extra") + char(vaString) + char(6) + QByteArray("\x80\x81\x8A\x9F\xA0\xFF", 6);
    // A length of zero with no bytes after it. Txt then shows whether the property was left null
    // or empty.
    const QByteArray vazio = Nome("Obs") + char(vaString) + char(0);
    const QByteArray base = Grava(*Prototipo());
    // The additions follow a complete sale, so most cases change one property of a stream that is
    // otherwise whole. The unknown property carries a nested list, which the reader must get past
    // to reach the end. The last two cases cut the stream itself: one loses 5 bytes, the other
    // just the closing zero.
    return {
        {"venda inteira", base},
        {"nomes sem regra de caixa", ComMais([](qz::ObjectWriter &w) {
             w.writeString(QStringLiteral("obs"));
             w.writeString(QStringLiteral("minúsculas"));
             w.writeString(QStringLiteral("TOTALBRUTO"));
             w.writeExtended(qz::Extended80::fromCurrency(M("-98.7654")));
         })},
        {"propriedade desconhecida", ComMais([](qz::ObjectWriter &w) {
             w.writeString(QStringLiteral("NaoExiste"));
             w.writeListBegin();
             w.writeInteger(70000);
             w.writeString(QStringLiteral("x"));
             w.writeListEnd();
         })},
        {"inteiro de um byte negativo", ComMais([](qz::ObjectWriter &w) {
             w.writeString(QStringLiteral("Cliente"));
             w.writeInteger(-1);
             w.writeString(QStringLiteral("Caixa"));
             w.writeInteger(-32768);
         })},
        {"tipo errado", ComMais([](qz::ObjectWriter &w) {
             w.writeString(QStringLiteral("Cliente"));
             w.writeString(QStringLiteral("12"));
         })},
        {"moeda fora da faixa", ComMais([](qz::ObjectWriter &w) {
             w.writeString(QStringLiteral("TotalBruto"));
             w.writeExtended(qz::Extended80::fromDouble(1e30));
         })},
        {"moeda com mais de quatro decimais", ComMais([](qz::ObjectWriter &w) {
             w.writeString(QStringLiteral("Pago"));
             w.writeExtended(qz::Extended80::fromDouble(0.123456789));
         })},
        {"texto longo acentuado", base.chopped(1) + longa + QByteArray(1, '\0')},
        {"texto em utf-16", base.chopped(1) + wide + QByteArray(1, '\0')},
        {"texto em utf-8", base.chopped(1) + oito + QByteArray(1, '\0')},
        {"bytes altos da pagina de codigo", base.chopped(1) + altos + QByteArray(1, '\0')},
        {"texto vazio", base.chopped(1) + vazio + QByteArray(1, '\0')},
        {"itens com virgula", ComMais([](qz::ObjectWriter &w) {
             w.writeString(QStringLiteral("StrItens"));
             w.writeString(ItemCom(6, QStringLiteral("3,99")) + L(21));
         })},
        {"itens com quantidade negativa", ComMais([](qz::ObjectWriter &w) {
             w.writeString(QStringLiteral("StrItens"));
             w.writeString(ItemCom(5, QStringLiteral("-2.5")) + L(21));
         })},
        {"pagamentos danificados", ComMais([](qz::ObjectWriter &w) {
             w.writeString(QStringLiteral("PagEspStr"));
             w.writeString(QStringLiteral("1") + F(14) + QStringLiteral("x") + L(14));
         })},
        {"so o inicio da lista", QByteArray(1, char(vaList)) + QByteArray(1, '\0')},
        {"truncado", base.chopped(5)},
        {"sem o fim da lista", base.chopped(1)},
    };
}

// A target that already holds a sale, so that a refused read shows it kept it.
std::unique_ptr<TqzMovEst> Alvo() {
    auto me = std::make_unique<TqzMovEst>();
    me->SetUID(QString::fromLatin1(GuidA));
    // This note, the client 5 and the product 77 do not occur in the prototype, so any of them in
    // the dump shows a value that the read left alone.
    me->SetObs(QStringLiteral("anterior"));
    me->SetCliente(5);
    TqzItemMovEst *i = me->NewIME();
    i->imUID = qz::Guid::parse(QString::fromLatin1(GuidB));
    i->imProduto = 77;
    return me;
}

QString Casos() {
    Despejo d;
    // Each case runs in both modes, the ordinary one first. The order of the loops and of the
    // cases fixes the order of the golden file.
    for (const bool estrita : {false, true}) {
        for (const CasoItens &k : CasosDeItens()) {
            // A new target for each case keeps what one read changed from showing up in the next.
            auto me = Alvo();
            const QString r = Resultado([&] {
                std::optional<TLeituraEstrita> modo;
                // Nothing uses this object by name: its existence is what marks the strict read.
                // It lives inside the lambda, so it is gone before the dump is written, even when
                // the read throws.
                if (estrita) modo.emplace();
                me->SetStrItens(k.texto);
                // The setter gives no result to pass on, so in this group the outcome is "ok" or
                // an error and cannot be "falso".
                return true;
            });
            d.titulo(
                QStringLiteral("== itens%1: %2: %3")
                    .arg(estrita ? QStringLiteral(", estrita") : QString(), QString::fromLatin1(k.nome), r));
            DespejaItens(d, *me);
        }
    }
    for (const bool estrita : {false, true}) {
        for (const CasoFluxo &k : CasosDeFluxo()) {
            auto me = Alvo();
            // The stream is declared outside the lambda so that its position can still be read
            // after a refused read.
            qz::MemoryStream s(k.bytes);
            const QString r = Resultado([&] {
                std::optional<TLeituraEstrita> modo;
                if (estrita) modo.emplace();
                return me->LeStream(s);
            });
            // The position shows how far the reader got before it finished or failed, so a change
            // in the amount consumed is noticed even when the object comes out the same.
            d.titulo(
                QStringLiteral("== fluxo%1: %2: %3 (posição %4 de %5) lidas: %6")
                    .arg(estrita ? QStringLiteral(", estrita") : QString(), QString::fromLatin1(k.nome), r)
                    .arg(s.position())
                    .arg(s.size())
                    .arg(me->PropriedadesAlteradas()));
            DespejaVenda(d, *me);
        }
    }
    return d.texto();
}

} // namespace pedidos
} // namespace

TEST(RequestReading, EveryCaseReadsToTheSameObjectsAndErrorsAsItsGoldenFile) {
    const QByteArray texto = pedidos::Casos().toUtf8();
    const QString ouro = QStringLiteral(QZ_TEST_DATA_DIR "/pedidos_lidos.txt");
    // With this variable set, the current output replaces the golden file and the comparison below
    // then has nothing to object to. The change to the file has to be checked by eye.
    if (qEnvironmentVariableIsSet("QZ_REGRAVA_OURO")) {
        // The inner scope matters: the file is flushed and closed when this object goes, before it
        // is opened again for reading.
        QFile f(ouro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    QFile f(ouro);
    // Opened without text mode, so line ends are compared as they are stored, and a copy of the
    // file with CRLF would not match.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ouro.toStdString();
    const QByteArray esperado = f.readAll();
    if (texto == esperado) return;
    // The first lines that differ, with the case they belong to.
    const QList<QByteArray> a = texto.split('\n'), b = esperado.split('\n');
    QByteArray caso;
    // Runs to the longer of the two lists, with an empty line standing in where one has ended, so
    // surplus lines with content are reported too.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray la = i < a.size() ? a[i] : QByteArray(), lb = i < b.size() ? b[i] : QByteArray();
        // The title is taken before the lines are compared, so a difference in the title line
        // itself is reported under its own case.
        if (la.startsWith("==")) caso = la;
        if (la != lb) {
            ADD_FAILURE() << "line " << i + 1 << " of " << caso.toStdString()
                          << "\n  got:      " << la.toStdString() << "\n  expected: " << lb.toStdString();
            // Stops at the first difference, since one line added or lost shifts the lines after
            // it and would make them differ as well.
            return;
        }
    }
}

TEST(RequestReading, TheGoldenFileCoversRefusalsAndTheirPortugueseMessages) {
    // The cases are run again here and the golden file is not read, so writing that file anew
    // cannot make this test pass. An expected text without "estrita" states that the ordinary mode
    // refuses the case too. Some give only the error's class, which leaves the wording of the
    // message to the golden file.
    const QString casos = pedidos::Casos();
    // The golden file pins these, but a refused case that read as "ok" would pin the fault.
    for (const char *esperado :
         {"itens, estrita: quantidade com virgula: ERegistroDanificado: \"2,5\" não é um número finito",
          "itens, estrita: preco com virgula: ERegistroDanificado: \"3,99\" não é um número finito",
          "itens, estrita: linha sem delimitador de lista: ERegistroDanificado: a lista de nível 21 termina "
          "sem o seu delimitador",
          "itens: guid invalido: EConvertError", "itens: preco fora da faixa: CurrencyError",
          "fluxo, estrita: itens com virgula: ObjectReadError", "fluxo: tipo errado: ObjectReadError",
          "fluxo: truncado: ObjectReadError"})
        EXPECT_TRUE(casos.contains(QString::fromUtf8(esperado))) << esperado;
}
