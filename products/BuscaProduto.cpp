#include "products/BuscaProduto.h"

#include "objects/qzBaseTexto.h"
#include "platform/db/Table.h"
#include "platform/db/WordIndex.h"
#include "platform/widgets/TableRowSource.h"
#include "products/WordMatchSource.h"

using qz::Variant;
using qz::db::Table;

// One cursor per index: a probe needs no change of index and does not move the searched table.
TBuscaProduto::TBuscaProduto(qz::db::Database &db)
    : tAux(std::make_unique<Table>(db, QStringLiteral("Produto"), QStringLiteral("ICodigo"))),
      tAux2(std::make_unique<Table>(db, QStringLiteral("Produto"), QStringLiteral("ICodigo2"))),
      tAux3(std::make_unique<Table>(db, QStringLiteral("Produto"), QStringLiteral("ICodigoNum"))),
      tAux4(std::make_unique<Table>(db, QStringLiteral("Produto"), QStringLiteral("IEanGtin"))) {
    Table::openAll({tAux.get(), tAux2.get(), tAux3.get(), tAux4.get()});
}

TBuscaProduto::~TBuscaProduto() = default;

bool TBuscaProduto::Prefixo(Table &aTab, Chave aChave, const QString &S, const QString &aFim) {
    if (S.isEmpty()) return false;
    Table *aux = aChave == Chave::Codigo ? tAux.get() : aChave == Chave::Codigo2 ? tAux2.get() : tAux4.get();
    const QString campo = aChave == Chave::Codigo    ? QStringLiteral("Codigo")
                          : aChave == Chave::Codigo2 ? QStringLiteral("Codigo2")
                                                     : QStringLiteral("EanGtin");
    aux->refresh();
    // The cursor lands on the first key not below S, where any match would begin: "AB" landing on
    // "AB10" matches, "AC" landing on "AD1" does not.
    aux->findNearest({Variant(S)});
    if (aux->eof()) return false;
    if (!IgualSemAcento(aux->field(campo).asString().left(S.size()), S)) return false;
    FPalavras.clear();
    aTab.setIndex(aux->indexName());
    aTab.setRange({Variant(S)}, {Variant(S + aFim)});
    return true;
}

bool TBuscaProduto::Numero(Table &aTab, const QString &S) {
    bool ok = false;
    // Text with letters, such as "12A", fails here, and leading zeros do not count: "007" looks
    // for 7. The largest number let through below is 4294967295.
    const qulonglong n = S.trimmed().toULongLong(&ok);
    // Only numbers a numeric code can hold.
    if (!ok || n == 0 || n > 0xFFFFFFFFull) return false;
    tAux3->refresh();
    if (!tAux3->findKey({Variant(qint64(n))})) return false;
    FPalavras.clear();
    aTab.setIndex(QStringLiteral("ICodigoNum"));
    aTab.setRange({Variant(qint64(n))}, {Variant(qint64(n))});
    return true;
}

void TBuscaProduto::Descricao(Table &aTab, const QString &S, const QString &aFim, bool aPalavras) {
    if (aTab.indexName() != QLatin1String("IDescricao")) aTab.setIndex(QStringLiteral("IDescricao"));
    if (aPalavras) {
        // A range left by an earlier search would hide matches. Nothing is searched yet: Percorre
        // or Linhas does it. With an empty S, FPalavras is empty too and the whole table is the
        // result.
        aTab.cancelRange();
        FPalavras = S;
        FFim = aFim;
        return;
    }
    FPalavras.clear();
    aTab.setRange({Variant(S)}, {Variant(S + aFim)});
}

void TBuscaProduto::Todos(Table &aTab) {
    FPalavras.clear();
    if (aTab.indexName() != QLatin1String("IDescricao"))
        aTab.setIndex(QStringLiteral("IDescricao"));
    else
        aTab.cancelRange();
}

void TBuscaProduto::Percorre(Table &aTab, const std::function<void()> &aCada) {
    if (!FPalavras.isEmpty()) {
        qz::db::WordIndex::walk(aTab, QStringLiteral("ISuperBusca"), FPalavras, FPalavras + FFim, [&] {
            aCada();
            return true;
        });
        return;
    }
    for (aTab.first(); !aTab.eof(); aTab.next())
        aCada();
}

qz::widgets::GridSnapshot
TBuscaProduto::Linhas(Table &aTab, const std::function<void(qz::widgets::GridSnapshot::Row &)> &aAjusta) {
    using qz::widgets::GridSnapshot;
    // The table's own view, or the word index's matches in it, read a page at a time as the grid shows
    // them.
    if (FPalavras.isEmpty()) return qz::widgets::TableRowSource::snapshot(aTab, {{}, aAjusta});
    return GridSnapshot(std::make_shared<qz::products::WordMatchSource>(
        aTab, QStringLiteral("ISuperBusca"), FPalavras, FPalavras + FFim,
        qz::widgets::TableRowSource::Shape{{}, aAjusta}));
}
