#include "customers/ThreadStrings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace {

// A slow database must not keep the program from ending for long.
constexpr int kLimiteLeituraMs = 30000;

// Owned by the application, so that its end waits for the readings instead of cutting them off.
QThreadPool &leituras() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(2);
    }
    return *pool;
}

} // namespace

QStringList TThreadStrings::Distintos(qz::db::Database &aDb, const QString &aColuna) {
    // The column name is one of this file's constants, never typed by a user.
    qz::db::Query q(aDb, QStringLiteral("select distinct(%1) as %1 from Cliente").arg(aColuna));
    q.setTimeout(kLimiteLeituraMs);
    q.open();
    QStringList lista;
    QSet<QString> vistos;
    for (q.first(); !q.eof(); q.next()) {
        const QString v = q.field(aColuna).asString().trimmed();
        if (v.isEmpty() || vistos.contains(v)) continue;
        vistos.insert(v);
        lista << v;
    }
    return lista;
}

void TThreadStrings::Inicia(const qz::db::Database &aDb, QObject *aReceptor, Destino aAoTerminar) {
    auto *emissor = new TThreadStrings;
    // Queued to the receiver's thread; Qt drops the call when the receiver was destroyed meanwhile.
    connect(emissor, &TThreadStrings::Prontas, aReceptor, std::move(aAoTerminar), Qt::QueuedConnection);
    leituras().start([emissor, info = aDb.info(), opcoes = aDb.options()] {
        try {
            const std::unique_ptr<qz::db::Database> db = qz::db::Database::open(info, opcoes);
            const QStringList bairros = Distintos(*db, QStringLiteral("Bairro"));
            const QStringList cidades = Distintos(*db, QStringLiteral("Cidade"));
            emit emissor->Prontas(bairros, cidades);
        } catch (...) {
            // The lists only help typing; the form works without them, and nothing here is worth a message.
        }
        emissor->deleteLater();
    });
}

void TThreadStrings::AguardaTodas() {
    leituras().waitForDone();
}
