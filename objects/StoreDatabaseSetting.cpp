/*
 * Checks the database address written in a shop's settings and words the messages shown when that
 * database cannot be used. parse turns the text into a ConnectionInfo or throws; the message
 * functions take such an info and only return text. The helper fix supplies the correction advice
 * that parse adds to its errors and unavailable to those a corrected setting may cure. Apart from
 * the constant strings there is no state.
 */
#include "objects/StoreDatabaseSetting.h"

#include <QRegularExpression>

namespace qz {

const QString StoreDatabaseSetting::Name = QStringLiteral("db");
const QString StoreDatabaseSetting::PasswordName = QStringLiteral("SenhaSessaoBD");
const QString StoreDatabaseSetting::ExampleUrl = QStringLiteral("postgresql://loja@192.168.0.10:5432/loja");

namespace {

// "... the setting "db" of the file F (in the program folder), for example: db=URL"
QString fix(const QString &settingsFile) {
    // The setting's name fills both places marked %1, in the sentence and in the sample line.
    return QStringLiteral("Corrija a configuração \"%1\" no arquivo %2 (na pasta do programa), na forma "
                          "postgresql://usuário@servidor:porta/banco, por exemplo:\n%1=%3")
        .arg(StoreDatabaseSetting::Name, settingsFile, StoreDatabaseSetting::ExampleUrl);
}

QString server(const db::ConnectionInfo &info) {
    return QStringLiteral("%1:%2").arg(info.host).arg(info.port);
}

} // namespace

db::ConnectionInfo StoreDatabaseSetting::parse(const QString &url, const QString &settingsFile) {
    static const QRegularExpression withPassword(QStringLiteral("^postgres(?:ql)?://[^@/:]*:[^@/]*@"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // Tested before the general parser runs, so that the shop learns where the password belongs.
    // The message names the settings but does not repeat the address, which would show the
    // password.
    if (withPassword.match(url.trimmed()).hasMatch())
        throw db::Error(
            QStringLiteral("A senha do banco de dados não pode fazer parte do endereço. Escreva a "
                           "senha na configuração \"%1\" do arquivo %2.\n%3")
                .arg(PasswordName, settingsFile, fix(settingsFile)));
    db::ConnectionInfo info;
    try {
        info = db::ConnectionInfo::parse(url.trimmed());
    } catch (const db::Error &e) {
        // The layer's text never repeats a URL that may hold a password.
        throw db::Error(QStringLiteral("Endereço do banco de dados inválido (%1).\n%2")
                            .arg(e.message(), fix(settingsFile)));
    }
    // The user is demanded for PostgreSQL alone; another backend passes without one.
    if (info.backend == db::Backend::Postgres && info.user.isEmpty())
        throw db::Error(QStringLiteral("O endereço do banco de dados não diz o usuário do PostgreSQL.\n%1")
                            .arg(fix(settingsFile)));
    return info;
}

QString StoreDatabaseSetting::unavailable(const db::Unavailable &e, const db::ConnectionInfo &info,
                                          const QString &settingsFile) {
    using R = db::Unavailable::Reason;
    // There is no default case: Unreachable, and any reason added without a case of its own, ends
    // in the "não respondeu" text below the switch.
    switch (e.reason()) {
    case R::NoDatabase:
        return QStringLiteral("O banco de dados \"%1\" não existe no servidor PostgreSQL %2. Crie-o "
                              "(scripts/pg-create-store.sh faz isso) ou corrija o nome.\n%3")
            .arg(info.database, server(info), fix(settingsFile));
    case R::Refused:
        return QStringLiteral("O servidor PostgreSQL %1 recusou o usuário \"%2\" no banco \"%3\". Confira o "
                              "usuário e a senha: a senha vem da configuração \"%4\" do arquivo %5.\n%6")
            .arg(server(info), info.user, info.database, PasswordName, settingsFile, fix(settingsFile));
    // This text carries no advice on the setting, since a connection that was lost had been made
    // with it.
    case R::Lost:
        return QStringLiteral("A conexão com o banco de dados da loja (servidor PostgreSQL %1) foi perdida.")
            .arg(server(info));
    case R::Unreachable:
        break;
    }
    return QStringLiteral(
               "O servidor PostgreSQL %1 não respondeu. Confira se ele está ligado e aceita conexões "
               "pela rede.\n%2")
        .arg(server(info), fix(settingsFile));
}

QString StoreDatabaseSetting::missing(const QString &settingsFile) {
    return QStringLiteral(
               "Este computador não sabe qual é o banco de dados da loja: o servidor da loja não usa "
               "um arquivo deste computador. Escreva o banco de dados do servidor da loja na "
               "configuração \"%1\" do arquivo %2 (na pasta do programa), por exemplo:\n%1=%3")
        .arg(Name, settingsFile, ExampleUrl);
}

// One arg call puts in all the strings at once. With chained calls, an escape such as %2F inside
// the URL would be taken for the marker %2 and overwritten.
QString StoreDatabaseSetting::otherStore(const db::ConnectionInfo &info, const QString &settingsFile) {
    return QStringLiteral("O banco de dados %1 não é o que o servidor da loja usa; nada foi gravado nele. "
                          "Escreva na configuração \"%2\" do arquivo %3 (na pasta do programa) o mesmo banco "
                          "do servidor da loja, por exemplo:\n%2=%4")
        .arg(info.toUrl(), Name, settingsFile, ExampleUrl);
}

// The configured address is used twice, as the place of the shop's store and as the value to give
// --db, so the suggested command matches the setting.
QString StoreDatabaseSetting::notTheConfiguredStore(const db::ConnectionInfo &given,
                                                    const db::ConnectionInfo &configured,
                                                    const QString &settingsFile) {
    return QStringLiteral("O banco de dados %1 não tem loja, e a configuração \"%2\" do arquivo %3 (na pasta "
                          "do programa) diz que a loja deste computador está em %4: uma loja nova não é "
                          "criada ali. Inicie o servidor sem --db, ou com --db %4.")
        .arg(given.toUrl(), Name, settingsFile, configured.toUrl());
}

} // namespace qz
