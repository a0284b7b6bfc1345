// The users screen and the user editor against the real store server: the rights a new user starts with,
// what an edit keeps and clears, the e-mail check, the administrator guards on both sides, another
// terminal seeing the change, a refused save, and a password that only the server holds.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "LojaAberta.h"
#include "objects/CatalogoDireitos.h"
#include "objects/ErroVeltrin.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzNXServRemoto.h"
#include "objects/qzUsuario.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/BotaoBarra.h"
#include "shell/FormManager.h"
#include "shell/FrmAlteraSenha.h"
#include "shell/FrmUsuario.h"
#include "shell/fbUserGrupo.h"
#include "shell/fbUsuarios.h"

namespace qz::test {
namespace {

// Tests work with two sessions on one server: dados, the session of the base fixture that the
// screens use, and b, a second client that a test starts with entraB. What one of them saves
// reaches the other as an event, and only when that one processes its messages.
class Usuarios : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Every message box is recorded and answered at once, questions with Yes and the rest with
        // Ok, so no test stops at a box. Questions are counted apart, which lets a test tell a
        // refusal from a confirmation.
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            programa.mensagens << r.text;
            perguntas += r.kind == widgets::MessageRequest::Kind::Question;
            return r.kind == widgets::MessageRequest::Kind::Question ? widgets::MessageAnswer::Yes
                                                                     : widgets::MessageAnswer::Ok;
        });
    }
    void TearDown() override {
        widgets::BaseDialog::setDriver({});
        // The second client leaves before the base class takes down the store it is connected to.
        if (b.Ativo()) b.SetAtivo(false);
        LojaAberta::TearDown();
    }
    // A user saved by the administrator; the module's list has it once the event came.
    void criaUsuario(const QString &username, const QString &nome, bool admin, bool inativo,
                     const QString &direitos = {}, double limite = 0, const QString &email = {}) {
        TqzUsuario u;
        u.SetUsername(username);
        u.SetNome(nome);
        u.SetAdmin(admin);
        u.SetInativo(inativo);
        u.SetDireitos(direitos);
        u.SetLimiteDesc(limite);
        u.SetEmail(email);
        // The last argument is true for a user that does not exist yet; the edits of an existing
        // one below pass false.
        dados->CM().SalvaAlteracoesObj(u, true);
        // The saved user enters the module's list through the server's event, and nothing handles
        // events here unless ProcessaMensagens is called, so the wait calls it on each try. On a
        // timeout the assertion leaves only this helper.
        ASSERT_TRUE(espera([&] {
            dados->CM().ProcessaMensagens();
            return dados->mtUsuario().locate(QStringLiteral("Username"), {username});
        })) << username.toStdString();
    }
    // Terminal B: the administrator on a client component of its own.
    void entraB() {
        // Goes to the same server and port as the first session but through a proxy of its own, so
        // the two share nothing on the client side.
        proxyB.SetServerName(QStringLiteral("127.0.0.1"));
        proxyB.SetPorta(loja->servidor().port());
        proxyB.SetTimeout(10000);
        b.SetServidor(&proxyB);
        b.Username = QStringLiteral("admin");
        b.SetAtivo(true);
        ASSERT_TRUE(b.Ativo());
    }
    // Reads the stored value from the table, not from a client's cache. The column name is put
    // into the SQL text because a parameter can't stand for a name; the username is bound.
    QString coluna(const QString &col, const QString &username) {
        return valor(QStringLiteral("SELECT %1 FROM Usuario WHERE Username = :u").arg(col),
                     {{"u", Variant(username)}})
            .toString();
    }
    // Runs the editor on the list's user with the driver's actions.
    bool editaUsuario(const QString &username, const std::function<void(TFrmUsuario &)> &acao) {
        // The editor works on the current row of mtUsuario, so the list must be positioned before
        // Editar is called.
        EXPECT_TRUE(dados->mtUsuario().locate(QStringLiteral("Username"), {username}));
        // The driver is called for any dialog, so others are passed over. The action is captured
        // by value because the driver stays installed after this function returns.
        widgets::BaseDialog::setDriver([acao](widgets::BaseDialog &d) {
            if (auto *f = qobject_cast<TFrmUsuario *>(&d)) acao(*f);
        });
        // False means that the editor was left without a completed save, as after a refusal. True
        // does not prove that something was written: saving a user who was deleted meanwhile gives
        // true as well.
        return TFrmUsuario::Editar();
    }

    // Declared before b, which holds a pointer to it: members are destroyed in reverse order, so b
    // goes first.
    TqzNXServRemoto proxyB;
    TClienteVeltrin b;
    int perguntas = 0;
};

