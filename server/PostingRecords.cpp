/*
 * Decodes the fixed-layout byte records of the posting and cash requests into plain structs. A
 * reader first compares the record's length with the one it expects, and only then picks fields at
 * fixed byte offsets, so the size test is what keeps the unchecked reads below inside the buffer.
 */
#include "server/PostingRecords.h"

#include <cmath>
#include <cstring>

#include <QtEndian>

#include "objects/RegistrosServidor.h"

namespace qz::server {

namespace {

// Does no bounds check: the caller must have verified the record's size. Fields are packed, so
// offsets such as 31 are unaligned, which qFromLittleEndian accepts from a raw pointer.
template <typename T> T le(QByteArrayView reg, int offset) {
    return qFromLittleEndian<T>(reg.data() + offset);
}

// Goes through a 64-bit integer so the byte order is settled before the bits become a double; the
// result may still be NaN or infinite.
double leDouble(QByteArrayView reg, int offset) {
    const std::uint64_t bits = le<std::uint64_t>(reg, offset);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

} // namespace

std::optional<RegCancelaTran> leRegCancelaTran(QByteArrayView reg) {
    if (reg.size() != TamRegCancelaTran) return std::nullopt;
    // A 30-character short string takes 31 bytes with its length byte, so the number starts at 31
    // and the next string at 35.
    return RegCancelaTran{LeShortString(reg, 0, 30), le<std::int32_t>(reg, 31), LeShortString(reg, 35, 250)};
}

std::optional<RegAbreCaixa> leRegAbreCaixa(QByteArrayView reg) {
    if (reg.size() != TamRegAbreCaixa) return std::nullopt;
    // 21 wide characters of two bytes fill 0 to 41; the amount is a raw scaled integer, not a
    // double.
    return RegAbreCaixa{LeWideChar(reg, 0, 21), Currency::fromRaw(le<std::int64_t>(reg, 42)),
                        le<std::int32_t>(reg, 50)};
}

std::optional<RegFechaCaixa> leRegFechaCaixa(QByteArrayView reg) {
    if (reg.size() != TamRegFechaCaixa) return std::nullopt;
    // Here the number comes before the amount, the reverse of the opening record.
    return RegFechaCaixa{LeWideChar(reg, 0, 21), le<std::int32_t>(reg, 42),
                         Currency::fromRaw(le<std::int64_t>(reg, 46))};
}

std::optional<RegCorrigeDataCaixa> leRegCorrigeDataCaixa(QByteArrayView reg) {
    if (reg.size() != TamRegCorrigeDataCaixa) return std::nullopt;
    const double abertura = leDouble(reg, 46);
    const double fechamento = leDouble(reg, 54);
    if (!std::isfinite(abertura) || !std::isfinite(fechamento)) return std::nullopt;
    return RegCorrigeDataCaixa{LeWideChar(reg, 0, 21), le<std::int32_t>(reg, 42), DateTime(abertura),
                               DateTime(fechamento)};
}

std::optional<RegAjustaPontosFid> leRegAjustaPontosFid(QByteArrayView reg) {
    if (reg.size() != TamRegAjustaPontosFid) return std::nullopt;
    const double pontos = leDouble(reg, 27);
    // NaN compares false with every bound, so a later test such as Pontos < 0 would let it pass.
    if (!std::isfinite(pontos)) return std::nullopt;
    return RegAjustaPontosFid{LeShortString(reg, 0, 20), le<std::int32_t>(reg, 21), le<std::int16_t>(reg, 25),
                              pontos, LeShortString(reg, 35, 200)};
}

std::optional<QString> leRegZerarEstoque(QByteArrayView reg) {
    if (reg.size() != TamRegZerarEstoque) return std::nullopt;
    return LeShortString(reg, 0, 30);
}

std::optional<Guid> leRegGuid(QByteArrayView reg) {
    if (reg.size() != 16) return std::nullopt;
    return Guid::fromBytes(reg);
}

} // namespace qz::server
