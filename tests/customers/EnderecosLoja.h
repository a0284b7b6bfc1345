#pragma once
// The address screens' store: the real store server and main data module, a few municipalities, the
// postal-code service as a loopback fake, every message kept and questions answered as the test says, the
// map pages caught instead of opened.
#include <memory>

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include "FakeHttpServer.h"
#include "LojaAberta.h"

namespace qz::test {

// Catches the addresses the program would open in the browser.
class PaginasAbertas : public QObject {
    Q_OBJECT
public:
    PaginasAbertas();
    ~PaginasAbertas() override;
    QList<QUrl> urls;

public slots:
    void abre(const QUrl &url) { urls << url; }
};

class EnderecosLoja : public LojaAberta {
protected:
    void SetUp() override;
    void TearDown() override;

    // A customer row with its main-address columns; its ID.
    std::int64_t cliente(const QString &nome, const QString &rua = {}, const QString &cidade = {});
    // An endereco row of the owner; its id.
    QString endereco(std::int64_t dono, int pos, const QString &rua,
                     const QString &cidade = QStringLiteral("Campinas"));
    // The path the postal-code service answers for the 8 digits.
    static QString caminhoCep(const QString &digitos);

    FakeHttpServer cep;
    PaginasAbertas paginas;
    QStringList mensagens;
    bool respostaSim = true;
};

} // namespace qz::test
