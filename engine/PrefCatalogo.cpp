/*
 * Converts between the first row of the catalog settings table and its JSON document.
 * CarregaPrefCatalogo builds the document from the row; SalvaPrefCatalogo checks the document's
 * shape, then edits that row or appends one, and posts it or cancels. The address texts pass
 * through one shared list of name pairs, which keeps both directions in step. On saving, small
 * typed readers replace an unusable member with a default instead of raising. Both functions open
 * the table if needed and leave it open.
 */
#include "engine/PrefCatalogo.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/EConvertError.h"
#include "base/qzDebugLog.h"
#include "platform/core/Guid.h"
#include "platform/db/Table.h"

namespace {

using Json = TDocCatalogo;

// Each address member with its column, in the document's order.
struct Membro {
    const char *json;
    const char *coluna;
};
// The country is handled apart from this list because it follows the coordinates in the document,
// and the JSON type keeps members in insertion order.
const Membro kEnderecoTextos1[] = {{"formattedAddress", "addressFormattedAddress"},
                                   {"street", "addressStreet"},
                                   {"number", "addressNumber"},
                                   {"complement", "addressComplement"},
                                   {"neighborhood", "addressNeighborhood"},
                                   {"city", "addressCity"},
                                   {"state", "addressState"},
                                   {"zipCode", "addressZipCode"}};

std::string utf8(const QString &s) {
    return s.toStdString();
}

// Null means that the member is absent; a member whose value is JSON null still gives a pointer.
// The pointer refers into obj, so obj must outlive it unchanged.
const Json *membro(const Json &obj, const char *nome) {
    const auto i = obj.find(nome);
    return i == obj.end() ? nullptr : &*i;
}

QString texto(const Json &obj, const char *nome) {
    const Json *m = membro(obj, nome);
    return m && m->is_string() ? QString::fromStdString(m->get<std::string>()) : QString();
}

bool booleano(const Json &obj, const char *nome) {
    const Json *m = membro(obj, nome);
    return m && m->is_boolean() && m->get<bool>();
}

// Integers count as numbers here, so a latitude written as 12 is read as 12.0.
double real(const Json &obj, const char *nome) {
    const Json *m = membro(obj, nome);
    return m && m->is_number() ? m->get<double>() : 0.0;
}

// An integer member within the range of its column; anything else is 0.
template <typename T> T inteiro(const Json &obj, const char *nome) {
    const Json *m = membro(obj, nome);
    if (!m) return 0;
    // The unsigned case must come first, since is_number_integer() is also true for unsigned
    // values and reading a huge one as int64 would change it. For a 32-bit T, 3000000000 is above
    // 2147483647 and gives 0.
    if (m->is_number_unsigned()) {
        const auto v = m->get<std::uint64_t>();
        return v <= std::uint64_t(std::numeric_limits<T>::max()) ? T(v) : 0;
    }
    if (m->is_number_integer()) {
        const auto v = m->get<std::int64_t>();
        return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max() ? T(v) : 0;
    }
    // A number with a fraction part ends here as well, so even 5.0 gives 0.
    return 0;
}

// Hands its argument back so that the check can stand where the object is used.
const Json &objeto(const Json &v) {
    if (!v.is_object()) throw EConvertError(QStringLiteral("Invalid cast (TgoBsonValue.AsBsonDocument)"));
    return v;
}

} // namespace

void CarregaPrefCatalogo(qz::db::Table &aPref, bool &aLocalConfig, TDocCatalogo &aJson) {
    if (aPref.isOpen())
        aPref.refresh();
    else
        aPref.open();
    aPref.first();
    aLocalConfig = !aPref.eof();
    // Reset before the early return, so that a document left in aJson from an earlier call does
    // not pass for this table's.
    aJson = nullptr;
    if (!aLocalConfig) return;
    const auto s = [&](const char *c) { return utf8(aPref.field(QString::fromLatin1(c)).asString()); };
    Json endereco = Json::object();
    for (const Membro &m : kEnderecoTextos1)
        endereco[m.json] = s(m.coluna);
    // Coordinates, not amounts: the catalog document carries them as JSON numbers.
    endereco["latitude"] = aPref.field(QStringLiteral("addressLatitude")).asDouble();
    endereco["longitude"] = aPref.field(QStringLiteral("addressLongitude")).asDouble();
    endereco["country"] = s("addressCountry");
    Json data = Json::object();
    data["_id"] = s("idPref");
    data["shopCode"] = std::int32_t(aPref.field(QStringLiteral("shopCode")).asInt64());
    data["identifier"] = s("identifier");
    data["address"] = std::move(endereco);
    data["name"] = s("name");
    data["color"] = s("color");
    data["locale"] = s("locale");
    data["phone"] = std::int64_t(aPref.field(QStringLiteral("phone")).asInt64());
    data["publicCatalog"] = aPref.field(QStringLiteral("publicCatalog")).asBool();
    data["publicAllProducts"] = aPref.field(QStringLiteral("publicAllProducts")).asBool();
    // aJson is filled only after all fields have been read; if a read raises, the caller is left
    // with null and not half a document.
    aJson = Json::object();
    aJson["data"] = std::move(data);
}

bool SalvaPrefCatalogo(qz::db::Table &aPref, const TDocCatalogo &aJson, const QString &aContexto) {
    if (aPref.isOpen())
        aPref.refresh();
    else
        aPref.open();
    const Json *dados = aJson.is_object() ? membro(aJson, "data") : nullptr;
    if (!dados || dados->is_null()) return false;
    try {
        // Checked before the row is touched, so that a document of another shape changes nothing.
        const Json &data = objeto(*dados);
        const Json *endereco = membro(data, "address");
        // Called only for its check. An "address" that is present but null raises here, while a
        // null "data" has already returned false above.
        if (endereco) objeto(*endereco);
        aPref.first();
        if (aPref.eof()) {
            aPref.append();
            // Only a new row gets a UID; editing an existing row keeps the one it has.
            aPref.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        } else {
            aPref.edit();
        }
        try {
            const auto f = [&](const char *c) { return aPref.field(QString::fromLatin1(c)); };
            f("idPref").setString(texto(data, "_id"));
            f("shopCode").setInt64(inteiro<std::int32_t>(data, "shopCode"));
            f("identifier").setString(texto(data, "identifier"));
            f("name").setString(texto(data, "name"));
            f("color").setString(texto(data, "color"));
            f("locale").setString(texto(data, "locale"));
            f("phone").setInt64(inteiro<std::int64_t>(data, "phone"));
            f("publicCatalog").setBool(booleano(data, "publicCatalog"));
            f("publicAllProducts").setBool(booleano(data, "publicAllProducts"));
            if (endereco) {
                for (const Membro &m : kEnderecoTextos1)
                    f(m.coluna).setString(texto(*endereco, m.json));
                f("addressLatitude").setDouble(real(*endereco, "latitude"));
                f("addressLongitude").setDouble(real(*endereco, "longitude"));
                f("addressCountry").setString(texto(*endereco, "country"));
            }
            aPref.post();
        } catch (...) {
            // Drops the half-filled edit or append so that the table does not stay in edit mode,
            // then passes the exception to the outer handler for the log.
            aPref.cancel();
            throw;
        }
    } catch (const std::exception &e) {
        WriteDebugLog(aContexto + QStringLiteral(" - Exception: ") + QString::fromUtf8(e.what()), true);
        throw;
    }
    return true;
}
