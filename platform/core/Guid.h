#pragma once
// A GUID laid out as the stored and streamed form: a 32-bit, two 16-bit integers (little-endian) and eight
// bytes.
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qz {

class GuidError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    static Guid empty() { return {}; }
    static Guid create();
    // Exactly 16 bytes, else GuidError.
    static Guid fromBytes(QByteArrayView bytes);
    QByteArray toBytes() const;

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in any case; anything else is nullopt / GuidError.
    static std::optional<Guid> tryParse(const QString &text);
    static Guid parse(const QString &text);
    // Braced, upper-case, 38 characters.
    QString toString() const;

    bool isEmpty() const { return *this == Guid{}; }
    auto operator<=>(const Guid &) const = default;
};

} // namespace qz
