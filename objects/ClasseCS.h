#pragma once
// Every object that travels between the admin program and the store server. Its fields are the properties in
// its class's property table; TCacheProp does the generic work on them.
//
// A class declares its table once (see PropTable.h) and answers it:
//
//     class TqzUsuario : public TqzClasse {
//     public:
//         static const TPropTable &TabelaPropriedades();
//         const TPropTable &Propriedades() const override { return TabelaPropriedades(); }
//         ...
//     };
#include <memory>

#include <QString>

#include "objects/CacheProp.h"
#include "objects/JsonObject.h"
#include "objects/ObjectReader.h"
#include "objects/ObjectWriter.h"
#include "objects/PropTable.h"
#include "platform/core/ByteStream.h"
#include "platform/core/Variant.h"

namespace qz::db {
class Dataset;
}

class TClasseCS {
public:
    TClasseCS();
    virtual ~TClasseCS();
    TClasseCS(const TClasseCS &) = delete;
    TClasseCS &operator=(const TClasseCS &) = delete;

    // TClasseCS itself publishes nothing.
    static const TPropTable &TabelaPropriedades();
    virtual const TPropTable &Propriedades() const { return TabelaPropriedades(); }

    virtual qz::Variant GetChave() const = 0;
    // Reads the object at the stream's position; true when at least one property name was read. A stream that
    // fails (ObjectReadError) leaves every property as it was.
    virtual bool LeStream(qz::ByteStream &S);
    virtual bool LeReader(qz::ObjectReader &R);
    virtual void SalvaWriter(qz::ObjectWriter &W, bool SoAlterados);
    virtual void SalvaStream(qz::ByteStream &S, bool SoAlterados);
    // Sets the properties from the fields of the dataset's current row, by name.
    virtual void LeDataset(qz::db::Dataset &Tab);
    // Sets the fields of the current row (in edit or insert state) from the properties; a field named
    // "ObjectInt" gets the object's handle, by which a grid row leads back to the object.
    virtual void SalvaDataset(qz::db::Dataset &Tab);
    // ObjFonte must be of this object's class (std::invalid_argument otherwise).
    virtual void Assign(const TClasseCS &ObjFonte);
    virtual qz::JsonObject AsJsonVariant(bool SoAlterados);

    void AtualizaCache() { FCacheProp->LeProps(); }
    void Reverte() { FCacheProp->Reverte(); }
    void LimpaCache() { FCacheProp->Limpa(); }
    bool HaAlteracoes() const { return FCacheProp->Alterou(); }
    // The property names the last stream read found, joined by ";".
    QString PropriedadesAlteradas() const { return FCacheProp->PropertiesAlteradas(); }

    qz::Variant Chave() const { return GetChave(); }
    // A handle of this object that fits a 32-bit field (a pointer does not), given on first use.
    int ObjectInt() const;
    // The live object with that handle; nullptr once it is gone.
    static TClasseCS *PorObjectInt(int handle);

    TCacheProp &CacheProp() { return *FCacheProp; }
    const TCacheProp &CacheProp() const { return *FCacheProp; }

private:
    std::unique_ptr<TCacheProp> FCacheProp;
    mutable int FObjectInt = 0;
};
