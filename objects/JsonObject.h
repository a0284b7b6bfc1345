#pragma once
// A JSON object whose members keep the order in which they were added (an object's properties go out in their
// declaration order), with the removal a caller needs before handing it on.
#include <utility>
#include <vector>

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace qz {

class JsonObject {
public:
    // An existing member keeps its place and takes the new value.
    void insert(const QString &name, const QJsonValue &value);
    bool remove(const QString &name);
    bool contains(const QString &name) const;
    // Undefined when there is no such member.
    QJsonValue value(const QString &name) const;
    QStringList keys() const;
    int size() const { return int(m_members.size()); }
    bool isEmpty() const { return m_members.empty(); }

    // Compact text, members in order: "{}" when empty.
    QByteArray toJson() const;
    QJsonObject toQJsonObject() const;

private:
    std::vector<std::pair<QString, QJsonValue>> m_members;
};

} // namespace qz
