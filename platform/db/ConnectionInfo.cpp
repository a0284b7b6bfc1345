/*
 * Turns the text address of a database into its parts and back. The prefix picks the backend,
 * malformed text ends in an exception instead of a half-filled result, and the text written back
 * carries no password.
 */
#include "platform/db/ConnectionInfo.h"

#include <QRegularExpression>

#include "platform/db/DbError.h"

namespace qz::db {

ConnectionInfo ConnectionInfo::parse(const QString &url) {
    ConnectionInfo info;
    if (url.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        info.backend = Backend::Sqlite;
        info.path = url.mid(7);
        if (info.path.startsWith(QLatin1String("//"))) info.path = info.path.mid(2);
        if (info.path.isEmpty()) throw Error(QStringLiteral("Banco de dados SQLite sem caminho"));
        return info;
    }
    static const QRegularExpression pg(
        QStringLiteral("^postgres(?:ql)?://(?:([^@/:]+)(:[^@/]*)?@)?([^/:@]+)(?::(\\d+))?/([^/?#]+)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pg.match(url);
    if (!m.hasMatch()) {
        // Text with an "@" or a postgres prefix may hold a password, so this message does not
        // quote it.
        if (url.contains(QLatin1Char('@')) || url.startsWith(QLatin1String("postgres"), Qt::CaseInsensitive))
            throw Error(QStringLiteral("Endereço de banco de dados PostgreSQL inválido"));
        throw Error(QStringLiteral("Endereço de banco de dados inválido: %1").arg(url));
    }
    // The group includes the colon, so "user:@host" with an empty password has length 1 and is
    // refused too.
    if (m.capturedLength(2) > 0)
        throw Error(
            QStringLiteral("A senha do banco de dados não pode fazer parte do endereço; use a configuração"));
    info.backend = Backend::Postgres;
    info.user = m.captured(1);
    info.host = m.captured(3);
    info.port = m.capturedLength(4) > 0 ? m.captured(4).toInt() : 5432;
    info.database = m.captured(5);
    return info;
}

QString ConnectionInfo::toUrl() const {
    if (backend == Backend::Sqlite) return QStringLiteral("sqlite:") + path;
    QString url = QStringLiteral("postgresql://");
    if (!user.isEmpty()) url += user + QLatin1Char('@');
    return url + host + QLatin1Char(':') + QString::number(port) + QLatin1Char('/') + database;
}

ConnectionInfo ConnectionInfo::withDatabase(const QString &name) const {
    ConnectionInfo copy = *this;
    copy.database = name;
    return copy;
}

} // namespace qz::db
