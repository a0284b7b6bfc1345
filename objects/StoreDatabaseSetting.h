#pragma once
// The store database as the local settings name it: the "db" line of the settings file (a URL) and the
// "SenhaSessaoBD" line (its password). Both programs check the URL here and word their failures here, so
// that a shop reads one message naming the setting, the file and an example, whichever program speaks.
// The database's own text (often English) is for the log, never the message alone.
#include <QString>

#include "platform/db/ConnectionInfo.h"
#include "platform/db/DbError.h"

namespace qz {

struct StoreDatabaseSetting {
    static const QString Name;         // "db"
    static const QString PasswordName; // "SenhaSessaoBD"
    static const QString ExampleUrl;   // a PostgreSQL URL of the documented form

    // The URL of the setting (or of the server's --db) checked: a password inside it, a PostgreSQL URL
    // without a user or a malformed text throw qz::db::Error with the message for settingsFile.
    static db::ConnectionInfo parse(const QString &url, const QString &settingsFile);

    // The message for a database that could not be reached.
    static QString unavailable(const db::Unavailable &e, const db::ConnectionInfo &info,
                               const QString &settingsFile);
    // The admin program found no database to open: no setting, and the server serves none of this PC.
    static QString missing(const QString &settingsFile);
    // The database the admin program opened is not the one its store server serves.
    static QString otherStore(const db::ConnectionInfo &info, const QString &settingsFile);
    // The store server's settings name a database and it was pointed at another one that holds no store.
    static QString notTheConfiguredStore(const db::ConnectionInfo &given,
                                         const db::ConnectionInfo &configured, const QString &settingsFile);
};

} // namespace qz
