#pragma once
// What the main data module's tests share: a program folder of the admin program with its local settings,
// the real store server on a free loopback port, the module logged in as "admin", and the message boxes and
// signals the module produced.
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "ServerTestSupport.h"
#include "TestDatabases.h"
#include "shell/Dados.h"

namespace qz::test {

// Runs this thread's events until the condition holds or the time is up.
bool espera(const std::function<bool()> &cond, int timeoutMs = 10000);

// The admin program's folder (the debug log's home, the local settings list emptied) and a message answerer
// that keeps every text instead of waiting for a person.
class ProgramaAdmin {
public:
    ProgramaAdmin();
    ~ProgramaAdmin();
    QString pasta() const { return m_pasta.path(); }
    QStringList mensagens;

private:
    QTemporaryDir m_pasta;
};

// This PC as its store's server: qelserv in the admin's folder and the settings that make the module start it
// (on a free port and local name); the server the module started is stopped at the end.
class ServidorNestePc {
public:
    explicit ServidorNestePc(const ProgramaAdmin &admin);
    ~ServidorNestePc();
    const QString &nome() const { return m_nome; }
    // The module started it: stop it at the end.
    void iniciado(qint64 pid) { m_pid = pid; }

private:
    QString m_nome;
    qint64 m_pid = 0;
};

// Counts of the signals of one module.
struct Sinais {
    explicit Sinais(TDados &d);
    int fimDoPrograma = 0;
    int falhouAbrirDB = 0;
    int trazerParaFrente = 0;
};

// The store server (SQLite in its folder, or a scratch PostgreSQL database named in the "db" setting) and
// modules logged in to it.
class Loja {
public:
    // False (with the reason) when the backend is not available or the server does not start.
    bool inicia(DbKind kind, QString *motivo);
    QelservProcess &servidor() { return m_servidor; }
    // Starts the stopped server again on the same port, local name, folder and database.
    bool reinicia();
    // The store database as the tests read it, on a connection of their own.
    std::unique_ptr<db::Database> abreBanco() const;
    QString urlBanco() const;
    // A module made with the server's port and local name, logged in as the user (no password; throws on
    // failure).
    std::unique_ptr<TDados> entra(const QString &usuario = QStringLiteral("admin"));

private:
    DbKind m_kind = DbKind::Sqlite;
    std::unique_ptr<ScratchDatabase> m_pg;
    QelservProcess m_servidor;
    QStringList m_extras;
};

// Starts the store on the backend for the test that calls it; without a PostgreSQL the test is skipped
// (a failure under CI). False when the test cannot go on.
bool iniciaLoja(Loja &loja, DbKind kind);

// "select count(*) ..." on the table.
std::int64_t contaLinhas(db::Database &db, const QString &tabela);

} // namespace qz::test
