/*
 * Owns a list of objects and moves it to and from streams, files and database tables. Items write
 * and read their own content, while the list supplies the framing, the order and, through its
 * factory, the new objects. File access goes through a memory buffer and the stream methods. The
 * two table types share one pair of templates. Reading a stream replaces the content, while
 * reading a table adds to it.
 */
#include "objects/ListaClasseCS.h"

#include <stdexcept>

#include <QFile>
#include <QSaveFile>

#include "objects/ObjectReader.h"
#include "objects/ObjectWriter.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"

namespace {

// Rows posted before a failing item are not taken back here; only the row in progress is
// cancelled.
template <typename T> void GravaLinhas(const std::vector<std::unique_ptr<TClasseCS>> &itens, T &Tab) {
    for (const auto &item : itens) {
        Tab.append();
        try {
            item->SalvaDataset(Tab);
            Tab.post();
        } catch (...) {
            Tab.cancel();
            throw;
        }
    }
}

template <typename T> void LeLinhas(TListaClasseCS &lista, T &Tab) {
    Tab.first();
    while (!Tab.eof()) {
        // The factory is asked once for each row, so a list without one fails at its first row and
        // not before.
        std::unique_ptr<TClasseCS> item =
            lista.CriaClasse() ? lista.CriaClasse()(lista.TipoClasse()) : nullptr;
        if (!item)
            throw std::runtime_error(QStringLiteral("A lista do tipo %1 não sabe criar seus itens")
                                         .arg(lista.TipoClasse())
                                         .toStdString());
        item->LeDataset(Tab);
        // Each item joins the list as soon as it is read, so an error in a later row leaves the
        // earlier ones in the list.
        lista.Add(std::move(item));
        Tab.next();
    }
}

} // namespace

TListaClasseCS::~TListaClasseCS() {
    Limpa();
}

TClasseCS *TListaClasseCS::Add(std::unique_ptr<TClasseCS> Obj) {
    TClasseCS *p = Obj.get();
    if (!p) return nullptr;
    // Compares addresses and not keys, so two objects with equal keys can both be in the list.
    for (const auto &item : FItens) {
        if (item.get() == p) {
            // Already owned by this list: keep the one owner.
            (void)Obj.release();
            return p;
        }
    }
    FItens.push_back(std::move(Obj));
    return p;
}

std::unique_ptr<TClasseCS> TListaClasseCS::Remove(TClasseCS *Obj, int *Indice) {
    for (std::size_t i = 0; i < FItens.size(); ++i) {
        if (FItens[i].get() == Obj) {
            // Ownership is moved out before the erase, which would otherwise destroy the object.
            // Later items move down one index.
            std::unique_ptr<TClasseCS> fora = std::move(FItens[i]);
            FItens.erase(FItens.begin() + std::ptrdiff_t(i));
            if (Indice) *Indice = int(i);
            return fora;
        }
    }
    if (Indice) *Indice = -1;
    return nullptr;
}

void TListaClasseCS::Limpa() {
    // Items are freed one by one, so a handler that looks at the list while an item goes sees the others.
    while (!FItens.empty()) {
        // The item is destroyed at the end of this pass, after pop_back, so the list no longer
        // holds it while its destructor runs. Items go from last to first.
        std::unique_ptr<TClasseCS> item = std::move(FItens.back());
        FItens.pop_back();
    }
}

TClasseCS *TListaClasseCS::GetItem(int I) const {
    if (I < 0 || I >= Count())
        throw std::out_of_range(QStringLiteral("Índice de lista fora dos limites (%1)").arg(I).toStdString());
    return FItens[std::size_t(I)].get();
}

// Scans in list order and asks each item for its key at that moment, so a changed key needs no
// re-indexing.
TClasseCS *TListaClasseCS::GetItemPorChave(const qz::Variant &V) const {
    for (const auto &item : FItens)
        if (item->GetChave() == V) return item.get();
    return nullptr;
}

void TListaClasseCS::AtualizaCache() {
    for (const auto &item : FItens)
        item->AtualizaCache();
}

void TListaClasseCS::SalvaStream(qz::ByteStream &S) {
    qz::ObjectWriter W(S);
    W.writeListBegin();
    try {
        for (const auto &item : FItens)
            item->SalvaWriter(W, false);
    } catch (...) {
        W.writeListEnd();
        throw;
    }
    W.writeListEnd();
}

void TListaClasseCS::LeStream(qz::ByteStream &S) {
    qz::ObjectReader R(S);
    R.readListBegin();
    // Items collect in a separate vector, so an exception before the exchange below frees them and
    // leaves the present content alone.
    std::vector<std::unique_ptr<TClasseCS>> lidos;
    // Stops at the end of the list or when a single byte is left: with a size of 10, no item is
    // started at position 9. What remains is left to readListEnd.
    while (!R.endOfList() && S.position() < S.size() - 1) {
        if (!FCriaClasse)
            qz::ObjectReader::fail(
                QStringLiteral("a lista do tipo %1 não sabe criar seus itens").arg(FTipoClasse));
        std::unique_ptr<TClasseCS> item = FCriaClasse(FTipoClasse);
        if (!item) qz::ObjectReader::fail(QStringLiteral("tipo de classe %1 desconhecido").arg(FTipoClasse));
        item->LeReader(R);
        lidos.push_back(std::move(item));
    }
    R.readListEnd();
    // The old items are freed only once the whole list, its end included, has been read.
    Limpa();
    FItens = std::move(lidos);
}

void TListaClasseCS::SalvaArquivo(const QString &Nome) {
    // Serialising to memory first means that an item that fails does so before the file is opened.
    qz::MemoryStream buffer;
    SalvaStream(buffer);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write keeps
    // the previous file.
    QSaveFile f(Nome);
    if (!f.open(QIODevice::WriteOnly) || f.write(buffer.data()) != buffer.size() || !f.commit())
        throw qz::StreamError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                  .arg(Nome, f.errorString())
                                  .toStdString());
}

void TListaClasseCS::LeArquivo(const QString &Nome) {
    if (!QFile::exists(Nome)) return;
    QFile f(Nome);
    if (!f.open(QIODevice::ReadOnly))
        throw qz::StreamError(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                                  .arg(Nome, f.errorString())
                                  .toStdString());
    qz::MemoryStream S(f.readAll());
    LeStream(S);
}

void TListaClasseCS::SalvaDataset(qz::db::Table &Tab) {
    GravaLinhas(FItens, Tab);
}
void TListaClasseCS::SalvaDataset(qz::db::MemTable &Tab) {
    GravaLinhas(FItens, Tab);
}
void TListaClasseCS::LeDataset(qz::db::Table &Tab) {
    LeLinhas(*this, Tab);
}
void TListaClasseCS::LeDataset(qz::db::MemTable &Tab) {
    LeLinhas(*this, Tab);
}
