/*
 * Gives each download test its own settings, debug log and signing key, and takes them down
 * afterwards. SetUp stores the bases and the public key through IniLocal(), where the code under
 * test looks them up; ServeAssinado publishes files signed with the matching private key. Those
 * settings outlive the fixture object, so TearDown has to remove them for the next test.
 */
#include "DownloadTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "base/qzDebugLog.h"
#include "objects/qzLocalIni.h"
#include "shell/DownloadConfig.h"
#include "tests/support/Wait.h"

namespace {

// Includes the Chromium size and digest, which SetUp does not write but tests do. A test that sets
// a further key must list it here, or the value carries over.
const QStringList chaves = {TDownloadConfig::ChaveBaseEN,        TDownloadConfig::ChaveBaseES,
                            TDownloadConfig::ChaveBasePT,        TDownloadConfig::ChaveBaseExtras,
                            TDownloadConfig::ChavePublica,       TDownloadConfig::ChaveTamanhoChromium,
                            TDownloadConfig::ChaveSha256Chromium};

} // namespace

void DownloadTeste::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    // The log's folder is chosen before logging is switched on.
    SetDebugLogHome(m_dir.path());
    SetDebugLigado(true);
    m_chave.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    ASSERT_TRUE(m_chave);
    QByteArray publica(32, '\0');
    // On input the buffer size, on output the length written; a raw Ed25519 public key takes 32
    // bytes.
    size_t n = 32;
    ASSERT_EQ(
        EVP_PKEY_get_raw_public_key(m_chave.get(), reinterpret_cast<unsigned char *>(publica.data()), &n), 1);
    IniLocal().setValue(TDownloadConfig::ChaveBaseEN, Base());
    IniLocal().setValue(TDownloadConfig::ChaveBaseES, Base());
    IniLocal().setValue(TDownloadConfig::ChaveBasePT, Base());
    IniLocal().setValue(TDownloadConfig::ChaveBaseExtras, Base() + QStringLiteral("extras/"));
    IniLocal().setValue(TDownloadConfig::ChavePublica, QString::fromLatin1(publica.toBase64()));
}

void DownloadTeste::TearDown() {
    // Modules that scheduled their release go now.
    qz::test::waitUntil([] { return false; }, 20);
    // Catches deletions requested during the last round of the wait above.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QString &c : chaves)
        IniLocal().remove(c);
    // The log is closed while its folder still exists; m_dir is removed only when the fixture is
    // destroyed.
    CloseDebugLog();
    SetDebugLigado(false);
    SetDebugLogHome(QString());
}

// Ed25519 signs the whole message in one call and takes no separate digest, hence the null digest
// argument. The signature is 64 raw bytes. On failure the test is marked failed and the buffer is
// returned all the same.
QByteArray DownloadTeste::Assina(const QByteArray &aDados) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray sig(64, '\0');
    size_t n = 64;
    if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_chave.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(sig.data()), &n,
                       reinterpret_cast<const unsigned char *>(aDados.constData()),
                       size_t(aDados.size())) != 1)
        ADD_FAILURE() << "assinatura do teste falhou";
    return sig;
}

void DownloadTeste::ServeAssinado(const QString &aCaminho, const QByteArray &aDados) {
    qz::test::FakeReply r;
    r.body = aDados;
    r.contentType = "application/octet-stream";
    site.route(aCaminho, r);
    qz::test::FakeReply s;
    // Signs exactly the bytes served as the body and sends the signature raw, not as text.
    s.body = Assina(aDados);
    s.contentType = "application/octet-stream";
    site.route(aCaminho + QStringLiteral(".sig"), s);
}

void DownloadTeste::SemChave() {
    IniLocal().remove(TDownloadConfig::ChavePublica);
}

QString DownloadTeste::Log() const {
    // Closing before reading and switching logging on again lets a test call this midway and keep
    // logging.
    CloseDebugLog();
    SetDebugLigado(true);
    QString out;
    const QDir logs(m_dir.filePath(QStringLiteral("logs")));
    for (const QString &f : logs.entryList(QDir::Files))
        out += Le(logs.filePath(f));
    return out;
}

QByteArray DownloadTeste::Script(const QString &aSaida, int aCodigo, const QString &aEspera) {
    QByteArray s = "#!/bin/sh\nd=$(dirname \"$0\")\n";
    // Up to 2000 sleeps of 0.01 s wait about 20 seconds; after that the script goes on even
    // without the file, so it cannot hang a test.
    if (!aEspera.isEmpty())
        s += "i=0\nwhile [ ! -e \"$d/" + aEspera.toUtf8() +
             "\" ] && [ $i -lt 2000 ]; do sleep 0.01; i=$((i+1)); done\n";
    // printf adds no newline, so the file holds exactly the argument.
    s += "printf '%s' \"$1\" > \"$d/" + aSaida.toUtf8() + "\"\nexit " + QByteArray::number(aCodigo) + "\n";
    return s;
}

// An unreadable file and an empty one both give an empty string.
QString DownloadTeste::Le(const QString &aArquivo) {
    QFile f(aArquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
