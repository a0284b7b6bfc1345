/*
 * Gives each object a property cache and passes reading, writing, copying and JSON to it, so that
 * derived classes supply their property table and key. Beside that it keeps a locked, program-wide
 * map from integer handles to live objects: ObjectInt enters an object, SalvaDataset writes the
 * handle into a row, PorObjectInt finds the object again and the destructor takes it out.
 */
#include "objects/ClasseCS.h"

#include <limits>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace {

QString mensagemErro(const std::exception &e) {
    return QString::fromUtf8(e.what());
}

struct RegistroObjetos {
    std::mutex mutex;
    std::unordered_map<int, TClasseCS *> porHandle;
    int ultimo = 0;
};

RegistroObjetos &Registro() {
    static RegistroObjetos r;
    return r;
}

} // namespace

TClasseCS::TClasseCS() : FCacheProp(std::make_unique<TCacheProp>(*this)) {}

TClasseCS::~TClasseCS() {
    if (FObjectInt) {
        RegistroObjetos &r = Registro();
        std::lock_guard lock(r.mutex);
        r.porHandle.erase(FObjectInt);
    }
}

int TClasseCS::ObjectInt() const {
    RegistroObjetos &r = Registro();
    std::lock_guard lock(r.mutex);
    // Tested under the lock, so two threads asking at once get the same number.
    if (!FObjectInt) {
        // Handles are not reused while the program runs, so a stale row never finds another object.
        do {
            // After the largest int the count restarts at 1, because 0 in FObjectInt means that no
            // handle was given yet; the loop then skips numbers still held by live objects.
            r.ultimo = r.ultimo == std::numeric_limits<int>::max() ? 1 : r.ultimo + 1;
        } while (r.porHandle.count(r.ultimo));
        FObjectInt = r.ultimo;
        r.porHandle.emplace(FObjectInt, const_cast<TClasseCS *>(this));
    }
    return FObjectInt;
}

TClasseCS *TClasseCS::PorObjectInt(int handle) {
    RegistroObjetos &r = Registro();
    std::lock_guard lock(r.mutex);
    const auto it = r.porHandle.find(handle);
    return it == r.porHandle.end() ? nullptr : it->second;
}

void TClasseCS::LeDataset(qz::db::Dataset &Tab) {
    FCacheProp->LeDataset(Tab);
}

void TClasseCS::SalvaDataset(qz::db::Dataset &Tab) {
    FCacheProp->SalvaDataset(Tab);
    const int campo = Tab.fieldIndex(QStringLiteral("ObjectInt"));
    // Asking here registers the object, so saving to a dataset without the field gives out no
    // handle.
    if (campo >= 0) Tab.field(campo).setInt64(ObjectInt());
}

const TPropTable &TClasseCS::TabelaPropriedades() {
    static const TPropTable vazia;
    return vazia;
}

bool TClasseCS::LeStream(qz::ByteStream &S) {
    return FCacheProp->LeStream(S);
}

bool TClasseCS::LeReader(qz::ObjectReader &R) {
    return FCacheProp->LeReader(R);
}

void TClasseCS::SalvaWriter(qz::ObjectWriter &W, bool SoAlterados) {
    try {
        FCacheProp->SalvaWriter(W, SoAlterados);
    } catch (const std::exception &e) {
        // Callers see std::runtime_error whatever std::exception type the cache raised; the text
        // keeps its message.
        throw std::runtime_error(("TClasseCS.SalvaWriter - Exception: " + mensagemErro(e)).toStdString());
    }
}

void TClasseCS::SalvaStream(qz::ByteStream &S, bool SoAlterados) {
    try {
        FCacheProp->SalvaStream(S, SoAlterados);
    } catch (const std::exception &e) {
        throw std::runtime_error(("TClasseCS.SalvaStream - Exception: " + mensagemErro(e)).toStdString());
    }
}

void TClasseCS::Assign(const TClasseCS &ObjFonte) {
    FCacheProp->Assign(ObjFonte);
}

qz::JsonObject TClasseCS::AsJsonVariant(bool SoAlterados) {
    return FCacheProp->AsJsonVariant(SoAlterados);
}
