#pragma once
// The online catalog's document of the store's presentation row (qelapp_pref): one member "data", an object
// with the shop profile, members in the catalog service's order, shopCode a 32-bit and phone a 64-bit
// integer. The same reading and writing serve the engine module's cursor and the main data module's.
#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace qz::db {
class Table;
}

using TDocCatalogo = nlohmann::ordered_json;

// aLocalConfig: the table has a row; aJson its document, or null without a row.
void CarregaPrefCatalogo(qz::db::Table &aPref, bool &aLocalConfig, TDocCatalogo &aJson);
// False, writing nothing, when aJson has no member "data" or it is null. A "data" (or its "address") that is
// no object raises "Invalid cast (TgoBsonValue.AsBsonDocument)" and changes nothing. A member missing or of
// another type is written as the empty text, 0, 0.0 or false; the address fields keep theirs when "address"
// is missing. A failure is logged with aContexto and raised again.
bool SalvaPrefCatalogo(qz::db::Table &aPref, const TDocCatalogo &aJson, const QString &aContexto);
