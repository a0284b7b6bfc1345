// The NF-e tax rule editor on a real store, driven through its fields: the checks in their order (probe 7,
// the same-state return line, the empty rule), transfer lines without CSOSN, and a saved rule read back by
// SQL with every line and the ST list holding the store's own state at the rule's ICMS.
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "objects/qzBaseNumeros.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/qzaFrmProduto.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmBRTribPesq.h"
#include "purchases/qzaFrmBRTrib_nfe.h"
#include "purchases/qzaFrmPesqCFOP.h"
#include "sales/qzaFrmObs.h"
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Input for one row of the rule editor. The row number counts from 1, and a CSOSN of 0 leaves that
// row's combo as it was.
struct LinhaRegra {
    int linha;
    const char *cfop;
    int csosn;
    const char *natop;
};

// Fixture whose edita fills in and submits a new rule. What the form showed and which messages
// came up are kept in members, because the form is open only while the driver runs.
class RegraTributacao : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        for (const char *c : {"5102", "6102", "1202", "5152"})
            executa(QStringLiteral("insert into CFOP (Codigo, Descricao) values (:c, :d)"),
                    {{"c", Variant(QString::fromLatin1(c))},
                     {"d", Variant(QStringLiteral("Op ") + QString::fromLatin1(c))}});
        // The store must have a state, and the tests count on SP: it is left out of the ST grid
        // and added back when the rule is saved.
        if (conta(QStringLiteral("select count(*) from NFCONFIG")) == 0)
            executa(QStringLiteral("insert into NFCONFIG (End_UF) values ('SP')"));
        else
            executa(QStringLiteral("update NFCONFIG set End_UF = 'SP'"));
        // Message boxes are answered at once and their text recorded, so nothing waits for a click
        // and tests can compare the exact wording.
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            mensagens << r.text;
            return widgets::MessageAnswer::Ok;
        });
    }
    // Both callbacks hold references into this fixture or into finished calls, so they are removed
    // before the base class closes down.
    void TearDown() override {
        BaseDialog::setDriver({});
        widgets::setMessageAnswerer({});
        LojaAberta::TearDown();
    }
    // Installs the driver, opens the editor for a new rule and returns whether it was saved. The
    // captured arguments stay valid because Editar finishes before this returns. A test that opens
    // another dialog afterwards must set its own driver first.
    bool edita(const std::vector<LinhaRegra> &linhas,
               const std::function<void(TFrmBRTrib_nfe &)> &mais = {}) {
        BaseDialog::setDriver([&](BaseDialog &b) {
            auto &f = dynamic_cast<TFrmBRTrib_nfe &>(b);
            // Records the rows as type/local before anything is typed, for example 4/0 for the
            // first one.
            operacoes.clear();
            for (const auto &li : f.FLinhas)
                operacoes << QStringLiteral("%1/%2").arg(li.tipo).arg(li.local);
            estadosST = f.gridST->rowCount();
            QTest::keyClicks(f.edNome, QStringLiteral("Revenda"));
            f.cbOrigem->setCurrentIndex(0);
            // Selects the current rate so that 18 replaces it.
            f.edICMS->selectAll();
            QTest::keyClicks(f.edICMS, QStringLiteral("18"));
            for (const LinhaRegra &l : linhas) {
                // Turns the row number into an index; at() throws if the form has no such row.
                auto &li = f.FLinhas.at(size_t(l.linha - 1));
                QTest::keyClicks(li.edCFOP, QString::fromLatin1(l.cfop));
                if (l.csosn) li.cbCSOSN->setCurrentIndex(li.cbCSOSN->findData(l.csosn));
                li.edNatOp->setText(QString::fromUtf8(l.natop));
            }
            // The extra step runs with all rows filled but before F2, so its changes are part of
            // what gets saved.
            if (mais) mais(f);
            QTest::keyClick(&f, Qt::Key_F2);
            // Taken right after F2, while the form exists. The tests compare these two pointers
            // and never follow them, since the form may be gone by then.
            foco = f.focusWidget();
            terceira = f.FLinhas.size() > 2 ? f.FLinhas[2].edCFOP : nullptr;
            // A refused rule leaves the form open, and without Escape Editar would not return.
            if (f.isVisible()) QTest::keyClick(&f, Qt::Key_Escape);
        });
        std::uint16_t id = 0;
        return TFrmBRTrib_nfe::Editar(true, id);
    }
    QStringList mensagens, operacoes;
    int estadosST = 0;
    QWidget *foco = nullptr, *terceira = nullptr;
};