TEST_P(Usuarios, ANewUserStartsWithExactlyTheDefaultGrantedShownRights) {
    TFrmUsuario f;
    f.PreparaNovo();
    const bool brasil = ConfigGlobal().PaisBrasil();
    // Built from the catalogue in its own order, since the comparison below is of whole lists: a
    // right too many, one missing or a different order all fail.
    QStringList esperadas;
    for (const TDireitoInfo &d : CatalogoDireitos())
        if (DireitoVisivel(d, brasil) && d.Padrao)
            esperadas << QString::number(d.Numero) + QStringLiteral("=S");
    EXPECT_EQ(f.Itens().lines(), esperadas);
    EXPECT_TRUE(esperadas.contains(QStringLiteral("110=S"))) << "shown, though no group offers it";
    EXPECT_FALSE(esperadas.contains(QStringLiteral("39=S"))) << "never shown";
    EXPECT_EQ(f.mtUsuario().field(QStringLiteral("Direitos")).asString(), f.Itens().text());
    // The tree: checked exactly where the default grants, numbered groups, lettered rights.
    for (const TDireitoInfo *d : DireitosDoGrupo(1001)) {
        // The text can be right while the tree is wrong, so each right of one group is also
        // compared with its node. A right with no default must have a node too, unchecked.
        QTreeWidgetItem *no = f.NoDireito(d->Numero);
        ASSERT_NE(no, nullptr) << d->Numero;
        EXPECT_EQ(no->checkState(0) == Qt::Checked, d->Padrao) << d->Numero;
    }
    EXPECT_TRUE(f.NoDireito(1001)->text(0).startsWith(QStringLiteral("1. ")));
    EXPECT_TRUE(f.NoDireito(1002)->text(0).startsWith(QStringLiteral("2. ")));
    EXPECT_TRUE(f.NoDireito(16)->text(0).startsWith(QStringLiteral("A - ")));
    EXPECT_TRUE(f.NoDireito(17)->text(0).startsWith(QStringLiteral("B - ")));
    // Right 22 has no node in the tree. The next test relies on that to show that such a right
    // survives an edit.
    EXPECT_EQ(f.NoDireito(22), nullptr);
    EXPECT_EQ(f.NoDireito(1010)->isHidden(), !brasil);

    // A group checks its children.
    f.NoDireito(1003)->setCheckState(0, Qt::Checked);
    // Only the group node was checked above; these two are rights below it.
    EXPECT_EQ(f.NoDireito(51)->checkState(0), Qt::Checked);
    EXPECT_EQ(f.NoDireito(72)->checkState(0), Qt::Checked);
}

