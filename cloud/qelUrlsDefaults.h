#pragma once
// The built-in layer of the service-URL table: each service key is a service base (a local setting) followed
// by its path; the keys that are not URLs have plain defaults. The bases' own defaults use reserved
// ".invalid" hosts: an install that has not been given the maker's addresses reaches nothing.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qz {
class SettingsFile;
}

class TqelUrlsDefaults {
public:
    struct TServiceKey {
        QString Nome;
        QString Base; // the setting that holds its service base
        QString Path; // appended to the base as it stands
    };

    static const QList<TServiceKey> &ServiceKeys();
    // name=value of the keys whose defaults are plain values (catalogo_bucket_name and websocket come from
    // settings).
    static QStringList PlainValues(const QHash<QString, QString> &aBases);
    // Setting name -> default value, for every service base and for catalogo_bucket_name and websocket.
    static const QHash<QString, QString> &DefaultBases();
    // DefaultBases with every setting present in aSettings (non-empty) taken from there.
    static QHash<QString, QString> BasesFrom(const qz::SettingsFile &aSettings);
    // The name=value lines of the built-in layer.
    static QStringList Build(const QHash<QString, QString> &aBases);
};
