#pragma once
// The admin program as a test runs it: a real store server on a free loopback port, a program folder of its
// own whose settings point at that server (and at a free port for the local listener), the program's
// start-up, and the main window's ways out (restart, end, browser) recorded instead of taken.
#include <functional>
#include <memory>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "objects/qzCompCliente.h"
#include "objects/qzNXServRemoto.h"
#include "shell/Inicializacao.h"

class TFrmQelLogin;

namespace qz::test {

bool espera(const std::function<bool()> &cond, int timeoutMs = 20000);
#ifdef QZ_QELADMIN
// Starts the built admin program on a home folder, its machine-wide and user files kept in that folder.
void iniciaQelAdmin(QProcess &aAdmin, const QString &aHome);
#endif
void pausa(int ms);

class AdminTeste : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Extra lines of the program's settings file, written before the start.
    QStringList iniExtra;
    // Writes the program's settings file: the server's address and ports, the debug log, iniExtra.
    void escreveIni();
    // Starts the program (units, window, data module); with aArg as its first argument.
    void inicia(const QString &aArg = {});
    // Starts it and waits until the ninth start step ran.
    void iniciaAtePasso9(const QString &aArg = {});
    // Ends the program object (the data module first).
    void encerra();
    // A user of the store saved by its administrator.
    void criaUsuario(const QString &aNome, const QString &aSenha, const QString &aDireitos);
    // Acts on the login dialog once it is ready (runs inside its modal loop).
    void quandoLogin(std::function<void(TFrmQelLogin &)> aAcao);
    QString logDebug() const;
    QString arquivoLayout() const;

    QTemporaryDir home;
    QelservProcess server;
    std::unique_ptr<TProgramaAdmin> prog;
    QStringList mensagens;
    // The messages whose box would close by itself.
    QStringList mensagensTemporarias;
    QStringList reinicios;
    QStringList urls;
    QList<int> passos;
    int terminou = 0;

private:
    TqzNXServRemoto proxyAux;
    TClienteVeltrin clienteAux;
};

} // namespace qz::test