TEST_P(Usuarios, AnEditKeepsRightsWithoutARowAndUntickingTheLimitSavesZero) {
    // Three starting points: 22 is granted but has no node, 5 is granted and will not be touched,
    // 20 is denied and will be ticked.
    criaUsuario(QStringLiteral("ana"), QStringLiteral("Ana Lima"), false, false,
                QStringLiteral("22=S\r\n5=S\r\n20=N\r\n"), 12.5);
    ASSERT_TRUE(editaUsuario(QStringLiteral("ana"), [](TFrmUsuario &f) {
        EXPECT_TRUE(f.edUsername->isReadOnly());
        EXPECT_TRUE(f.cbLimitarDesc->isChecked());
        EXPECT_TRUE(f.edLimiteDesc->isEnabled());
        EXPECT_DOUBLE_EQ(f.edLimiteDesc->value(), 12.5);
        EXPECT_EQ(f.NoDireito(5)->checkState(0), Qt::Checked);
        EXPECT_EQ(f.NoDireito(20)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(f.cmSenha->text(), "Criar Senha");
        // click() is used rather than setChecked() so that the box behaves as it does for a user,
        // clicked signal included.
        f.cbLimitarDesc->click();
        EXPECT_FALSE(f.edLimiteDesc->isEnabled());
        f.NoDireito(20)->setCheckState(0, Qt::Checked);
        f.edNome->setText(QStringLiteral("Ana Lima Souza"));
        QTest::keyClick(f.edNome, Qt::Key_F2);
    }));
    const QStringList linhas =
        coluna(QStringLiteral("Direitos"), QStringLiteral("ana")).split(QStringLiteral("\r\n"));
    // The text is rebuilt on saving, and a right that the tree can't show has to be carried over
    // from the old text or it would be lost.
    EXPECT_TRUE(linhas.contains(QStringLiteral("22=S")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("5=S")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("20=S")));
    // Right 16 was not in the text at first. It has a node that stayed unchecked, so the save
    // writes it as an explicit N.
    EXPECT_TRUE(linhas.contains(QStringLiteral("16=N")));
    EXPECT_EQ(valor(QStringLiteral("SELECT LimiteDesc FROM Usuario WHERE Username = 'ana'")).toDouble(), 0.0);
    EXPECT_EQ(coluna(QStringLiteral("Nome"), QStringLiteral("ana")), "Ana Lima Souza");
}

TEST_P(Usuarios, EmailsThatDifferOnlyInCasePassAndDifferentOnesAreRefused) {
    criaUsuario(QStringLiteral("bia"), QStringLiteral("Bia"), false, false, {}, 0,
                QStringLiteral("bia@loja.com.br"));
    struct Caso {
        const char *email, *confirma;
        bool salva;
    };
    // The order matters: only the first pair saves, so its address must still be stored after the
    // two refused ones. In the last case the two fields agree, and it is the missing address that
    // stops the save.
    for (const Caso &c : {Caso{"Bia.Nova@Loja.com.br", "bia.nova@loja.COM.BR", true},
                          Caso{"bia@loja.com.br", "bia2@loja.com.br", false}, Caso{"", "", false}}) {
        SCOPED_TRACE(c.email);
        programa.mensagens.clear();
        // Noted inside the driver, because the editor no longer exists once editaUsuario returns.
        bool aberto = false;
        const bool salvou = editaUsuario(QStringLiteral("bia"), [&](TFrmUsuario &f) {
            f.edEmail->setText(QString::fromUtf8(c.email));
            f.edConfEmail->setText(QString::fromUtf8(c.confirma));
            f.cmGravar->click();
            aberto = f.isVisible();
        });
        EXPECT_EQ(salvou, c.salva);
        EXPECT_EQ(aberto, !c.salva);
        if (!c.salva) {
            ASSERT_EQ(programa.mensagens.size(), 1);
            EXPECT_TRUE(
                programa.mensagens.front().startsWith(QStringLiteral("E-mails diferentes")) ||
                programa.mensagens.front().startsWith(QStringLiteral("É necessário informar o e-mail")))
                << programa.mensagens.front().toStdString();
        }
    }
    // The address is kept as typed in the first field; the comparison ignores case but does not
    // change what is stored.
    EXPECT_EQ(coluna(QStringLiteral("Email"), QStringLiteral("bia")), "Bia.Nova@Loja.com.br");
}

TEST_P(Usuarios, TheLastActiveAdministratorIsKeptByTheScreenAndByTheServer) {
    // An administrator, but inactive, so admin is still the only one that counts.
    criaUsuario(QStringLiteral("velho"), QStringLiteral("Antigo Dono"), true, true);
    std::unique_ptr<TfbUsuarios> lista(TFrmBase::Cria<TfbUsuarios>(nullptr));
    lista->FiltraDados();
    ASSERT_TRUE(lista->Seleciona(QStringLiteral("admin")));
    EXPECT_TRUE(BotaoBarraVisivel(lista->cmDesativar));
    EXPECT_FALSE(BotaoBarraVisivel(lista->cmReativar));

    lista->cmApagarClick();
    lista->cmDesativarClick();
    EXPECT_EQ(programa.mensagens,
              (QStringList{"Não é possível apagar o único usuário administrador do sistema",
                           "Não é permitido inativar todos administradores do QEL"}));
    // Both refusals come before any confirmation. Since the fixture answers Yes to questions, a
    // guard placed after the question would show up here.
    EXPECT_EQ(perguntas, 0);
    // Only the administrator box and the rights are locked for the last administrator; other data
    // such as the name can still be saved.
    EXPECT_TRUE(editaUsuario(QStringLiteral("admin"), [](TFrmUsuario &f) {
        EXPECT_FALSE(f.cbAdmin->isEnabled());
        EXPECT_FALSE(f.tvDireitos->isEnabled());
        EXPECT_EQ(f.lbDireitos->text(), "Usuário Administrador. Não é necessário marcar os direitos abaixo");
        f.edNome->setText(QStringLiteral("Dono da Loja"));
        f.cmGravar->click();
    }));

    // The server refuses the same to a terminal that skips the screen.
    entraB();
    TqzUsuario *admin = b.Usuarios().GetUsuarioPorUsername(QStringLiteral("admin"));
    ASSERT_NE(admin, nullptr);
    // Turns the server's refusal into its error number. It gives 0 when the call goes through, so
    // an operation wrongly accepted fails the comparison with 22.
    auto codigo = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const EErroVeltrin &e) {
            return e.CodigoErro();
        }
        return 0;
    };
    EXPECT_EQ(codigo([&] { b.ApagaObj(*admin); }), 22);
    for (const auto &muda : std::vector<std::function<void(TqzUsuario &)>>{
             [](TqzUsuario &u) { u.SetInativo(true); }, [](TqzUsuario &u) { u.SetAdmin(false); }}) {
        // Each change is made on a copy, so b's own administrator object stays as it was and the
        // second round does not start with the first one's change.
        TqzUsuario copia;
        copia.Assign(*admin);
        copia.AtualizaCache();
        muda(copia);
        EXPECT_EQ(codigo([&] { b.SalvaAlteracoesObj(copia, false); }), 22);
    }
    // True and false are bound as parameters, so the same text works on both backends.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Usuario WHERE Admin = :s AND Inativo = :n"),
                    {{"s", Variant(true)}, {"n", Variant(false)}})
                  .toInt(),
              1);

    // The inactive one is no guard: reactivating it, then the first may go.
    ASSERT_TRUE(lista->Seleciona(QStringLiteral("velho")));
    EXPECT_TRUE(BotaoBarraVisivel(lista->cmReativar));
    lista->cmReativarClick();
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM Usuario WHERE Username = 'velho' AND Inativo = :n"),
                    {{"n", Variant(false)}}),
              1);
    // The one question of the whole test is the confirmation of the reactivation, which the
    // fixture answered with Yes.
    EXPECT_EQ(perguntas, 1);
}

