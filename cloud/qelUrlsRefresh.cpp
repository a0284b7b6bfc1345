/*
 * Polls the setup service from a thread until one reply proves authentic. run() paces the
 * attempts, Fetch() makes one request, and CheckTable() compares the reply's digest with one
 * computed from the table and the key. An accepted table goes into ResString and then ResOk, which
 * ends the loop.
 */
#include "cloud/qelUrlsRefresh.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include "base/qzDebugLog.h"
#include "cloud/qzMeuHttp.h"
#include "platform/core/CodePage.h"
#include "platform/core/StringList.h"
#include "platform/net/SecretMask.h"

TqelUrlsRefresh::TqelUrlsRefresh(const QString &aSetupBase, const QString &aChave,
                                 std::shared_ptr<TqzTickClock> aClock)
    : FSetupBase(aSetupBase), FChave(aChave), FClock(std::move(aClock)) {}

std::optional<QString> TqelUrlsRefresh::CheckTable(const QString &aReply, const QString &aChave,
                                                   QString *aChaveRecebida) {
    qz::StringList lines;
    lines.setText(aReply);
    const QString chave = lines.value(QStringLiteral("chave"));
    // Filled in before any early return, so Fetch() can tell a reply with no "chave" line from one
    // whose digest does not match.
    if (aChaveRecebida) *aChaveRecebida = chave;
    // With no key of our own no table can be trusted.
    if (chave.isEmpty() || aChave.isEmpty()) return std::nullopt;
    // The digest covers the table without its own "chave" line, followed directly by the key, in
    // Windows-1252 bytes; removing the line after hashing would make every comparison fail.
    lines.removeAt(lines.indexOfName(QStringLiteral("chave")));
    const QString table = lines.text();
    const QByteArray digest =
        QCryptographicHash::hash(qz::Win1252::encode(table + aChave), QCryptographicHash::Md5)
            .toHex()
            .toUpper();
    if (QString::fromLatin1(digest).compare(chave, Qt::CaseInsensitive) != 0) return std::nullopt;
    return table;
}

void TqelUrlsRefresh::run() {
    ResOk = false;
    quint64 due = 0;
    while (!ResOk && !isInterruptionRequested()) {
        try {
            if (FClock->Ticks() >= due) {
                Fetch();
                // Counted from the end of the attempt: a fetch that takes 3 s starts the next one
                // about 13 s after its own start.
                due = FClock->Ticks() + 10000;
            }
            FClock->Sleep(10);
        } catch (const std::exception &e) {
            LogException(this, QStringLiteral("Execute"), e);
        }
    }
}

void TqelUrlsRefresh::Fetch() {
    const QString url = FSetupBase + QStringLiteral("/v2/?random=") +
                        QString::number(QRandomGenerator::global()->bounded(999999));
    QString body;
    try {
        TmeuHttp http;
        body = http.Get(url);
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("Get - "), e);
        return;
    }
    qz::StringList lines;
    lines.setText(body);
    LogDebugObj(this, QStringLiteral("Get - ") + qz::net::maskSecrets(lines.text()));

    QString recebida;
    const std::optional<QString> table = CheckTable(body, FChave, &recebida);
    // A reply without a digest is dropped without the invalid-key log line; run() tries again
    // later.
    if (recebida.isEmpty()) return;
    if (!table) {
        LogDebugObj(this, QStringLiteral("Get - Chave Invalida: ") + recebida);
        return;
    }
    ResString = *table;
    ResOk = true;
}