// Each case repairs what stopped the one before, so the list follows the order of the checks:
// nothing filled, CFOP, CSOSN, nature of operation, and last the return line.
TEST_P(RegraTributacao, ChecksComeInOrderAndWriteNothing) {
    struct Caso {
        const char *nome;
        std::vector<LinhaRegra> linhas;
        const char *mensagem;
    } casos[] = {
        {"tudo vazio", {}, "É necessário informar uma tributação de NFe, NFCe ou SAT."},
        {"6102 na linha 1", {{1, "6102", 102, "Venda"}}, "Linha 1 A CFOP (6102) não é Válida."},
        {"sem CSOSN", {{1, "5102", 0, "Venda"}}, "Linha 1: É necessário informar a CSOSN"},
        {"sem natureza",
         {{1, "5102", 102, ""}},
         "Linha 1: É necessário informar uma descrição de Natureza da "
         "Operação para constar na NF-e"},
        {"sem devolução no estado",
         {{1, "5102", 102, "Venda"}},
         "É necessário informar uma tributação para Devolução dentro do mesmo estado."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The list belongs to the fixture and would otherwise carry over messages from the
        // previous case.
        mensagens.clear();
        EXPECT_FALSE(edita(c.linhas));
        // Comparing the whole list also shows that checking stops at the first problem, with one
        // message per attempt.
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from BRTrib")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from BRTrib_Tipo")), 0);
}

// The missing line is the return within the state, 18/0, which is the third row of the form.
TEST_P(RegraTributacao, AMissingReturnLineFocusesTheThirdRow) {
    EXPECT_FALSE(edita({{1, "5102", 102, "Venda"}}));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral(
                             "É necessário informar uma tributação para Devolução dentro do mesmo estado.")});
    // Without this, two null pointers would compare equal below.
    ASSERT_NE(terceira, nullptr);
    EXPECT_EQ(foco, terceira);
}

// Fills three of the six rows. The transfer on row 5 has neither CSOSN nor nature of operation and
// is accepted, though a sale is refused without them.
TEST_P(RegraTributacao, ASavedRuleHasEveryLineAndItsOwnStateAtTheRulesIcms) {
    ASSERT_TRUE(
        edita({{1, "5102", 102, "Venda de mercadoria"}, {3, "1202", 102, "Devolução"}, {5, "5152", 0, ""}},
              [](TFrmBRTrib_nfe &f) {
                  // Finds the state by the text in column 0, since its row number is not fixed
                  // here, and changes its rate from the rule's 18 to 20.
                  for (int r = 0; r < f.gridST->rowCount(); ++r)
                      if (f.gridST->item(r, 0)->text() == QLatin1String("RJ"))
                          static_cast<widgets::DecimalSpinBox *>(f.gridST->cellWidget(r, 1))->setValue(20);
              }))
        << mensagens.join(u'|').toStdString() << " " << operacoes.join(u' ').toStdString();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
    EXPECT_EQ(operacoes, (QStringList{"4/0", "4/1", "18/0", "18/1", "20/0", "20/1"}));
    // Brazil has 27 federative units, and the store's own, SP, is not offered.
    EXPECT_EQ(estadosST, 26);
    ASSERT_EQ(conta(QStringLiteral("select count(*) from BRTrib")), 1);
    const std::int64_t id = conta(QStringLiteral("select ID from BRTrib"));
    // Rows left blank are stored as well, so the count is six and not three.
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from BRTrib_Tipo where id_brtrib = :i"), {{"i", Variant(id)}}),
        6);
    EXPECT_EQ(conta(QStringLiteral("select cfop from BRTrib_Tipo where tipo = 18 and local = 0")), 1202);
    EXPECT_EQ(conta(QStringLiteral("select csosn from BRTrib_Tipo where tipo = 20 and local = 0")), 0);
    EXPECT_EQ(valor(QStringLiteral("select natop from BRTrib_Tipo where tipo = 4 and local = 0")).toString(),
              QStringLiteral("Venda de mercadoria"));
    // The ST list is one text with a state=rate pair per line.
    const QStringList st =
        valor(QStringLiteral("select ICMSSt from BRTrib")).toString().split(QStringLiteral("\r\n"));
    // The 26 states of the grid plus SP. A line break after the last pair would make 28 pieces, as
    // split keeps empty ones.
    EXPECT_EQ(st.size(), 27);
    // SP gets the rule's own 18, while RJ keeps the 20 set in the grid.
    EXPECT_TRUE(st.contains(QStringLiteral("SP=") + FloatToStrPonto(18)));
    EXPECT_TRUE(st.contains(QStringLiteral("RJ=") + FloatToStrPonto(20)));
    EXPECT_EQ(st.filter(QStringLiteral("SP=")).size(), 1);
}