TEST_P(Usuarios, AnotherTerminalSeesTheChangeAndARefusedSaveLeavesTheCacheAlone) {
    criaUsuario(QStringLiteral("ana"), QStringLiteral("Ana"), false, false, QStringLiteral("22=S\r\n"));
    criaUsuario(QStringLiteral("caio"), QStringLiteral("Caio"), false, false);
    // B enters before the edit, so the new name can reach it only as an event and not with the
    // list loaded at login.
    entraB();
    ASSERT_TRUE(editaUsuario(QStringLiteral("caio"), [](TFrmUsuario &f) {
        f.edNome->setText(QStringLiteral("Caio Prado"));
        f.cmGravar->click();
    }));
    EXPECT_TRUE(espera([&] {
        b.ProcessaMensagens();
        TqzUsuario *u = b.Usuarios().GetUsuarioPorUsername(QStringLiteral("caio"));
        return u && u->Nome() == QLatin1String("Caio Prado");
    }));

    // Ana is no administrator: the server refuses her save of another user.
    entraNaLojaComo(dados, QStringLiteral("ana"));
    programa.mensagens.clear();
    bool aberto = false;
    EXPECT_FALSE(editaUsuario(QStringLiteral("caio"), [&](TFrmUsuario &f) {
        f.edNome->setText(QStringLiteral("Caio Ana"));
        f.cmGravar->click();
        aberto = f.isVisible();
    }));
    EXPECT_TRUE(aberto);
    ASSERT_EQ(programa.mensagens.size(), 1);
    // 22 is here the server's error number, the same one the administrator guard gives, and has
    // nothing to do with the right 22 that ana was given.
    EXPECT_TRUE(programa.mensagens.front().contains(QStringLiteral("(22)")))
        << programa.mensagens.front().toStdString();
    // The editor had the new name in its field when the save was refused. The cached user must not
    // have taken it, or this terminal would show a name that the store does not have.
    EXPECT_EQ(dados->CM().Usuarios().GetUsuarioPorUsername(QStringLiteral("caio"))->Nome(), "Caio Prado");
    EXPECT_EQ(coluna(QStringLiteral("Nome"), QStringLiteral("caio")), "Caio Prado");
}

