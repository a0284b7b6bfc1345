/*
 * Small text routines for digit tests, padding, accent folding, list splitting and GUID layout.
 * Nearly all return a new value and leave the argument alone; GravaValorLista instead rewrites the
 * list it is given. The padding functions all go through Completa and the accent functions through
 * Troca, which maps characters between two parallel tables. The line-based ones load the text into
 * a qz::StringList, work on its lines and turn it back with text().
 */
#include "objects/qzBaseTexto.h"

namespace {

bool EhDigito(QChar c) {
    return c >= u'0' && c <= u'9';
}

QString Completa(const QString &S, int Tamanho, bool Esquerda, QChar c) {
    // Never truncates, which also keeps the pad length below from being zero or negative.
    if (S.size() >= Tamanho) return S;
    const QString pad(Tamanho - S.size(), c);
    return Esquerda ? pad + S : S + pad;
}

// Position i of the first table becomes position i of the second; MinusculaSemAcento uses the first 21 only.
const QString &ComAcento() {
    static const QString t = QStringLiteral("éêèýýúùûîiíìõôòóãáàñçÉÊÈÝÝÚÙÛÎIÍÌÕÔÒÓÃÁÀÑÇ");
    return t;
}
const QString &SemAcento() {
    static const QString t = QStringLiteral("eeeyyuuuiiiiooooaaancEEEYYUUUIIIIOOOOAAANC");
    return t;
}

QString Troca(const QString &S, qsizetype n) {
    QString out = S;
    for (QChar &c : out) {
        // Both tables must stay the same length and order, since the index found in one is used in
        // the other. The lower-case letters fill the first 21 places, so n = 21 leaves accented
        // capitals alone.
        const qsizetype i = ComAcento().left(n).indexOf(c);
        if (i >= 0) c = SemAcento()[i];
    }
    return out;
}

} // namespace

QString SoDigitos(const QString &S) {
    QString out;
    for (const QChar c : S)
        if (EhDigito(c)) out += c;
    return out;
}

bool ContemNaoDigito(const QString &S) {
    return std::any_of(S.begin(), S.end(), [](QChar c) { return !EhDigito(c); });
}

bool ContemLetra(const QString &S) {
    return std::any_of(S.begin(), S.end(),
                       [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
}

QString CompletaZeros(const QString &S, int Tamanho, bool Esquerda) {
    return Completa(S, Tamanho, Esquerda, u'0');
}

QString CompletaEspacos(const QString &S, int Tamanho, bool Esquerda) {
    return Completa(S, Tamanho, Esquerda, u' ');
}

QString PreencheZerosEsq(const QString &S, int Tamanho) {
    return Completa(S, Tamanho, true, u'0');
}

QString IntToStrZeros(std::int64_t Valor, int Largura) {
    // The magnitude is taken in unsigned arithmetic because the lowest 64-bit value has no
    // positive counterpart. The width counts digits only: -5 with width 3 gives "-005".
    const QString digitos =
        Valor < 0 ? QString::number(std::uint64_t(0) - std::uint64_t(Valor)) : QString::number(Valor);
    return (Valor < 0 ? QStringLiteral("-") : QString()) + PreencheZerosEsq(digitos, Largura);
}

QString StrIDNulo() {
    return QStringLiteral("-1");
}

QString TrocaXItens(const QString &S) {
    qz::StringList linhas;
    linhas.setText(S);
    for (int i = 0; i < linhas.count(); ++i) {
        QString &l = linhas[i];
        const qsizetype p = l.indexOf(QStringLiteral(" X "));
        // The three characters of " X " are skipped by p + 3, so "2 X 3" becomes "2x  3".
        if (p >= 0) l = l.left(p) + QStringLiteral("x  ") + l.mid(p + 3, 500);
    }
    return linhas.text();
}

QString SeparaPorPontoVirgula(const QString &S) {
    qz::StringList linhas;
    // Splitting gives at least one piece even for an empty text, so last() is valid. Only one
    // blank piece at the end is dropped: "a; ;b;" gives the lines "a", "" and "b".
    QStringList partes = S.split(u';');
    // A text ending in ";" (or the empty text) has no piece after the last separator.
    if (partes.last().trimmed().isEmpty()) partes.removeLast();
    for (const QString &p : partes)
        linhas.add(p.trimmed());
    return linhas.text();
}

qz::StringList ListaVirgulas(const QString &S) {
    qz::StringList lista;
    for (const QString &p : S.split(u','))
        if (!p.trimmed().isEmpty()) lista.add(p.trimmed());
    return lista;
}

QString TiraAspas(const QString &S) {
    QString t = S.trimmed();
    // The quotes are tested one after the other, so a text that is a single quote becomes empty
    // without a second removal.
    if (t.startsWith(u'"')) t.remove(0, 1);
    if (t.endsWith(u'"')) t.chop(1);
    return t;
}

QString TiraAcentos(const QString &S) {
    return Troca(S, ComAcento().size());
}

QString MinusculaSemAcento(const QString &S) {
    // Lowering first turns accented capitals into entries of the first 21, so the rest of the
    // table is not needed.
    return Troca(S.toLower(), 21);
}

bool IgualSemAcento(const QString &A, const QString &B) {
    return MinusculaSemAcento(A).compare(MinusculaSemAcento(B), Qt::CaseInsensitive) == 0;
}

QString LeValorLista(const QString &Lista, const QString &Nome) {
    qz::StringList sl;
    sl.setText(Lista);
    return sl.value(Nome);
}

void GravaValorLista(QString &Lista, const QString &Nome, const QString &Valor) {
    qz::StringList sl;
    sl.setText(Lista);
    sl.setValue(Nome, Valor);
    Lista = sl.text();
}

QString FormataEmailNome(const QString &Nome, const QString &Email) {
    if (Email.trimmed().isEmpty()) return {};
    if (Nome.trimmed().isEmpty()) return Email;
    return Nome + QStringLiteral(" <") + Email + u'>';
}

QString GuidSemTracos(const QString &S) {
    QString out = S;
    out.remove(u'-').remove(u'{').remove(u'}');
    return out;
}

QString FormataGuid(const QString &S) {
    // The groups start at 0, 8, 12, 16 and 20, so the input must come without dashes or braces, as
    // GuidSemTracos leaves it.
    return u'{' + S.mid(0, 8) + u'-' + S.mid(8, 4) + u'-' + S.mid(12, 4) + u'-' + S.mid(16, 4) + u'-' +
           S.mid(20, 12) + u'}';
}
