#pragma once
// The engine behind every TClasseCS: it walks the object's property table to take and compare a snapshot, to
// write and read the object stream, to copy the object into a dataset row and back, to copy another object
// and to build the JSON form.
#include <vector>

#include <QString>

#include "objects/JsonObject.h"
#include "objects/ObjectReader.h"
#include "objects/ObjectWriter.h"
#include "objects/PropTable.h"
#include "platform/core/ByteStream.h"

namespace qz::db {
class Dataset;
}
class TClasseCS;

// The snapshot of one property.
struct TCachePropItem {
    const TPropInfo *pcPropInfo = nullptr;
    TPropValor pcValor;
};

class TCacheProp {
public:
    explicit TCacheProp(TClasseCS &obj) : FObj(obj) {}
    TCacheProp(const TCacheProp &) = delete;
    TCacheProp &operator=(const TCacheProp &) = delete;

    // Snapshot of every stored property; items are created the first time, in that order.
    void LeProps();
    // Some snapshot differs from the current value (properties without a snapshot are not looked at).
    bool Alterou() const;
    // Puts the snapshot values back; the snapshot stays.
    void Reverte();
    // Drops the snapshot: afterwards every property counts as changed.
    void Limpa();
    // No snapshot, or a snapshot that differs.
    bool AlteradaParaGravar(const TPropInfo &prop) const;

    void SalvaStream(qz::ByteStream &S, bool SoAlterados);
    void SalvaWriter(qz::ObjectWriter &W, bool SoAlterados);
    // The whole object is read before any property is set: a stream that fails changes nothing.
    bool LeStream(qz::ByteStream &S);
    bool LeReader(qz::ObjectReader &R);

    // The row form, driven by the dataset's fields: a field without a property and a property without a field
    // are left alone.
    void LeDataset(qz::db::Dataset &Tab);
    void SalvaDataset(qz::db::Dataset &Tab) const;

    // ObjFonte must be of this object's class.
    void Assign(const TClasseCS &ObjFonte);
    qz::JsonObject AsJsonVariant(bool SoAlterados) const;

    const QString &PropertiesAlteradas() const { return FPropertiesAlteradas; }
    const std::vector<TCachePropItem> &Itens() const { return FItens; }

private:
    const TCachePropItem *Item(const TPropInfo &prop) const;
    void GravaValor(qz::ObjectWriter &W, const TPropInfo &prop) const;
    TPropValor LeValor(qz::ObjectReader &R, const TPropInfo &prop) const;

    TClasseCS &FObj;
    std::vector<TCachePropItem> FItens;
    QString FPropertiesAlteradas;
};
