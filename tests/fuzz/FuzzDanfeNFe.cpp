// The NF-e reader on any text (notes arrive from suppliers, e-mail and the tax authority's download): the
// path reader's routines and LoadXML either read the text or refuse it with EVeltrin, never crash, hang or
// leave a half-read note behind; the duplicates of a note that read either read or refuse too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fiscal/LeituraXML.h"
#include "fiscal/qzDMdanfe_NFE.h"
#include "objects/qzErros.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString xml = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // One module for every input, as a screen keeps its own: each load starts from what the last one left.
    static TdmDanfe_nfe d;
    try {
        d.LoadXML(xml);
    } catch (const EVeltrin &) {
        for (const qz::db::MemTable *t :
             {&d.mtIDE, &d.mtEmit, &d.mtDest, &d.mtItem, &d.mtTotal, &d.mtEntrega, &d.mtTransp, &d.mtPag})
            if (!t->isEmpty()) std::abort();
        if (!d.XML().isEmpty() || !d.Emitente().CNPJ.isEmpty()) std::abort();
        return 0;
    }
    try {
        d.Cobranca();
    } catch (const EVeltrin &) {
    }
    return 0;
}
