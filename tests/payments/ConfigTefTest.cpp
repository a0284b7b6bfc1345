// The TEF options page and the acquirer record over a real store: the nine settings and the printer shown
// from TEF_Config and stored back (read by SQL), the folders stored with a trailing separator and refused
// when equal, the page's right 109, and the acquirer's checks in their order, with the name stored in
// capitals.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "FilaImpressaoTeste.h"
#include "LojaAberta.h"
#include "payments/qzaFrmAvisoCredenciadora.h"
#include "payments/qzaFrmCadCredenciadora.h"
#include "payments/qzaFrmConfigTef.h"
#include "platform/db/Query.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Opens the TEF options page on a real store, acts on it from a driver callback while it is modal,
// and compares the single TEF_Config row before and after as one joined line. The folder picker
// and the dialog driver are shared by the whole program, so the fixture saves the picker on set-up
// and puts both back on tear-down. Acquirers are edited in dialogs opened from inside the page,
// for which a test swaps the driver while the page is still showing.
class ConfigTef : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or a skip in the base set-up only ends that function, so it has to be
        // checked before going on.
        if (HasFatalFailure() || IsSkipped()) return;
        // Only these two folders are created, because the page refuses a folder that does not
        // exist; one case relies on a third name being absent.
        QDir(pasta.path()).mkpath(QStringLiteral("req"));
        QDir(pasta.path()).mkpath(QStringLiteral("resp"));
        // SelecionaPasta returns a reference to the picker in use, which lets a test replace it by
        // assignment.
        escolhaAntes = TfrmConfigTef::SelecionaPasta();
    }
    void TearDown() override {
        // pagina clears the driver itself, but not when Mostrar throws, so it is cleared here too
        // before the objects it captured can be used again.
        BaseDialog::setDriver({});
        TfrmConfigTef::SelecionaPasta() = escolhaAntes;
        LojaAberta::TearDown();
    }
    // Builds the path without a trailing separator and does not create anything.
    QString sub(const char *nome) const { return QDir(pasta.path()).filePath(QLatin1String(nome)); }
    // The page through Mostrar, the action once it shows; true when it saved.
    bool pagina(const std::function<void(TfrmConfigTef &)> &acao) {
        BaseDialog::setDriver([&](BaseDialog &d) {
            if (auto *p = qobject_cast<TfrmConfigTef *>(&d)) acao(*p);
        });
        const bool salvou = TfrmConfigTef::Mostrar();
        BaseDialog::setDriver({});
        return salvou;
    }
    // Joins the ten columns with a bar in the order of the SELECT. The flag is turned into 1 or 0
    // so that the text is the same on both databases, and a table without a row gives an empty
    // string.
    QString linha() {
        db::Query q =
            consulta(*db, QStringLiteral("SELECT TEF, ArqReq, ArqResp, Layout, EmpTef, Moeda, TamImp, "
                                         "LayoutImpCli, LayoutImpLoja, Impressora FROM TEF_Config"));
        QStringList l;
        if (q.isEmpty()) return {};
        l << (q.field(0).asBool() ? QStringLiteral("1") : QStringLiteral("0"));
        for (int i = 1; i < 10; ++i)
            l << q.field(i).asString();
        return l.join(u'|');
    }

    QTemporaryDir pasta;
    std::function<QString(QWidget *)> escolhaAntes;
};