TEST_P(Usuarios, SavingAUserDeletedMeanwhileSendsNothingAndClosesTheEditor) {
    criaUsuario(QStringLiteral("gil"), QStringLiteral("Gil"), false, false);
    entraB();
    bool fechou = false;
    EXPECT_TRUE(editaUsuario(QStringLiteral("gil"), [&](TFrmUsuario &f) {
        TqzUsuario *gil = b.Usuarios().GetUsuarioPorUsername(QStringLiteral("gil"));
        ASSERT_NE(gil, nullptr);
        b.ApagaObj(*gil);
        // The deletion has to reach this session while the editor is still open. Without the wait
        // the save could run with gil still in the cache, which is another case.
        ASSERT_TRUE(espera([&] {
            dados->CM().ProcessaMensagens();
            return !dados->CM().Usuarios().GetUsuarioPorUsername(QStringLiteral("gil"));
        }));
        f.edNome->setText(QStringLiteral("Gil de volta"));
        f.cmGravar->click();
        fechou = !f.isVisible();
    }));
    EXPECT_TRUE(fechou);
    // The save must not bring the user back as a new row.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM Usuario WHERE Username = 'gil'")), 0);
}

TEST_P(Usuarios, APasswordSetInTheEditorLogsInAndNoListCarriesIt) {
    criaUsuario(QStringLiteral("duda"), QStringLiteral("Duda"), false, false);
    ASSERT_TRUE(editaUsuario(QStringLiteral("duda"), [](TFrmUsuario &f) {
        // The password dialog opens from within the editor, so a second driver is set before
        // cmSenha is clicked. Holding f by reference works because the editor stays open
        // throughout.
        widgets::BaseDialog::setDriver([&f](widgets::BaseDialog &d) {
            if (auto *s = qobject_cast<TFrmAlteraSenha *>(&d)) {
                EXPECT_FALSE(s->findChild<QLineEdit *>(QStringLiteral("edAtual"))->isEnabled())
                    << "the administrator sets it without the old one";
                s->findChild<QLineEdit *>(QStringLiteral("edNova"))->setText(QStringLiteral("Duda#42"));
                s->findChild<QLineEdit *>(QStringLiteral("edConfirma"))->setText(QStringLiteral("Duda#42"));
                s->findChild<QPushButton *>(QStringLiteral("btnAlterar"))->click();
            }
        });
        f.cmSenha->click();
        // The caption changes as soon as a password has been entered, before the user is saved.
        EXPECT_EQ(f.cmSenha->text(), "Alterar Senha");
        f.cmGravar->click();
    }));
    EXPECT_TRUE(dados->CM().Verifica(QStringLiteral("duda"), QStringLiteral("Duda#42")));
    // The two passwords differ only in the case of one letter, so the check must be
    // case-sensitive.
    EXPECT_FALSE(dados->CM().Verifica(QStringLiteral("duda"), QStringLiteral("duda#42")));
    const QString guardada = coluna(QStringLiteral("Senha"), QStringLiteral("duda"));
    EXPECT_FALSE(guardada.isEmpty());
    EXPECT_FALSE(guardada.contains(QStringLiteral("Duda#42")));
    entraB();
    // Neither the second terminal, which loads its list only now, nor the session that set the
    // password gets to see even the stored form.
    EXPECT_TRUE(b.Usuarios().GetUsuarioPorUsername(QStringLiteral("duda"))->Senha().isEmpty());
    EXPECT_TRUE(dados->CM().Usuarios().GetUsuarioPorUsername(QStringLiteral("duda"))->Senha().isEmpty());
    EXPECT_EQ(dados->mtUsuario().fieldIndex(QStringLiteral("Senha")), -1);

    // The next edit offers a change, and a save without a new password keeps it.
    ASSERT_TRUE(editaUsuario(QStringLiteral("duda"), [](TFrmUsuario &f) {
        EXPECT_EQ(f.cmSenha->text(), "Alterar Senha");
        f.edNome->setText(QStringLiteral("Duda Reis"));
        f.cmGravar->click();
    }));
    // Compared with the stored text and not only by logging in, so that a save which wrote the
    // password anew would be noticed.
    EXPECT_EQ(coluna(QStringLiteral("Senha"), QStringLiteral("duda")), guardada);
    EXPECT_TRUE(dados->CM().Verifica(QStringLiteral("duda"), QStringLiteral("Duda#42")));
}

