/*
 * Stores members in a vector of name and value pairs, so that insertion order survives into the
 * text. Look-ups scan from the front, and insert keeps names unique by overwriting, which lets
 * remove and value stop at the first match.
 */
#include "objects/JsonObject.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qz {

namespace {

// QJsonDocument writes only whole documents; a one-element array gives the text of one value.
QByteArray valueText(const QJsonValue &v) {
    const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    // Cuts off the two brackets: the five bytes ["a"] leave the three bytes "a", quotes included.
    return array.mid(1, array.size() - 2);
}

} // namespace

void JsonObject::insert(const QString &name, const QJsonValue &value) {
    for (auto &m : m_members) {
        if (m.first == name) {
            m.second = value;
            return;
        }
    }
    m_members.emplace_back(name, value);
}

bool JsonObject::remove(const QString &name) {
    const auto it =
        std::find_if(m_members.begin(), m_members.end(), [&](const auto &m) { return m.first == name; });
    if (it == m_members.end()) return false;
    m_members.erase(it);
    return true;
}

bool JsonObject::contains(const QString &name) const {
    return std::any_of(m_members.begin(), m_members.end(), [&](const auto &m) { return m.first == name; });
}

QJsonValue JsonObject::value(const QString &name) const {
    for (const auto &m : m_members)
        if (m.first == name) return m.second;
    // Undefined differs from a member that is present with a JSON null.
    return QJsonValue(QJsonValue::Undefined);
}

QStringList JsonObject::keys() const {
    QStringList out;
    for (const auto &m : m_members)
        out << m.first;
    return out;
}

QByteArray JsonObject::toJson() const {
    QByteArray out = "{";
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        if (i) out += ',';
        // The name goes through the same writer as a value, which adds its quotes and escapes.
        out += valueText(QJsonValue(m_members[i].first));
        out += ':';
        out += valueText(m_members[i].second);
    }
    out += '}';
    return out;
}

// QJsonObject sorts its keys, so the insertion order is lost here; use toJson where order matters.
QJsonObject JsonObject::toQJsonObject() const {
    QJsonObject out;
    for (const auto &m : m_members)
        out.insert(m.first, m.second);
    return out;
}

} // namespace qz
