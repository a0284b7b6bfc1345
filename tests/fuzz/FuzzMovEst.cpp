// The sale request record (TqzMovEst, with its item and payment lists) on any bytes, read as the store server
// reads a posting: strictly, the whole payload, the decoding errors refused. Beyond "no crash, no over-read",
// a record that reads writes its own form, which reads back to the same record, and its totals and spreads
// either compute or refuse with CurrencyError, as the engine meets them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "objects/qzMovEst.h"
#include "objects/qzRegistroTexto.h"
#include "platform/core/ByteStream.h"
#include "platform/core/Decimal.h"

namespace {

void Exige(bool condicao, const char *o_que) {
    if (condicao) return;
    std::fprintf(stderr, "falhou: %s\n", o_que);
    std::abort();
}

QByteArray Grava(TqzMovEst &m) {
    qz::MemoryStream s;
    m.SalvaStream(s, false);
    return s.data();
}

// As the server's reader: true only when the stream decodes whole and leaves nothing unread.
bool Le(const QByteArray &bytes, TqzMovEst &m) {
    qz::MemoryStream s(bytes);
    TLeituraEstrita estrita;
    try {
        if (!m.LeStream(s)) return false;
    } catch (const qz::StreamError &) {
        return false;
    } catch (const ERegistroDanificado &) {
        return false;
    } catch (const qz::CurrencyError &) {
        return false;
    }
    Exige(s.position() <= s.size(), "leitura além do fim");
    return s.atEnd();
}

void Totais(TqzMovEst &m) {
    try {
        (void)m.TotalFinal();
        (void)m.DescTot();
        (void)m.calcDescRat();
        (void)m.ValorTroco();
        (void)m.ValorDebitado();
        (void)m.QuantTot();
        m.SalvaOutDesp();
        m.SalvaDescPago();
    } catch (const qz::CurrencyError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TqzMovEst m;
    if (!Le(bytes, m)) return 0;
    // The input may name the properties in any order, and some setters reach the items (FidResgate), so
    // the first write is the record's own form; that form must then read back to itself.
    TqzMovEst copia;
    Exige(Le(Grava(m), copia), "o registro gravado não se lê");
    const QByteArray propria = Grava(copia);
    TqzMovEst outra;
    Exige(Le(propria, outra), "o registro regravado não se lê");
    Exige(Grava(outra) == propria, "o registro relido grava outros bytes");
    Totais(m);
    return 0;
}
