#pragma once
// The keyed list of transferable objects: it owns its items, writes and reads them as one list stream, and
// creates the items it reads through the factory its owner sets.
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "objects/ClasseCS.h"
#include "platform/core/ByteStream.h"
#include "platform/core/Variant.h"

namespace qz::db {
class MemTable;
class Table;
} // namespace qz::db

using TCriaClasseCSFunc = std::function<std::unique_ptr<TClasseCS>(int TipoClasse)>;

class TListaClasseCS {
public:
    explicit TListaClasseCS(int aTipoClasse) : FTipoClasse(aTipoClasse) {}
    virtual ~TListaClasseCS();
    TListaClasseCS(const TListaClasseCS &) = delete;
    TListaClasseCS &operator=(const TListaClasseCS &) = delete;

    int TipoClasse() const { return FTipoClasse; }
    const TCriaClasseCSFunc &CriaClasse() const { return FCriaClasse; }
    void SetCriaClasse(TCriaClasseCSFunc cria) { FCriaClasse = std::move(cria); }

    // Appends and returns the object; an object already in the list leaves the list as it was.
    TClasseCS *Add(std::unique_ptr<TClasseCS> Obj);
    // Takes the object out and hands it back (not freed); Indice gets the index it had, -1 when absent.
    std::unique_ptr<TClasseCS> Remove(TClasseCS *Obj, int *Indice = nullptr);
    void Limpa();

    int Count() const { return int(FItens.size()); }
    // An index outside the list throws std::out_of_range.
    TClasseCS *GetItem(int I) const;
    TClasseCS *Itens(int I) const { return GetItem(I); }
    // The first item whose key equals V by variant equality; nullptr when none.
    TClasseCS *GetItemPorChave(const qz::Variant &V) const;
    TClasseCS *ItemPorChave(const qz::Variant &V) const { return GetItemPorChave(V); }

    void AtualizaCache();

    // Every item whole. When an item fails, the list is still closed and the error goes on.
    void SalvaStream(qz::ByteStream &S);
    // Replaces the items with those read; a stream that fails leaves the list as it was.
    void LeStream(qz::ByteStream &S);
    void SalvaArquivo(const QString &Nome);
    // A file that does not exist leaves the list as it was.
    void LeArquivo(const QString &Nome);

    // Appends one row per item, in order, and posts it (a row that fails is cancelled and the error goes on).
    void SalvaDataset(qz::db::Table &Tab);
    void SalvaDataset(qz::db::MemTable &Tab);
    // From the first row on, one new item per row, appended: the list is not emptied first.
    void LeDataset(qz::db::Table &Tab);
    void LeDataset(qz::db::MemTable &Tab);

    // Each list is used by one thread at a time, so these do nothing.
    void Lock() {}
    void Unlock() {}

private:
    int FTipoClasse;
    std::vector<std::unique_ptr<TClasseCS>> FItens;
    TCriaClasseCSFunc FCriaClasse;
};
