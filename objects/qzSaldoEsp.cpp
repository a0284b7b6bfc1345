/*
 * Holds, per payment kind, the balance before a transaction and the transaction's own movement,
 * and turns both into text and back. TListEsp owns the entries and finds them by a linear scan on
 * ID; each entry computes its own balance, with the list supplying Cancelado. Transactions chain
 * through LoadSaldoAnt, which makes the resulting balances of one list the starting balances of
 * the next. Cancelado is not part of the text, so it has to be set separately from SetAsString.
 */
#include "objects/qzSaldoEsp.h"

#include <QRegularExpression>
#include <QStringList>

#include "base/qzDebugLog.h"
#include "objects/qzRegistroTexto.h"

namespace {

// AsString writes these same markers, so a change here makes text stored earlier read as zero
// amounts.
const QString MarcaSaldoAnt = QStringLiteral("{saldoant:");
const QString MarcaValor = QStringLiteral("{valor:");

// The text between the marker and the "}" after it; empty when either is missing.
QString Entre(const QString &S, const QString &Marca) {
    const qsizetype ini = S.indexOf(Marca);
    if (ini < 0) return QString();
    const qsizetype de = ini + Marca.size();
    const qsizetype fim = S.indexOf(u'}', de);
    if (fim < 0) return QString();
    return S.mid(de, fim - de);
}

// Catching the exception here lets one unreadable amount become 0 while the rest of the list still
// loads.
qz::Currency LeMoeda(const QString &S) {
    try {
        return StrToMoedaPonto(S);
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

qz::Currency TSaldoEsp::Saldo(bool Cancelado) const {
    if (DebugLigado()) LogDebug(QStringLiteral("TSaldoEsp.Saldo %1").arg(Cancelado ? -1 : 0));
    return Cancelado ? SaldoAnt : SaldoAnt + Valor;
}

void TSaldoEsp::Assign(const TSaldoEsp &Outro) {
    ID = Outro.ID;
    SaldoAnt = Outro.SaldoAnt;
    Valor = Outro.Valor;
}

QString TSaldoEsp::AsString() const {
    return QString::number(ID) + u'=' + MarcaSaldoAnt + MoedaToStrPonto(SaldoAnt) + QStringLiteral("},") +
           MarcaValor + MoedaToStrPonto(Valor) + u'}';
}

// "7={saldoant: 10},{valor: 2.5}" gives ID 7, SaldoAnt 10 and Valor 2.5. Without "=" the whole
// text is tried as the ID and both amounts become 0, so no old value survives.
void TSaldoEsp::SetAsString(const QString &S) {
    const qsizetype igual = S.indexOf(u'=');
    bool ok = false;
    const int id = (igual < 0 ? S : S.left(igual)).trimmed().toInt(&ok);
    ID = ok ? id : 0;
    const QString resto = igual < 0 ? QString() : S.mid(igual + 1);
    SaldoAnt = LeMoeda(Entre(resto, MarcaSaldoAnt));
    Valor = LeMoeda(Entre(resto, MarcaValor));
}

// The list keeps ownership; the returned pointer stays valid while the vector grows, because only
// the unique_ptr moves.
TSaldoEsp *TListEsp::NewItemEsp() {
    FItens.push_back(std::make_unique<TSaldoEsp>());
    return FItens.back().get();
}

// Assign and SetAsString append without looking for the ID, so a kind may occur twice: lookups
// then see the first entry, while the totals add both.
const TSaldoEsp *TListEsp::Procura(std::int32_t ID) const {
    for (const auto &s : FItens)
        if (s->ID == ID) return s.get();
    return nullptr;
}

TSaldoEsp *TListEsp::SaldoPorID(std::int32_t ID, bool Criar) {
    if (const TSaldoEsp *s = Procura(ID)) return const_cast<TSaldoEsp *>(s);
    if (!Criar) return nullptr;
    TSaldoEsp *novo = NewItemEsp();
    novo->ID = ID;
    return novo;
}

qz::Currency TListEsp::Saldo(std::int32_t ID) const {
    const TSaldoEsp *s = Procura(ID);
    return s ? s->Saldo(Cancelado) : qz::Currency();
}

qz::Currency TListEsp::Valor(std::int32_t ID) const {
    const TSaldoEsp *s = Procura(ID);
    return s ? s->Valor : qz::Currency();
}

void TListEsp::setSaldoAnt(std::int32_t ID, qz::Currency V) {
    SaldoPorID(ID, true)->SaldoAnt = V;
}

void TListEsp::setValor(std::int32_t ID, qz::Currency V) {
    SaldoPorID(ID, true)->Valor = V;
}

qz::Currency TListEsp::SaldoTotal() const {
    qz::Currency soma;
    for (const auto &s : FItens)
        soma += s->Saldo(Cancelado);
    return soma;
}

qz::Currency TListEsp::ValorTotal() const {
    qz::Currency soma;
    for (const auto &s : FItens)
        soma += s->Valor;
    return soma;
}

// A previous entry of 10 with a movement of 2.5 starts here at 12.5, or at 10 if that transaction
// was cancelled. Valor is left alone, as are kinds the previous list lacks.
void TListEsp::LoadSaldoAnt(const TListEsp &Anterior) {
    if (DebugLigado()) LogDebug(QStringLiteral("LoadSaldoAnt %1").arg(Anterior.Count()));
    for (const auto &s : Anterior.FItens) {
        LogDebug(QStringLiteral("LoadSaldoAnt 1"));
        setSaldoAnt(s->ID, s->Saldo(Anterior.Cancelado));
    }
}

void TListEsp::Assign(const TListEsp &Outra) {
    // Appending to the vector being walked would invalidate the loop's iterators.
    if (&Outra == this) return;
    Cancelado = Outra.Cancelado;
    for (const auto &s : Outra.FItens)
        NewItemEsp()->Assign(*s);
}

QString TListEsp::AsString() const {
    QString texto;
    for (const auto &s : FItens)
        texto += s->AsString() + QStringLiteral("\r\n");
    return texto;
}

void TListEsp::SetAsString(const QString &S) {
    // CR LF comes first so that it counts as one break; as two, it would leave an empty line that
    // becomes an entry with ID 0.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
    const QStringList linhas = S.split(quebra);
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        // The text ends with a line break: no entry after the last one.
        if (i == linhas.size() - 1 && linhas[i].isEmpty()) break;
        NewItemEsp()->SetAsString(linhas[i]);
    }
}
