// The object and list stream readers on any bytes. The first byte picks the reader; the rest is the stream.
// Beyond "no crash, no over-read", it checks what the readers promise: a read that fails changes nothing, and
// what a successful read set writes and reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TestClasses.h"
#include "objects/ObjectReader.h"

namespace {

QByteArray Grava(TClasseCS &obj) {
    qz::MemoryStream s;
    obj.SalvaStream(s, false);
    return s.data();
}

QByteArray Grava(TListaClasseCS &l) {
    qz::MemoryStream s;
    l.SalvaStream(s);
    return s.data();
}

void Exige(bool condicao) {
    if (!condicao) std::abort();
}

template <typename T> void Objeto(const QByteArray &bytes) {
    T obj;
    obj.FNome = QStringLiteral("antes");
    const QByteArray antes = Grava(obj);
    qz::MemoryStream s(bytes);
    try {
        obj.LeStream(s);
    } catch (const qz::StreamError &) {
        Exige(Grava(obj) == antes);
        return;
    }
    Exige(s.position() <= s.size());
    const QByteArray primeira = Grava(obj);
    T copia;
    qz::MemoryStream s2(primeira);
    copia.LeStream(s2);
    Exige(s2.atEnd());
    Exige(Grava(copia) == primeira);
}

void Lista(const QByteArray &bytes) {
    TListaTeste lista;
    lista.Novo(1, QStringLiteral("fica"));
    const QByteArray antes = Grava(lista);
    qz::MemoryStream s(bytes);
    try {
        lista.LeStream(s);
    } catch (const qz::StreamError &) {
        Exige(Grava(lista) == antes);
        return;
    }
    const QByteArray primeira = Grava(lista);
    TListaTeste copia;
    qz::MemoryStream s2(primeira);
    copia.LeStream(s2);
    Exige(copia.Count() == lista.Count());
    Exige(Grava(copia) == primeira);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        Objeto<TTesteTudo>(bytes);
        break;
    case 1:
        Lista(bytes);
        break;
    default:
        Objeto<TTesteFilho>(bytes);
        break;
    }
    return 0;
}