// Checks that a picked CFOP changes its own row alone, and that F4 opens the note of the row that
// has the focus.
TEST_P(RegraTributacao, TheLineButtonPicksItsCfopAndF4EditsItsNote) {
    // At 82 characters it is longer than the 60 that are kept, so the cut can be seen.
    const QString longa = QStringLiteral("Venda de mercadoria adquirida de terceiros em operação com "
                                         "substituição tributária");
    // Type 4 and origin 0 match the first row of the editor, 4/0, so its button lists this code.
    executa(QStringLiteral("insert into CFOP (Codigo, Descricao, Tipo, Origem) values ('5405', :d, 4, 0)"),
            {{"d", Variant(longa)}});
    QString cfop, natop, obs, natopOutra;
    QStringList notasVistas;
    // One driver serves three dialogs. The picker and the note open from inside the editor's own
    // turn, so the driver is entered again while the outer call waits. The two pointer casts sort
    // them out, and what remains must be the editor.
    BaseDialog::setDriver([&](BaseDialog &b) {
        if (auto *p = dynamic_cast<TFrmPesqCFOP *>(&b)) {
            QTest::keyClick(p->grid->tableView(), Qt::Key_Return);
            return;
        }
        if (auto *o = dynamic_cast<TFrmObs *>(&b)) {
            notasVistas << o->meObs->toPlainText();
            o->meObs->selectAll();
            QTest::keyClicks(o->meObs, QStringLiteral("Nota fiscal da linha 3"));
            QTest::keyClick(o->meObs, Qt::Key_F2);
            return;
        }
        auto &f = dynamic_cast<TFrmBRTrib_nfe &>(b);
        // Text is put in first to show that the description of a new CFOP replaces it.
        f.FLinhas[0].edNatOp->setText(QStringLiteral("Venda"));
        // The click returns once the picker has closed, so the fields can be read straight after.
        f.FLinhas[0].btCFOP->click();
        cfop = f.FLinhas[0].edCFOP->text();
        natop = f.FLinhas[0].edNatOp->text();
        // The second row was never touched and must still be empty.
        natopOutra = f.FLinhas[1].edNatOp->text();
        f.FLinhas[2].edObs->setText(QStringLiteral("antiga"));
        f.FLinhas[2].edCFOP->setFocus();
        QTest::keyClick(f.FLinhas[2].edCFOP, Qt::Key_F4);
        obs = f.FLinhas[2].edObs->text();
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    std::uint16_t id = 0;
    EXPECT_FALSE(TFrmBRTrib_nfe::Editar(true, id));
    EXPECT_EQ(cfop, QStringLiteral("5405"));
    EXPECT_EQ(natop, longa.left(60)) << "a new CFOP brings its description, cut";
    EXPECT_EQ(natopOutra, QString());
    EXPECT_EQ(notasVistas, QStringList{QStringLiteral("antiga")});
    EXPECT_EQ(obs, QStringLiteral("Nota fiscal da linha 3"));
}

// Makes the database refuse every insert into BRTrib_Tipo. The table of rules has no such trigger,
// so finding it empty afterwards shows that a rule is not kept when its lines fail.
TEST_P(RegraTributacao, AFailedWriteLeavesNeitherRuleNorLines) {
    if (GetParam() == DbKind::Sqlite) {
        db->execute(QStringLiteral("create trigger brtrib_tipo_falha before insert on BRTrib_Tipo "
                                   "begin select raise(abort, 'disco cheio'); end"));
    } else {
        // PostgreSQL triggers call a function, so that has to exist first; SQLite holds the
        // statement in the trigger itself.
        db->execute(QStringLiteral("create function brtrib_tipo_falha() returns trigger as $$ begin "
                                   "raise exception 'disco cheio'; end $$ language plpgsql"));
        db->execute(QStringLiteral("create trigger brtrib_tipo_falha before insert on BRTrib_Tipo "
                                   "for each row execute function brtrib_tipo_falha()"));
    }
    EXPECT_FALSE(
        edita({{1, "5102", 102, "Venda de mercadoria"}, {3, "1202", 102, "Devolução"}, {5, "5152", 0, ""}}));
    EXPECT_EQ(mensagens.size(), 1) << mensagens.join(u'|').toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from BRTrib")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from BRTrib_Tipo")), 0);
}

