/*
 * Reads values out of XML by narrowing a window over the text. anda moves the window's start past
 * each selector of the path, a closing tag then sets its end, and LeTagXML, LeNoXML and
 * LeAtributoXML search what is left. The table loaders build on these: CarregaListaXML cuts a node
 * into elements and hands each to CarregaCamposXML, which reads one tag per field and converts it
 * to the column's type. The functions at the end only format text by character position.
 */
#include "fiscal/LeituraXML.h"

#include <QStringList>

#include "objects/qzErros.h"
#include "platform/core/Currency.h"
#include "platform/db/MemTable.h"

namespace {

Qt::CaseSensitivity sensib(CaixaXML aCaixa) {
    return aCaixa == CaixaXML::Ignora ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// The working text of a walk: a window [ini, fim) over the document, shortened from the front.
struct Janela {
    // A view, not a copy: the XML text must outlive the window. ini and fim are offsets into the
    // whole document, so a position found by acha can be assigned to either without conversion.
    QStringView doc;
    qsizetype ini = 0;
    qsizetype fim = 0;
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;

    qsizetype acha(QStringView aTexto, qsizetype aDe) const {
        const qsizetype i = doc.first(fim).indexOf(aTexto, aDe, cs);
        return i < 0 ? -1 : i;
    }
    qsizetype acha(QStringView aTexto) const { return acha(aTexto, ini); }
    QStringView texto() const { return doc.sliced(ini, fim - ini); }
};

// Walks the path's selectors; returns the last one taken (empty when none).
QString anda(Janela &aJ, const QString &aPath) {
    // The rest is kept as its own text: a view of the trimmed temporary would dangle.
    QString resto = aPath;
    QString ultimo;
    for (;;) {
        resto = TrimXML(resto);
        if (resto.isEmpty()) break;
        const qsizetype virgula = resto.indexOf(u',');
        const QString sel = virgula < 0 ? resto : resto.first(virgula);
        resto = virgula < 0 ? QString() : resto.sliced(virgula + 1);
        // An empty selector ends the walk, so "a,,b" stops after a.
        if (sel.isEmpty()) break;
        ultimo = sel;
        const QString aberto = u'<' + ultimo;
        // The plain tag is tried before the one with attributes, over the whole rest of the
        // window. Each search begins where the previous selector ended, so the walk never goes
        // back.
        qsizetype i = aJ.acha(QString(aberto + u'>'));
        // The added 1 below passes the ">" or the blank. After a blank the window therefore starts
        // at the attributes, which is where LeAtributoXML needs it.
        if (i < 0) i = aJ.acha(QString(aberto + u' '));
        // A missing selector is skipped: "nfeProc,NFe" also reads a bare NFe.
        if (i >= 0) aJ.ini = i + aberto.size() + 1;
    }
    return ultimo;
}

Janela janela(const QString &aXML, CaixaXML aCaixa) {
    return Janela{QStringView(aXML), 0, aXML.size(), sensib(aCaixa)};
}

// AutoInc columns go through the same strict whole-number conversion as the integer types.
bool inteiro(qz::db::FieldType t) {
    using qz::db::FieldType;
    return qz::db::isIntegerType(t) || t == FieldType::AutoInc;
}

} // namespace

QString TrimXML(QStringView aTexto) {
    qsizetype i = 0, f = aTexto.size();
    while (i < f && aTexto[i].unicode() <= 32)
        ++i;
    while (f > i && aTexto[f - 1].unicode() <= 32)
        --f;
    return aTexto.sliced(i, f - i).toString();
}

QString DecodificaXML(const QString &aTexto) {
    static const struct {
        QStringView ref;
        QChar c;
    } refs[] = {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}};
    QString r;
    r.reserve(aTexto.size());
    const QStringView t(aTexto);
    for (qsizetype i = 0; i < t.size();) {
        bool trocou = false;
        // What a reference yields is not looked at again, so "&amp;lt;" becomes "&lt;" and not
        // "<". A "&" that starts none of the four is copied as it stands.
        if (t[i] == u'&')
            for (const auto &ref : refs)
                if (t.sliced(i).startsWith(ref.ref)) {
                    r += ref.c;
                    i += ref.ref.size();
                    trocou = true;
                    break;
                }
        if (!trocou) r += t[i++];
    }
    return r;
}