TEST_P(ConfigTef, TheNineItemsAndThePrinterRoundTripTheTefRowAndFoldersGetTheirSeparator) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    // A store without its TEF row yet: the page writes one.
    executa(QStringLiteral("DELETE FROM TEF_Config"));
    // The picker hands these out in turn, so the request button has to be clicked before the
    // response button.
    QStringList escolhas{sub("req"), sub("resp")};
    TfrmConfigTef::SelecionaPasta() = [&](QWidget *) {
        return escolhas.isEmpty() ? QString() : escolhas.takeFirst();
    };
    EXPECT_TRUE(pagina([&](TfrmConfigTef &p) {
        EXPECT_EQ(p.cbTEF->text(), "1. Ativar Transferência Eletrônica de Fundos - TEF");
        EXPECT_EQ(p.lbLayoutLoja->text(), "9. Recibo Loja:");
        EXPECT_EQ(p.pcConfig->tabText(0), " 1. Configuração TEF");
        EXPECT_EQ(p.pcConfig->tabText(1), "  2. Adquirente / Credenciadora");
        // With no stored row TEF starts switched off and the folder field disabled; ticking the
        // box enables it.
        EXPECT_FALSE(p.edArqReq->isEnabled());
        EXPECT_TRUE(p.btnOk->isEnabled());
        p.cbTEF->setChecked(true);
        EXPECT_TRUE(p.edArqReq->isEnabled());
        p.btArqReq->click();
        p.btArqResp->click();
        // The blanks around the number must be gone when it is stored, as the expected line has
        // plain 210.
        p.edLayout->setText(QStringLiteral(" 210 "));
        p.cbMoeda->setCurrentIndex(2);
        p.cbTamImp->setCurrentIndex(1);
        p.cbLayoutCli->setCurrentIndex(2);
        p.cbLayoutLoja->setCurrentIndex(1);
        p.cbImpressora->setCurrentIndex(p.cbImpressora->findText(fila.nome()));
        p.btnOk->click();
    }));
    const QString req = sub("req") + QDir::separator(), resp = sub("resp") + QDir::separator();
    // The list choices are stored as their indexes: 2 for the currency, 1 for the size, then 2 and
    // 1 for the receipts. PAYGO was not entered in the callback, so the page supplies it on
    // saving.
    EXPECT_EQ(linha(), QStringLiteral("1|%1|%2|210|PAYGO|2|1|2|1|%3").arg(req, resp, fila.nome()));

    // Shown again as stored; a stored code outside a list leaves it where it was.
    executa(QStringLiteral("UPDATE TEF_Config SET LayoutImpCli = 7"));
    // False is expected because this visit ends with the cancel button.
    EXPECT_FALSE(pagina([&](TfrmConfigTef &p) {
        EXPECT_TRUE(p.cbTEF->isChecked());
        EXPECT_EQ(p.edArqReq->text(), req);
        EXPECT_EQ(p.edArqResp->text(), resp);
        EXPECT_EQ(p.edLayout->text(), "210");
        EXPECT_EQ(p.cbMoeda->currentText(), "EURO");
        EXPECT_EQ(p.cbTamImp->currentText(), "Reduzido");
        // Code 7 matches no entry, so the list keeps its first one instead of the 2 stored
        // earlier.
        EXPECT_EQ(p.cbLayoutCli->currentIndex(), 0);
        EXPECT_EQ(p.cbLayoutLoja->currentText(), "Padrão");
        EXPECT_EQ(p.cbImpressora->currentText(), fila.nome());
        p.cbLayoutCli->setCurrentIndex(2);
        EXPECT_TRUE(p.Alterou());
        p.btCancelar->click();
    }));
}