// Reaches the rule picker through F5 in the product editor, and there sets a default, tries to
// delete a rule in use and chooses another.
TEST_P(RegraTributacao, PickerDefaultRuleDeleteAndTheProductEditor) {
    RegistraCompras();
    for (const char *nome : {"Revenda", "Produção própria"})
        executa(QStringLiteral("insert into BRTrib (Nome, Monofasico) values (:n, :m)"),
                {{"n", Variant(QString::fromUtf8(nome))}, {"m", Variant(QByteArray(nome) == "Revenda")}});
    // The database assigns the IDs, so the two rules are told apart by the lowest and the highest.
    const std::int64_t r1 = conta(QStringLiteral("select min(ID) from BRTrib"));
    const std::int64_t r2 = conta(QStringLiteral("select max(ID) from BRTrib"));
    // The second rule gets lines of its own, so its deletion at the end can be seen to remove them
    // too.
    executa(QStringLiteral("insert into BRTrib_Tipo (id_brtrib, tipo, local, cfop) values (:r, 4, 0, 5102), "
                           "(:r, 18, 0, 1202)"),
            {{"r", Variant(r2)}});
    const auto prod = produto(QStringLiteral("Caneta"));
    executa(QStringLiteral("update Produto set brtrib = :r where ID = :p"),
            {{"r", Variant(r1)}, {"p", Variant(prod)}});
    // Replaces the fixture's Ok with Yes, because setting the default and deleting both ask first.
    widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
        mensagens << r.text;
        return widgets::MessageAnswer::Yes;
    });
    QStringList mono;
    BaseDialog::setDriver([&](BaseDialog &b) {
        auto &p = dynamic_cast<TFrmBRTribPesq &>(b);
        const widgets::GridSnapshot &sn = p.grid->model()->snapshot();
        for (int r = 0; r < sn.rowCount(); ++r)
            mono << sn.value(r, sn.fieldIndex(QStringLiteral("MonoTela"))).toString();
        // Row 1 is the second rule and becomes the default. Row 0 is the first, which the product
        // uses, so deleting it is refused. The current row is then set back to 1 before Return
        // picks it.
        p.grid->setCurrentDataRow(1);
        p.btnPadrao->click();
        p.grid->setCurrentDataRow(0);
        p.btnExcluir->click();
        p.grid->setCurrentDataRow(1);
        QTest::keyClick(p.grid->tableView(), Qt::Key_Return);
    });
    db::Table tab(dados->Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
    tab.open();
    TFrmProduto form;
    form.Novo(tab, false);
    form.show();
    form.edBrTrib->setFocus();
    QTest::keyClick(form.edBrTrib, Qt::Key_F5);
    EXPECT_EQ(form.edBrTrib->text(), QString::number(r2));
    EXPECT_EQ(mono, (QStringList{"Sim", "Não"}));
    EXPECT_EQ(conta(QStringLiteral("select Trib_Padrao from NFCONFIG")), r2);
    // The order shows that the deletion is confirmed first and the use by products checked after
    // that.
    EXPECT_EQ(mensagens,
              (QStringList{QStringLiteral("Definir a tributação %1 como padrão?").arg(r2),
                           QStringLiteral("Deseja realmente apagar a tributação %1?").arg(r1),
                           QStringLiteral("Essa tributação é usada por produtos e não pode ser apagada.")}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from BRTrib")), 2);
    // A rule no product uses goes with its lines.
    mensagens.clear();
    // Called directly, without the picker. The rule was picked in the form but not saved, so the
    // product in the table still points to the first one.
    ASSERT_TRUE(TFrmBRTribPesq::Apagar(std::uint16_t(r2), nullptr));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from BRTrib where ID = :r"), {{"r", Variant(r2)}}), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from BRTrib_Tipo")), 0);
    (void)TFrmBRTribPesqList::Global().Clear();
}

// The rule editor as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(RegraTributacao, Screenshot) {
    // Limited to SQLite so that one run writes the picture once; without the variable the test is
    // skipped.
    const QString telas = qEnvironmentVariable("QZ_TELAS");
    if (telas.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    edita({{1, "5102", 102, "Venda de mercadoria"}, {3, "1202", 102, "Devolução de venda"}},
          [&](TFrmBRTrib_nfe &f) {
              f.FLinhas[0].edObs->setText(
                  QStringLiteral("Documento emitido por ME ou EPP optante pelo Simples Nacional"));
              // Lets pending events run so that the form is painted before it is grabbed.
              QTest::qWait(150);
              EXPECT_TRUE(f.grab().save(QDir(telas).filePath(QStringLiteral("tributacao-nfe.png"))));
              QTest::keyClick(&f, Qt::Key_Escape);
          });
}

// Runs every test above once per backend, which is why the failing trigger has a form for each.
INSTANTIATE_TEST_SUITE_P(Backends, RegraTributacao, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
