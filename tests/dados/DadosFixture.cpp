/*
 * Builds the surroundings in which the data module runs in a test: an emptied settings list, a
 * captured message box, a server process and a logged-in module. The settings list is shared by
 * the whole process and carries the server's port and local name to the module. ProgramaAdmin
 * empties that list, so it has to exist before ServidorNestePc or Loja writes to it, and a module
 * is made only after that.
 */
#include "DadosFixture.h"

#include <csignal>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "base/qzDebugLog.h"
#include "engine/qzSchema.h"
#include "objects/qzCompCliente.h"
#include "objects/qzLocalIni.h"
#include "objects/qzNXServRemoto.h"
#include "platform/db/Query.h"
#include "platform/widgets/MessageBoxes.h"

namespace qz::test {

// The condition is tried before the clock, so one that already holds returns true at once, even
// with a timeout of 0.
bool espera(const std::function<bool()> &cond, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

ProgramaAdmin::ProgramaAdmin() {
    // A new run: no log file left open in an earlier program's folder, the debug switch off.
    CloseDebugLog();
    SetDebugLogHome(m_pasta.path());
    IniLocal().loadFromText(QString());
    IniLocal().setPath(ArquivoIniLocal());
    // A free port: tests run side by side.
    IniLocal().setValue(DadosCfg::PortaHttp, QStringLiteral("0"));
    // The answerer keeps a pointer to this object, so the destructor has to take it out before the
    // list of texts is gone.
    widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
        mensagens << r.text;
        return widgets::MessageAnswer::Ok;
    });
}

ProgramaAdmin::~ProgramaAdmin() {
    widgets::setMessageAnswerer({});
    CloseDebugLog();
    IniLocal().loadFromText(QString());
}

ServidorNestePc::ServidorNestePc(const ProgramaAdmin &admin) : m_nome(uniqueLocalName()) {
    // The result is reported with ADD_FAILURE because a constructor cannot use the fatal
    // assertions, which return.
    if (!QFile::link(QStringLiteral(QZ_QELSERV), admin.pasta() + QStringLiteral("/qelserv")))
        ADD_FAILURE() << "qelserv could not be put in the program folder";
    IniLocal().setValue(QStringLiteral("UltimoServidor"), QStringLiteral("127.0.0.1"));
    IniLocal().setValue(DadosCfg::PortaServidor, QString::number(freeLoopbackPort()));
    IniLocal().setValue(DadosCfg::NomeLocalServidor, m_nome);
    IniLocal().setValue(QStringLiteral("DescobertaPorta"), QStringLiteral("0"));
}

ServidorNestePc::~ServidorNestePc() {
    // A pid of 0 means that no server was started. Passed to kill, it would signal this whole
    // process group.
    if (m_pid > 0) ::kill(pid_t(m_pid), SIGTERM);
}

Sinais::Sinais(TDados &d) {
    // The connections hold this object's address, so it must outlive the module or at least its
    // last signal.
    QObject::connect(&d, &TDados::FimDoPrograma, [this] { ++fimDoPrograma; });
    QObject::connect(&d, &TDados::FalhouAbrirDB, [this](const QString &) { ++falhouAbrirDB; });
    QObject::connect(&d, &TDados::TrazerParaFrente, [this] { ++trazerParaFrente; });
}

bool Loja::inicia(DbKind kind, QString *motivo) {
    m_kind = kind;
    QStringList extras;
    if (kind == DbKind::Postgres) {
        m_pg = ScratchDatabase::create(kind, motivo, ScratchContent::NewStore);
        if (!m_pg) return false;
        extras << QStringLiteral("--db") << m_pg->url();
        IniLocal().setValue(DadosCfg::Db, m_pg->url());
    }
    // Kept for reinicia, which must give the server the same database again.
    m_extras = extras;
    if (!m_servidor.start(extras)) {
        *motivo = QStringLiteral("qelserv não iniciou: ") + QString::fromUtf8(m_servidor.output());
        return false;
    }
    // Port and local name are known only once the server runs, and modules made from here on read
    // them from the settings.
    IniLocal().setValue(DadosCfg::PortaServidor, QString::number(m_servidor.port()));
    IniLocal().setValue(DadosCfg::NomeLocalServidor, m_servidor.localName());
    return true;
}

bool Loja::reinicia() {
    // One attempt: another port would not be the one the terminals know.
    return m_servidor.start(m_extras, 1);
}

QString Loja::urlBanco() const {
    return m_kind == DbKind::Postgres
               ? m_pg->url()
               : QStringLiteral("sqlite:") + m_servidor.home() + QStringLiteral("/data/qel.db");
}

std::unique_ptr<db::Database> Loja::abreBanco() const {
    auto db = db::Database::open(urlBanco());
    db->setSchema(&storeSchema());
    return db;
}

std::unique_ptr<TDados> Loja::entra(const QString &usuario) {
    auto d = std::make_unique<TDados>();
    // Server, user and empty password must be set before SetAtivo, which does the login.
    d->ServRem().SetServerName(QStringLiteral("127.0.0.1"));
    d->CM().Username = usuario;
    d->CM().Senha.clear();
    d->CM().SetAtivo(true);
    return d;
}

bool iniciaLoja(Loja &loja, DbKind kind) {
    QString motivo;
    if (loja.inicia(kind, &motivo)) return true;
    // A missing PostgreSQL is excused only on a machine that is not CI and where QZ_TEST_PG names
    // none.
    if (kind == DbKind::Postgres && qEnvironmentVariable("CI") != QLatin1String("true") &&
        qEnvironmentVariableIsEmpty("QZ_TEST_PG")) {
        // GTEST_SKIP and FAIL contain a plain return, which does not fit a function returning
        // bool; the lambda takes it, and the caller has to stop on false.
        [&] { GTEST_SKIP() << motivo.toStdString(); }();
        return false;
    }
    [&] { FAIL() << motivo.toStdString(); }();
    return false;
}

std::int64_t contaLinhas(db::Database &db, const QString &tabela) {
    db::Query q(db, QStringLiteral("select count(*) as n from ") + tabela);
    q.open();
    return q.field(QStringLiteral("n")).asInt64();
}

} // namespace qz::test