// Reads the longest number at the start of the text and ignores what follows: "12.5abc" gives
// 12.5, and "12,5" gives 12 because the comma ends it.
double ValorXML(const QString &aTexto) {
    QStringView t(aTexto);
    qsizetype i = 0;
    while (i < t.size() && t[i] == u' ')
        ++i;
    const qsizetype ini = i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
    while (i < t.size() && t[i].isDigit())
        ++i;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && t[i].isDigit())
            ++i;
    }
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < t.size() && (t[j] == u'+' || t[j] == u'-')) ++j;
        if (j < t.size() && t[j].isDigit()) {
            while (j < t.size() && t[j].isDigit())
                ++j;
            i = j;
        }
    }
    bool ok = false;
    const double v = t.sliced(ini, i - ini).toString().toDouble(&ok);
    return ok ? v : 0.0;
}

qz::Currency ValorMoedaXML(const QString &aTexto, const QString &aCampo) {
    if (aTexto.isEmpty()) return {};
    // The exact reading has to come first; the double is only for texts it refuses.
    if (const auto c = qz::Currency::tryFromString(aTexto)) return *c;
    try {
        return qz::Currency::fromDouble(ValorXML(aTexto));
    } catch (const std::exception &) {
        const QString campo = aCampo.isEmpty() ? QString() : QStringLiteral(" do campo ") + aCampo;
        throw EVeltrin(QStringLiteral("O valor \"%1\"%2 do XML está fora do limite de um valor monetário.")
                           .arg(aTexto.left(40), campo));
    }
}

QString LeTagXML(const QString &aXML, const QString &aTag, const QString &aPath, CaixaXML aCaixa) {
    Janela j = janela(aXML, aCaixa);
    if (!aPath.isEmpty()) {
        // A path that starts with an empty selector looks for "</>" and so finds nothing.
        const QString ultimo = anda(j, aPath);
        // The closing tag carries no attributes, so a selector like det nItem="3" is cut at its
        // first blank to look for "</det>". If the last selector is missing from the document, its
        // closing tag normally is too, and the result is empty.
        const qsizetype fecha = j.acha(QString(QStringLiteral("</") + ultimo.section(u' ', 0, 0) + u'>'));
        if (fecha < 0) return {};
        j.fim = fecha;
    }
    const QString abre = u'<' + aTag + u'>';
    const qsizetype i = j.acha(abre);
    if (i < 0) return {};
    j.ini = i + abre.size();
    const qsizetype f = j.acha(QString(QStringLiteral("</") + aTag + u'>'));
    // Without a closing tag the value runs to the end of the window, decoded but not trimmed.
    if (f < 0) return DecodificaXML(j.texto().toString());
    return DecodificaXML(TrimXML(j.doc.sliced(j.ini, f - j.ini)));
}

QString LeNoXML(const QString &aXML, const QString &aPath, CaixaXML aCaixa) {
    Janela j = janela(aXML, aCaixa);
    // anda runs while the argument is built, so the window's start has already moved when acha
    // searches. With an empty path "</>" is not found and the whole document is returned; a
    // missing closing tag likewise leaves the end at the document's end.
    const qsizetype fecha = j.acha(QString(QStringLiteral("</") + anda(j, aPath) + u'>'));
    if (fecha >= 0) j.fim = fecha;
    return j.texto().toString();
}

QString LeAtributoXML(const QString &aXML, const QString &aAtrib, const QString &aPath, CaixaXML aCaixa) {
    Janela j = janela(aXML, aCaixa);
    anda(j, aPath);
    const qsizetype i = j.acha(QString(aAtrib + u'='));
    if (i < 0) return {};
    // Skips the name, the "=" and the opening quote: for nItem="3" the value starts 7 characters
    // after the match. The check below keeps a match at the very end of the text from slicing
    // beyond it.
    const qsizetype ini = i + aAtrib.size() + 2;
    if (ini > j.fim) return {};
    const qsizetype f = j.doc.first(j.fim).indexOf(u'"', ini);
    if (f < 0) return {};
    return TrimXML(j.doc.sliced(ini, f - ini));
}

