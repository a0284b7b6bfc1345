#pragma once
// A program folder of its own (debug log on in it), a download site on loopback that every download base of
// the settings points at, and a publisher key pair made for the test: the public half in the settings, the
// private half signing what the site serves.
#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "tests/support/FakeHttpServer.h"

struct Notificacao {
    std::uint8_t etapa = 0;
    std::uint8_t percent = 0;
    QString mensagem;
    std::int32_t erro = 0;
};

class DownloadTeste : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Pasta() const { return m_dir.path(); }
    QString Caminho(const QString &aNome) const { return m_dir.filePath(aNome); }
    QString Base() const { return site.baseUrl() + QStringLiteral("/"); }
    QByteArray Assina(const QByteArray &aDados) const;
    // The file served at aCaminho with its signature at aCaminho + ".sig".
    void ServeAssinado(const QString &aCaminho, const QByteArray &aDados);
    void SemChave();
    // Every debug line written so far.
    QString Log() const;
    // A shell script that writes its first argument to aSaida beside itself, then exits with aCodigo;
    // with aEspera it first waits for the file aEspera beside itself.
    static QByteArray Script(const QString &aSaida, int aCodigo = 0, const QString &aEspera = {});
    static QString Le(const QString &aArquivo);

    qz::test::FakeHttpServer site;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_chave{nullptr, &EVP_PKEY_free};
};
