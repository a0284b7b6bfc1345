// The real store server killed (SIGKILL) at chosen points of a new store's first start, then started again:
// the second start finishes the store as an unbroken first start would have, and runs no repair step.
#include <csignal>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <thread>

#include "ServerTestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "server/StepCatalogue.h"

using namespace qz;

namespace primeirapartida {

QString um(db::Database &db, const QString &sql) {
    db::Query q(db, sql);
    q.open();
    return q.isEmpty() ? QStringLiteral("<none>") : q.field(0).asString();
}

// Sets an environment variable for the programs started while this lives.
class Ambiente {
public:
    // A child process receives its environment when it starts, so the object must exist before
    // start() is called.
    Ambiente(const char *nome, const QByteArray &valor) : m_nome(nome) { qputenv(nome, valor); }
    ~Ambiente() { qunsetenv(m_nome); }
    // A copy's destructor would unset the variable while the first object still counted on it.
    Ambiente(const Ambiente &) = delete;
    Ambiente &operator=(const Ambiente &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; a string literal does.
    const char *m_nome;
};

} // namespace primeirapartida

TEST(FirstStartCrash, AStartKilledAtAnyPointHealsAtTheNextStart) {
    // The line after which the first start dies.
    const char *const pontos[] = {
        "Banco de dados: tabelas criadas", "Loja nova: usuário \"admin\" criado",
        "Loja nova: configuração padrão gravada",
        "Corrige TEF: 7 de 70", // half-way through the card acquirers
    };
    for (const char *ponto : pontos) {
        SCOPED_TRACE(ponto);
        test::QelservProcess p;
        {
            // Lives to the end of this block only; otherwise the second start would be told to die
            // as well.
            primeirapartida::Ambiente morte("QZ_TEST_KILL_AFTER_LOG", QByteArray(ponto));
            EXPECT_FALSE(p.start({}, 1)) << "the first start was to die";
            QElapsedTimer t;
            t.start();
            // Waits up to 60 seconds for the line, looking every 50 ms, and leaves the verdict to
            // the ASSERT below, which prints the log.
            while (!p.logText().contains(QString::fromUtf8(ponto)) && t.elapsed() < 60000)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            p.waitExit(20000);
        }
        const QString primeiro = p.logText();
        ASSERT_TRUE(primeiro.contains(QString::fromUtf8(ponto))) << primeiro.toStdString();
        // The start must have died before it began listening, or the kill came too late to test
        // anything.
        ASSERT_FALSE(primeiro.contains(QStringLiteral("Escutando"))) << primeiro.toStdString();

        ASSERT_TRUE(p.start()) << p.output().toStdString();
        p.signal(SIGTERM);
        ASSERT_EQ(p.waitExit(), std::optional<int>(0));
        // The log continues across starts: if the first left 900 characters, the second's text
        // begins at position 900.
        const QString segundo = p.logText().mid(primeiro.size());

        auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
        EXPECT_EQ(primeirapartida::um(*db, "SELECT COUNT(*) FROM Usuario"), "1");
        EXPECT_EQ(primeirapartida::um(*db, "SELECT Username FROM Usuario"), "admin");
        EXPECT_EQ(primeirapartida::um(*db, "SELECT Nome FROM Especie WHERE ID = 1 AND Tipo = 0"), "Dinheiro");
        EXPECT_EQ(primeirapartida::um(*db, "SELECT COUNT(*) FROM Config"), "1");
        EXPECT_EQ(primeirapartida::um(*db, "SELECT COUNT(*) FROM Doc"), "10") << "the delivered templates";
        EXPECT_EQ(primeirapartida::um(*db, "SELECT COUNT(*) FROM TefCredenciadora"), "44");
        // The total and the distinct names must agree: a half-filled list begun again from the top
        // would show more rows than names.
        EXPECT_EQ(primeirapartida::um(*db, "SELECT COUNT(DISTINCT Nome) FROM TefCredenciadora"), "44");
        for (const server::MaintenanceStep &s : server::maintenanceSteps()) {
            if (s.family != server::StepFamily::Repair) continue;
            // The line break closes the name, so a step whose name merely begins with this one
            // does not match.
            EXPECT_FALSE(segundo.contains(QStringLiteral("Manutenção: %1\n").arg(s.name)))
                << s.name.toStdString() << " ran on the store this engine created";
        }
        // Shows that maintenance ran to its end, so the repair steps above are absent by choice
        // and not because the start stopped short.
        EXPECT_TRUE(segundo.contains(QStringLiteral("Manutenção do banco concluída\n")))
            << segundo.toStdString();
    }
}
