// The password command's caption on one terminal follows a password set from another one.
#include "AdminTeste.h"
#include "objects/qzUsuario.h"
#include "shell/FrmPri.h"

namespace qz::test {
namespace {

class SenhaCaption : public AdminTeste {};

TEST_F(SenhaCaption, APasswordSetOnAnotherTerminalTurnsCriarSenhaIntoAlterarSenha) {
    iniciaAtePasso9();
    TFrmPri &f = *prog->FrmPri();
    ASSERT_EQ(f.cmAlterarSenha->text(), "Criar Senha");

    // Terminal A: the same administrator gives himself a password.
    TqzNXServRemoto proxy;
    proxy.SetServerName(QStringLiteral("127.0.0.1"));
    proxy.SetPorta(server.port());
    // A password check is slow by design, and slower still under a sanitizer on a loaded machine.
    proxy.SetTimeout(60000);
    TClienteVeltrin a;
    a.SetServidor(&proxy);
    a.Username = QStringLiteral("admin");
    a.SetAtivo(true);
    ASSERT_TRUE(a.Ativo());
    TqzUsuario &eu = a.UsuarioAtual();
    eu.AtualizaCache();
    eu.SetSenha(QStringLiteral("Nova 1"));
    a.SalvaAlteracoesObj(eu, false);
    eu.SetSenha(QString());
    a.SetAtivo(false);

    EXPECT_TRUE(espera([&] { return f.cmAlterarSenha->text() == QLatin1String("Alterar Senha"); }))
        << f.cmAlterarSenha->text().toStdString();
}

} // namespace
} // namespace qz::test