void CarregaCamposXML(qz::db::MemTable &aTabela, const QString &aPath, const QString &aXML, CaixaXML aCaixa) {
    using qz::db::FieldType;
    for (int n = 0; n < aTabela.fieldCount(); ++n) {
        const qz::db::ColumnDef &def = aTabela.fieldDef(n);
        QString path = aPath, tag = def.name;
        if (aCaixa == CaixaXML::Ignora) {
            QStringList partes = def.name.split(u'_');
            tag = partes.takeLast();
            // With aPath "det", the field ICMS_vBC reads tag vBC at "det,ICMS". With
            // CaixaXML::Exata the whole field name is the tag, underscores included.
            for (const QString &p : partes)
                path += u',' + p;
        }
        const QString valor = LeTagXML(aXML, tag, path, aCaixa);
        if (valor.isEmpty()) continue;
        qz::db::Field f = aTabela.field(n);
        if (def.type == FieldType::Double) {
            f.setDouble(ValorXML(valor));
        } else if (def.type == FieldType::Money) {
            f.setCurrency(ValorMoedaXML(valor, def.name));
        } else if (inteiro(def.type)) {
            bool ok = false;
            const qlonglong v = valor.toLongLong(&ok);
            // Unlike ValorXML, this needs the whole text to be an integer: "1.0" raises the error.
            if (!ok)
                throw EVeltrin(QStringLiteral("O valor \"%1\" do campo %2 do XML não é um número inteiro.")
                                   .arg(valor.left(40), def.name));
            f.setInt64(v);
        } else if (qz::db::isTextType(def.type)) {
            f.setString(def.size > 0 ? valor.left(def.size) : valor);
        } else {
            f.setString(valor);
        }
    }
}

void CarregaListaXML(qz::db::MemTable &aTabela, const QString &aPath, const QString &aElemento,
                     const QString &aXML, CaixaXML aCaixa) {
    const QString no = LeNoXML(aXML, aPath, aCaixa);
    const Qt::CaseSensitivity cs = sensib(aCaixa);
    const QString abre = u'<' + aElemento + u'>', fecha = QStringLiteral("</") + aElemento + u'>';
    qsizetype pos = 0;
    for (;;) {
        const qsizetype i = no.indexOf(abre, pos, cs);
        if (i < 0) break;
        pos = i + abre.size();
        const qsizetype f = no.indexOf(fecha, pos, cs);
        // An element that is never closed ends the list; the rows already posted stay.
        if (f < 0) break;
        aTabela.append();
        // The path is empty because the text passed is already the element's content, so a field
        // absent from it cannot be taken from the next element. An exception here leaves before
        // post, with the new row still unposted.
        CarregaCamposXML(aTabela, QString(), no.sliced(pos, f - pos), aCaixa);
        aTabela.post();
        pos = f + fecha.size();
    }
}

QString MascaraCPF(const QString &aCPF) {
    // A short text keeps the separators: an empty one gives "..-".
    return aCPF.mid(0, 3) + u'.' + aCPF.mid(3, 3) + u'.' + aCPF.mid(6, 3) + u'-' + aCPF.mid(9, 2);
}

QString MascaraCNPJ(const QString &aCNPJ) {
    const qsizetype n = aCNPJ.size();
    if (n < 13 || n > 15) return aCNPJ;
    const qsizetype p = n - 12; // the first group: 1, 2 or 3 digits
    // With 14 digits p is 2, and 12345678000195 becomes 12.345.678/0001-95.
    return aCNPJ.left(p) + u'.' + aCNPJ.mid(p, 3) + u'.' + aCNPJ.mid(p + 3, 3) + u'/' + aCNPJ.mid(p + 6, 4) +
           u'-' + aCNPJ.mid(p + 10, 2);
}

QString DataHoraXML(const QString &aDataHora) {
    // Expects yyyy-mm-ddThh:nn:ss; position 11 is the first character after the "T". Parts beyond
    // the end of a shorter text come out empty, but the separators remain.
    return aDataHora.mid(8, 2) + u'/' + aDataHora.mid(5, 2) + u'/' + aDataHora.mid(0, 4) + u' ' +
           aDataHora.mid(11, 8);
}

QString ChaveEmGrupos(const QString &aChave) {
    QString r;
    for (qsizetype i = 0; i < aChave.size(); i += 4) {
        // The blank goes before each group but the first, so none trails; 44 digits give 11
        // groups.
        if (i) r += u' ';
        r += aChave.mid(i, 4);
    }
    return r;
}