TEST_P(Usuarios, TheScreenHostsBothListsAndShowsTheUsers) {
    criaUsuario(QStringLiteral("eva"), QStringLiteral("Eva"), false, true);
    std::unique_ptr<TfbUserGrupo> tela(TFrmBase::Cria<TfbUserGrupo>(nullptr));
    ASSERT_EQ(tela->Paginas->count(), 2);
    EXPECT_EQ(tela->Paginas->tabText(0), "Usuários");
    EXPECT_EQ(tela->Paginas->tabText(1), "Grupos de Usuários");
    EXPECT_EQ(tela->Paginas->currentIndex(), 0);
    tela->FiltraDados();
    auto *lista = qobject_cast<TfbUsuarios *>(tela->FM->FormAtivo());
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(tela->GetGridPrincipal(), lista->grid);
    QStringList textos;
    for (int r = 0; r < lista->grid->model()->snapshot().rowCount(); ++r)
        textos << lista->grid->model()->displayText(r, 0);
    // The column shows the name followed by the username in brackets. The inactive user must be
    // listed as well, or she could not be reactivated.
    EXPECT_TRUE(textos.contains(QStringLiteral("Eva (eva)"))) << textos.join(u',').toStdString();
    ASSERT_TRUE(lista->Seleciona(QStringLiteral("eva")));
    EXPECT_TRUE(BotaoBarraVisivel(lista->cmReativar));
    EXPECT_FALSE(BotaoBarraVisivel(lista->cmDesativar));
    programa.mensagens.clear();
    lista->cmClonarClick();
    EXPECT_EQ(programa.mensagens, QStringList{"Não é possível realizar o clone de um unsuário inativo."});
}

// The user editor with its rights tree, as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(Usuarios, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // One backend is enough for a picture; the other would only write the same file again.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    criaUsuario(QStringLiteral("ana"), QStringLiteral("Ana Lima"), false, false, QStringLiteral("5=S\r\n"),
                10, QStringLiteral("ana@loja.com.br"));
    ASSERT_TRUE(dados->mtUsuario().locate(QStringLiteral("Username"), {QStringLiteral("ana")}));
    TFrmUsuario f;
    f.PreparaEdicao();
    f.resize(980, 640);
    f.show();
    // Lets the pending layout and paint events run, so that the picture shows the finished window.
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(QDir(pasta).filePath(QStringLiteral("editor-usuario.png"))));
    f.hide();
}

INSTANTIATE_TEST_SUITE_P(Backends, Usuarios, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
} // namespace qz::test
