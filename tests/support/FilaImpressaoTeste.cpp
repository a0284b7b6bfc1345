/*
 * Runs a CUPS queue through the command-line administration tools and reads its jobs back as
 * files. The constructor points the process at the private server before it creates the queue, and
 * only a successful lpadmin sets m_pronta, which also decides whether the destructor deletes the
 * queue. The commands share one runner whose empty result means success. Waiting for jobs is
 * polling the capture folder.
 */
#include "FilaImpressaoTeste.h"

#include <atomic>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "Wait.h"

namespace qz::test {

namespace {

std::atomic<int> filaImpressaoSeq{0};

// A CUPS administration command with fixed arguments; the error text on failure.
QString filaComando(const QString &programa, const QStringList &args) {
    QProcess p;
    p.start(programa, args);
    // Also false when the program could not be started, so a missing tool gives the same message
    // as one that ran past 20 s.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return programa + QStringLiteral(" não terminou");
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return programa + QStringLiteral(" falhou: ") +
               QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return {};
}

QString filaLpadmin(const QStringList &args) {
    return filaComando(QStringLiteral("lpadmin"), args);
}

int filaNumeroTrabalho(const QString &arquivo) {
    // Text that is not a number gives 0.
    return arquivo.mid(4).toInt(); // "job-<id>"
}

} // namespace

FilaImpressaoTeste::FilaImpressaoTeste() {
    const QByteArray servidor = qgetenv("QZ_TEST_CUPS");
    if (servidor.isEmpty()) {
        m_motivo =
            QStringLiteral("sem servidor de impressão de teste (QZ_TEST_CUPS; scripts/test.sh o inicia)");
        return;
    }
    // lp, lpstat and Qt's printing reach the private server, never the system's.
    qputenv("CUPS_SERVER", servidor);
    // The process id parts test programs running side by side, the counter parts queues within
    // one: "qz-teste-4711-2" is the second queue of process 4711.
    m_nome = QStringLiteral("qz-teste-%1-%2").arg(QCoreApplication::applicationPid()).arg(++filaImpressaoSeq);
    const QString erro = filaLpadmin({QStringLiteral("-p"), m_nome, QStringLiteral("-v"),
                                      QStringLiteral("qzcapture:") + m_pasta.path(), QStringLiteral("-E")});
    if (!erro.isEmpty()) {
        m_motivo = erro;
        return;
    }
    m_pronta = true;
}

FilaImpressaoTeste::~FilaImpressaoTeste() {
    if (m_padrao) qunsetenv("LPDEST");
    // The queue goes first; the temporary folder its device writes to is removed after this body,
    // with the members.
    if (m_pronta) filaLpadmin({QStringLiteral("-x"), m_nome});
}

QList<QByteArray> FilaImpressaoTeste::trabalhos() const {
    QStringList nomes = QDir(m_pasta.path()).entryList({QStringLiteral("job-*")}, QDir::Files);
    // Files ending in ".part" are not counted as jobs.
    nomes.erase(
        std::remove_if(nomes.begin(), nomes.end(), [](const QString &n) { return n.endsWith(u".part"); }),
        nomes.end());
    // By number, since by name "job-10" would come before "job-9".
    std::sort(nomes.begin(), nomes.end(), [](const QString &a, const QString &b) {
        return filaNumeroTrabalho(a) < filaNumeroTrabalho(b);
    });
    QList<QByteArray> res;
    for (const QString &n : nomes) {
        QFile f(m_pasta.filePath(n));
        // An unreadable file still takes its place as an empty job, so the count matches the
        // files.
        res.append(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return res;
}

bool FilaImpressaoTeste::esperaTrabalhos(int n, int timeoutMs) const {
    return waitUntil([&] { return trabalhos().size() >= n; }, timeoutMs);
}

bool FilaImpressaoTeste::para(const QString &motivo) {
    return filaComando(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), motivo, m_nome}).isEmpty();
}

bool FilaImpressaoTeste::retoma() {
    return filaComando(QStringLiteral("cupsenable"), {m_nome}).isEmpty();
}

bool FilaImpressaoTeste::rejeita() {
    return filaComando(QStringLiteral("cupsreject"), {m_nome}).isEmpty();
}

bool FilaImpressaoTeste::aceita() {
    return filaComando(QStringLiteral("cupsaccept"), {m_nome}).isEmpty();
}

void FilaImpressaoTeste::tornaPadrao() {
    qputenv("LPDEST", m_nome.toUtf8());
    m_padrao = true;
}

} // namespace qz::test
