#pragma once
// The districts and cities already typed on customers, for the address editors' lists. Read on a worker
// thread with a database session of its own, so that opening the record form never waits for them; each
// reading fills lists of its own and hands them over on the receiver's thread.
#include <functional>

#include <QObject>
#include <QStringList>

namespace qz::db {
class Database;
}

class TThreadStrings : public QObject {
    Q_OBJECT
public:
    using Destino = std::function<void(const QStringList &aBairros, const QStringList &aCidades)>;

    // Reads the lists on a session like aDb's (its store, its password from the settings); aAoTerminar
    // runs on aReceptor's thread, and not at all when aReceptor is gone by then or the reading failed.
    static void Inicia(const qz::db::Database &aDb, QObject *aReceptor, Destino aAoTerminar);
    // Waits for the readings still running (they end with the program).
    static void AguardaTodas();
    // The distinct trimmed non-empty values of one column of Cliente, in the order first read.
    static QStringList Distintos(qz::db::Database &aDb, const QString &aColuna);

signals:
    void Prontas(const QStringList &aBairros, const QStringList &aCidades);
};