TEST_P(ConfigTef, EqualOrMissingFoldersAreRefusedAndTheRowStaysAsItWas) {
    executa(QStringLiteral("DELETE FROM TEF_Config"));
    // The folders go in without their trailing separator. A save would add it, so even an
    // otherwise unchanged row written by mistake would differ from antes.
    executa(QStringLiteral("INSERT INTO TEF_Config (ArqReq, ArqResp, CodSeq, TEF) VALUES (:a, :b, 5, :t)"),
            {{"a", Variant(sub("req"))}, {"b", Variant(sub("resp"))}, {"t", Variant(false)}});
    const QString antes = linha();
    struct Caso {
        const char *nome;
        QString req, resp;
        bool tef;
        // A null text marks the case where only a part of the message is compared.
        const char *mensagem;
    };
    // The first pair differs only by the closing slash and is refused even with TEF off. In the
    // second, resp/../req leads back to req, so paths have to be compared after being resolved,
    // not as typed.
    const Caso casos[] = {
        {"equal", sub("req"), sub("req") + QStringLiteral("/"), false,
         "As pastas de requisição e de resposta do TEF devem ser diferentes."},
        {"equal through ..", sub("req"), sub("resp") + QStringLiteral("/../req"), true,
         "As pastas de requisição e de resposta do TEF devem ser diferentes."},
        {"missing", sub("req"), sub("nao-existe"), true, nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Cleared for each case so that the count of one below refers to this case alone.
        programa.mensagens.clear();
        bool aberta = false;
        EXPECT_FALSE(pagina([&](TfrmConfigTef &p) {
            p.cbTEF->setChecked(c.tef);
            p.edArqReq->setText(c.req);
            p.edArqResp->setText(c.resp);
            p.btnOk->click();
            // Read right after the refused OK, while the page is still modal: a refusal must leave
            // it open for correction.
            aberta = p.isVisible();
        }));
        EXPECT_TRUE(aberta);
        ASSERT_EQ(programa.mensagens.size(), 1);
        if (c.mensagem)
            EXPECT_EQ(programa.mensagens.front(), QString::fromUtf8(c.mensagem));
        else
            EXPECT_TRUE(programa.mensagens.front().contains(QStringLiteral("não existe")))
                << programa.mensagens.front().toStdString();
        EXPECT_EQ(linha(), antes);
    }
}

TEST_P(ConfigTef, ThePageNeedsRight109AndAHolderOfItSaves) {
    // This user holds a different right, 107, which must not open the page.
    usuario(QStringLiteral("caixa"), QStringLiteral("107=S\r\n"));
    usuario(QStringLiteral("gerente"), QStringLiteral("109=S\r\n"));
    entraNaLojaComo(dados, QStringLiteral("caixa"));
    int vistas = 0;
    try {
        pagina([&](TfrmConfigTef &) { ++vistas; });
        // Reached only when Mostrar returns instead of throwing.
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Usuário sem permissão."));
    }
    // The refusal has to come before the page is shown, so the callback must not have run at all.
    EXPECT_EQ(vistas, 0);

    entraNaLojaComo(dados, QStringLiteral("gerente"));
    executa(QStringLiteral("DELETE FROM TEF_Config"));
    EXPECT_TRUE(pagina([&](TfrmConfigTef &p) {
        EXPECT_TRUE(p.btnOk->isEnabled());
        // TEF is not ticked and no folders are chosen, and the save must still go through without
        // a message.
        p.edLayout->setText(QStringLiteral("300"));
        p.btnOk->click();
    }));
    EXPECT_EQ(valor(QStringLiteral("SELECT Layout FROM TEF_Config")).toString(), QStringLiteral("300"));
    EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(u'|').toStdString();
}

TEST_P(ConfigTef, AcquirersAreCheckedInOrderStoredInCapitalsEditedAndDeleted) {
    executa(QStringLiteral("DELETE FROM TefCredenciadora"));
    // A row with only a name stands for an acquirer without CNPJ or UID, to be completed by the
    // edit further down.
    executa(QStringLiteral("INSERT INTO TefCredenciadora (Nome) VALUES ('ANTIGA')"));
    struct Caso {
        const char *nome, *cnpj, *mensagem, *foco;
    };
    // Each refused case passes the checks before the one it fails, which fixes their order. The
    // CNPJ differs only in its last check digit: the weighted sum of the first thirteen digits is
    // 120, 120 mod 11 is 10, and 11 - 10 gives 1, so 81 is valid and 82 is not.
    const Caso casos[] = {
        {"", "11.222.333/0001-81", "O nome da Adquirente / Credenciadora deve ser preenchido.", "edNome"},
        {"Rede Sul", "  ", "O CNPJ da Adquirente / Credenciadora deve ser preenchido.", "edCNPJ"},
        {"Rede Sul", "11.222.333/0001-82", "O CNPJ informado não é válido", "edCNPJ"},
        {"Rede Sul", "11.222.333/0001-81", nullptr, nullptr},
    };
    QStringList focos;
    bool aviso = false;
    int linhasNaGrade = 0;
    const bool salvou = pagina([&](TfrmConfigTef &p) {
        EXPECT_EQ(p.gridCredenciadoras->rowCount(), 1);
        // Replaces the page's driver, because the dialogs opened by the buttons below arrive while
        // the page is still on screen.
        BaseDialog::setDriver([&](BaseDialog &d) {
            if (qobject_cast<TfrmAvisoCredenciadora *>(&d)) {
                aviso = true;
                return;
            }
            auto *cad = qobject_cast<TfrmCadCredenciadora *>(&d);
            // A failed ASSERT inside a lambda leaves only the lambda, not the test.
            ASSERT_NE(cad, nullptr);
            // All attempts use the same open dialog, as a refused save keeps it open. The accepted
            // case must come last, since the loop ends there.
            for (const Caso &c : casos) {
                programa.mensagens.clear();
                cad->edNome->setText(QString::fromUtf8(c.nome));
                cad->edCNPJ->setText(QString::fromUtf8(c.cnpj));
                cad->btnSalvar->click();
                if (!c.mensagem) break;
                EXPECT_EQ(programa.mensagens, QStringList{QString::fromUtf8(c.mensagem)});
                EXPECT_TRUE(cad->isVisible());
                QWidget *f = cad->focusWidget();
                focos << (f ? f->objectName() : QString());
            }
        });
        p.btIncluir->click();
        linhasNaGrade = p.gridCredenciadoras->rowCount();
        // The signal is emitted directly, which stands in for a click on the link.
        emit p.lbOQueE->linkActivated(QStringLiteral("#"));

        // The older row gets its UID as it is edited.
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *cad = qobject_cast<TfrmCadCredenciadora *>(&d);
            ASSERT_NE(cad, nullptr);
            EXPECT_EQ(cad->edNome->text(), "ANTIGA");
            // Typed without punctuation and expected back the same way, so the number is stored as
            // entered. It is also the CNPJ of the other row, and that is accepted.
            cad->edCNPJ->setText(QStringLiteral("11222333000181"));
            cad->btnSalvar->click();
        });
        // The row is looked up by name so that the test does not depend on the grid's order.
        p.gridCredenciadoras->selectRow(
            p.gridCredenciadoras->findItems(QStringLiteral("ANTIGA"), Qt::MatchExactly).front()->row());
        p.btEditar->click();
        p.btCancelar->click();
    });
    // The page itself was cancelled, yet the acquirer rows checked below are there: their dialogs
    // store on their own, not with the page's OK.
    EXPECT_FALSE(salvou);
    EXPECT_EQ(focos, (QStringList{"edNome", "edCNPJ", "edCNPJ"}));
    EXPECT_EQ(linhasNaGrade, 2);
    EXPECT_TRUE(aviso);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TefCredenciadora WHERE Nome = 'REDE SUL' AND CNPJ = "
                                   "'11.222.333/0001-81' AND UID IS NOT NULL")),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TefCredenciadora WHERE Nome = 'ANTIGA' AND CNPJ = "
                                   "'11222333000181' AND UID IS NOT NULL")),
              1);

    // Delete asks, and a "no" keeps the row.
    for (const auto resposta : {widgets::MessageAnswer::No, widgets::MessageAnswer::Yes}) {
        // One list for each answer, so exactly one question is expected per pass. No is tried
        // before Yes because the second pass needs the row to be still there.
        QStringList perguntas;
        widgets::setMessageAnswerer([&](const widgets::MessageRequest &r) {
            perguntas << r.text;
            return resposta;
        });
        pagina([&](TfrmConfigTef &p) {
            p.gridCredenciadoras->selectRow(
                p.gridCredenciadoras->findItems(QStringLiteral("REDE SUL"), Qt::MatchExactly).front()->row());
            p.btExcluir->click();
            p.btCancelar->click();
        });
        EXPECT_EQ(perguntas,
                  QStringList{QStringLiteral(
                      "Deseja realmente apagar o registro da Adquirente / Credenciadora: REDE SUL")});
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TefCredenciadora WHERE Nome = 'REDE SUL'")),
                  resposta == widgets::MessageAnswer::No ? 1 : 0);
    }
    // The other acquirer must survive the deletion.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TefCredenciadora")), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ConfigTef, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
