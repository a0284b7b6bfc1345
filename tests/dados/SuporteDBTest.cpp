// The support database window on the real store (both backends): the access code and the support mode,
// the SQL tabs with their results, edits written back and exports, and the auto-increment adjuster, with
// what was stored read back by query.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "LojaAberta.h"
#include "objects/qzLocalIni.h"
#include "platform/core/SettingsFile.h"
#include "platform/db/Table.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/PageControl.h"
#include "shell/FrmAutoInc.h"
#include "shell/FrmDBPanel.h"
#include "shell/FrmSuporteDB.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// 24 letters, one of them outside ASCII: its code in Windows-1252 differs from the one in UTF-8.
const QString Salt = QStringLiteral("abcdefghijklmnopqrstuvwç");
// Kept as a literal so that the first check does not depend on CodigoSuporte on both sides. The
// other tests compute their codes with that function and would follow a change in it unnoticed.
const QString CodigoDe12345678 = QStringLiteral("626C616B"); // UTF-8 would give B13E010B

// Each test gets an open store on one backend and a salt in the local settings. The window is one
// shared instance and the support mode belongs to the whole run, so whatever a test leaves in
// either must be undone in TearDown.
class SuporteDB : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be asked for here before the settings are touched.
        if (HasFatalFailure() || IsSkipped()) return;
        IniLocal().setValue(QLatin1String(ChaveSaltSuporte), Salt);
    }
    void TearDown() override {
        // Both hooks are static and the tests install lambdas that capture their own locals by
        // reference, so they must not outlive the test.
        BaseDialog::setDriver({});
        TSaveDialog::SetExecutor({});
        // Closing the window only hides it and the next opening shows the same instance with its
        // tabs, so it is deleted here. When a test never opened it the pointer is null and the
        // delete does nothing.
        delete TFrmSuporteDB::Instancia();
        // The mode lasts for the run: the next test is a new run.
        EncerraModoSuporte();
        // Comes last, so that the window is gone before the store it works on is closed.
        LojaAberta::TearDown();
    }

    // The window opened and logged in, with its first tab.
    TFrmSuporteDB &logado() {
        // The token is read from the window itself and the code is computed with the salt that
        // SetUp stored, so this works only while a test has not changed that setting.
        MostraSuporteDB();
        TFrmSuporteDB &w = *TFrmSuporteDB::Instancia();
        w.edSenha->setText(CodigoSuporte(w.Token(), Salt));
        w.btnLogin->click();
        // F9 is a shortcut of the active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    // Runs the text in the active tab by the F9 shortcut and returns that tab's panel. As long as
    // no other tab is opened it is the same panel on every call, so a test can keep the first
    // reference and read later results through it.
    TFrmDBPanel &roda(TFrmSuporteDB &w, const QString &sql) {
        TFrmDBPanel &p = *w.PainelAtivo();
        p.mmSQL->setPlainText(sql);
        QTest::keyClick(&w, Qt::Key_F9);
        return p;
    }
    // Types a text into a cell as a person does: F2 on the cell, the text, Enter.
    static void digita(widgets::DataGrid &g, int linha, const QString &coluna, const QString &texto) {
        auto *view = g.tableView();
        // The row is a row of the data, not of the view, and the column is looked up by field
        // name, so the index has to come from the model.
        const QModelIndex i = g.model()->indexOfDataRow(linha, g.columnIndex(coluna));
        view->setCurrentIndex(i);
        view->edit(i);
        QLineEdit *le = nullptr;
        // The viewport may have line editors that are not in use, so only a visible one is taken.
        for (QLineEdit *e : view->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible()) le = e;
        // This returns from the helper alone. The test goes on after it, and its later checks on
        // the stored values fail too.
        ASSERT_NE(le, nullptr) << "no line editor on " << coluna.toStdString();
        le->setText(texto);
        QTest::keyClick(le, Qt::Key_Return);
        // The delegate commits and closes the editor from the event queue.
        QCoreApplication::sendPostedEvents();
        // Deferred deletes posted outside an event loop are delivered only when asked for by type.
        // Without this the closed editor would remain a child of the viewport.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Finds the data row by key in the grid's snapshot, not in the database, so a row deleted in
    // the store since the query is still found. Gives -1 when the ID is not there.
    int linhaDoId(widgets::DataGrid &g, std::int64_t id) {
        const int f = g.model()->snapshot().fieldIndex(QStringLiteral("ID"));
        for (int r = 0; r < g.model()->snapshot().rowCount(); ++r)
            if (g.model()->snapshot().value(r, f).toLongLong() == id) return r;
        return -1;
    }
};

TEST_P(SuporteDB, TheCodeOfTheTokenWithTheSaltOpensThePanelAndAnyOtherOrNoSaltDoesNot) {
    EXPECT_EQ(CodigoSuporte(QStringLiteral("12345678"), Salt), CodigoDe12345678);
    struct Caso {
        const char *salt, *digitado;
        bool aceito;
    } casos[] = {
        {"", "25d55ad2", false}, // no salt set: not even the code of the bare token passes
        {"abcdefghijklmnopqrstuvwç", "626C616C", false},
        {"abcdefghijklmnopqrstuvwç", "", false},
        {"abcdefghijklmnopqrstuvwç", "  626c616b \t", true},
    };
    // The accepted case has to stay last: once a code passes, the support mode remains on, and the
    // ModoSuporte check of a refused case after it would fail. That case also shows that lower
    // case and surrounding blanks are accepted.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        IniLocal().setValue(QLatin1String(ChaveSaltSuporte), QString::fromUtf8(c.salt));
        EXPECT_EQ(ValidaCodigoSuporte(QStringLiteral("12345678"), QString::fromUtf8(c.digitado)), c.aceito);
        EXPECT_EQ(ModoSuporte(), c.aceito);
    }
}

TEST_P(SuporteDB, AWrongCodeStaysOnTheLoginAndAfterOneLoginReopeningGoesStraightToThePanel) {
    MostraSuporteDB();
    TFrmSuporteDB *w = TFrmSuporteDB::Instancia();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->panLogin->isVisible());
    EXPECT_FALSE(w->panSup->isVisible());
    const QString token = w->Token();
    ASSERT_EQ(token.size(), 8);
    // The token is four groups of two digits, each from 00 to 98: 07985500 would give 7, 98, 55
    // and 0.
    for (int g = 0; g < 4; ++g)
        EXPECT_LE(token.mid(g * 2, 2).toInt(), 98);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), token);

    w->edSenha->setText(QStringLiteral("00000000"));
    w->btnLogin->click();
    EXPECT_EQ(programa.mensagens, QStringList{QStringLiteral("Senha incorreta!")});
    EXPECT_TRUE(w->panLogin->isVisible());
    EXPECT_FALSE(ModoSuporte());

    // The right code in lower case, confirmed with Enter instead of the button, so both ways of
    // logging in are covered.
    w->edSenha->setText(CodigoSuporte(token, Salt).toLower());
    QTest::keyClick(w->edSenha, Qt::Key_Return);
    EXPECT_TRUE(w->panSup->isVisible());
    EXPECT_FALSE(w->panLogin->isVisible());
    ASSERT_EQ(w->Paginas->count(), 1);
    EXPECT_EQ(w->Paginas->tabText(0), QStringLiteral("Acesso SQL"));
    TFrmDBPanel *painel = w->PainelAtivo();
    painel->mmSQL->setPlainText(QStringLiteral("select * from Produto"));

    w->close();
    EXPECT_FALSE(w->isVisible());
    MostraSuporteDB();
    EXPECT_EQ(TFrmSuporteDB::Instancia(), w);
    EXPECT_NE(w->Token(), QString());
    // No code is typed this time. The panel is waited for rather than checked at once, for up to
    // five seconds.
    EXPECT_TRUE(espera([&] { return w->panSup->isVisible(); }, 5000));
    ASSERT_EQ(w->Paginas->count(), 1);
    EXPECT_EQ(w->PainelAtivo(), painel);
    // The text was typed but never run, so finding it again shows that closing kept the tab itself
    // and not just its last result.
    EXPECT_EQ(painel->mmSQL->toPlainText(), QStringLiteral("select * from Produto"));
    EXPECT_EQ(programa.mensagens.size(), 1);
}

TEST_P(SuporteDB, ASelectInAnyCaseShowsItsRowsAndAnyOtherStatementRunsAsACommand) {
    produto(QStringLiteral("Caderno"));
    produto(QStringLiteral("Lápis"));
    TFrmSuporteDB &w = logado();
    // Leading blanks and upper case must not keep the statement from being taken as a select.
    TFrmDBPanel &p = roda(w, QStringLiteral("  SELECT * from Produto"));
    EXPECT_TRUE(p.Grid->isVisible());
    EXPECT_TRUE(p.btnExportar->isVisible());
    EXPECT_EQ(p.lbInfo->text(), QStringLiteral("2 registros."));
    EXPECT_EQ(p.Grid->model()->snapshot().rowCount(), 2);
    EXPECT_GE(p.Grid->columnIndex(QStringLiteral("Descricao")), 0);

    // It contains selects but does not begin with one, so it must run as a command: the grid and
    // the export button go away and the label counts the one row changed.
    roda(w, QStringLiteral("WITH c AS (SELECT ID FROM Produto WHERE Descricao = 'Caderno') "
                           "UPDATE Produto SET Unid = 'CX' WHERE ID IN (SELECT ID FROM c)"));
    EXPECT_FALSE(p.Grid->isVisible());
    EXPECT_FALSE(p.btnExportar->isVisible());
    EXPECT_EQ(p.lbInfo->text(), QStringLiteral("1 registros processados."));
    EXPECT_EQ(valor("SELECT Unid FROM Produto WHERE Descricao = 'Caderno'").toString(), QStringLiteral("CX"));

    // A failing statement: the message, and the label keeps the last count.
    roda(w, QStringLiteral("select * from TabelaQueNaoExiste"));
    EXPECT_EQ(programa.mensagens.size(), 1);
    EXPECT_EQ(p.lbInfo->text(), QStringLiteral("1 registros processados."));
}

TEST_P(SuporteDB, CellsOfASingleTableResultAreStoredByKeyAndAJoinsAreReadOnly) {
    const std::int64_t caderno = produto(QStringLiteral("Caderno"));
    const std::int64_t lapis = produto(QStringLiteral("Lápis"));
    TFrmSuporteDB &w = logado();
    TFrmDBPanel &p = roda(w, QStringLiteral("select * from Produto order by ID"));
    ASSERT_TRUE(p.Editavel());
    widgets::DataGrid &g = *p.Grid;
    // The apostrophe and the double quotes would break the statement if the text were pasted into
    // the SQL unescaped.
    digita(g, linhaDoId(g, lapis), QStringLiteral("Descricao"), QStringLiteral("Caneta d'água \"azul\""));
    // Money is typed as the result shows it: the stored count of 1/10000.
    digita(g, linhaDoId(g, caderno), QStringLiteral("CustoUnitario"), QStringLiteral("123456"));
    EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(u'|').toStdString();
    EXPECT_EQ(valor("SELECT Descricao FROM Produto WHERE ID = :id", {{"id", lapis}}).toString(),
              QStringLiteral("Caneta d'água \"azul\""));
    EXPECT_EQ(valor("SELECT Descricao FROM Produto WHERE ID = :id", {{"id", caderno}}).toString(),
              QStringLiteral("Caderno"));
    // 123456 typed into the cell is 123456 / 10000 = 12.3456. The other product must keep its
    // 1.37, which shows that the update was limited to the edited key.
    EXPECT_EQ(moeda("SELECT CustoUnitario FROM Produto WHERE ID = :id", {{"id", caderno}}),
              Currency::fromString(QStringLiteral("12.3456")));
    EXPECT_EQ(moeda("SELECT CustoUnitario FROM Produto WHERE ID = :id", {{"id", lapis}}),
              Currency::fromString(QStringLiteral("1.37")));
    EXPECT_EQ(g.model()->displayText(linhaDoId(g, lapis), g.columnIndex(QStringLiteral("Descricao"))),
              QStringLiteral("Caneta d'água \"azul\""));
    // The key itself takes no edit.
    const QModelIndex chave = g.model()->indexOfDataRow(0, g.columnIndex(QStringLiteral("ID")));
    EXPECT_FALSE(g.model()->flags(chave) & Qt::ItemIsEditable);

    // A row deleted behind the grid: the edit is refused with a message and nothing is written.
    executa(QStringLiteral("DELETE FROM Produto WHERE ID = :id"), {{"id", caderno}});
    // The grid was not queried again, so its snapshot still has the deleted row and the edit can
    // be started. The refusal can come only when the change is written.
    digita(g, linhaDoId(g, caderno), QStringLiteral("Descricao"), QStringLiteral("Fantasma"));
    EXPECT_EQ(programa.mensagens.size(), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Produto WHERE Descricao = 'Fantasma'"), 0);

    // Three results that cannot be written back: a join, an expression that carries the name of a
    // real column, and a result without the key column.
    for (const char *sql :
         {"select p.ID, p.Descricao, q.Descricao AS Outra from Produto p join Produto q on q.ID = p.ID",
          "select ID, Descricao || 'x' AS Descricao from Produto", "select Descricao from Produto"}) {
        SCOPED_TRACE(sql);
        roda(w, QString::fromUtf8(sql));
        EXPECT_FALSE(p.Editavel());
        const QModelIndex i = g.model()->indexOfDataRow(0, g.columnIndex(QStringLiteral("Descricao")));
        ASSERT_TRUE(i.isValid());
        EXPECT_FALSE(g.model()->flags(i) & Qt::ItemIsEditable);
        // Calls the model directly, past the flags that keep the view from opening an editor, so
        // the model itself has to refuse.
        EXPECT_FALSE(g.model()->setData(i, QStringLiteral("Mudou")));
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Produto WHERE Descricao LIKE 'Mudou%'"), 0);
}

TEST_P(SuporteDB, AnExportNameWithoutExtensionTakesTheChosenFiltersOne) {
    produto(QStringLiteral("Caderno"));
    TFrmSuporteDB &w = logado();
    TFrmDBPanel &p = roda(w, QStringLiteral("select ID, Descricao from Produto"));
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QString abriuCom;
    // Stands in for the user in the save dialog. It notes the name the dialog opened with before
    // replacing it, and chooses filter 2, which counts from 1 and is the Html one, so "lista"
    // becomes "lista.htm".
    TSaveDialog::SetExecutor([&](TSaveDialog &d) {
        abriuCom = d.FileName;
        EXPECT_EQ(d.Filter, QStringLiteral("Excel|*.xls|Html|*.htm|Texto|*.txt"));
        d.FileName = pasta.filePath(QStringLiteral("lista"));
        d.FilterIndex = 2;
        return true;
    });
    p.btnExportar->click();
    EXPECT_EQ(abriuCom, QStringLiteral("Exportar"));
    EXPECT_EQ(p.dlgExp.FileName, pasta.filePath(QStringLiteral("lista.htm")));
    // The HTML exporter writes its own extension.
    QFile f(pasta.filePath(QStringLiteral("lista.html")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Caderno"));
    // The next export opens with the name cut before its first dot.
    p.btnExportar->click();
    EXPECT_EQ(abriuCom, pasta.filePath(QStringLiteral("lista")));
    EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(u'|').toStdString();
}

TEST_P(SuporteDB, TheAdjusterShowsTheNextNumberAndSavingMakesItTheNextRowsID) {
    // With 40 as the last number the next product gets 41, so the adjuster must then show 42.
    // Saving 100 there makes 100 itself the next ID, not 101.
    db->setLastAutoInc(QStringLiteral("Produto"), 40);
    ASSERT_EQ(produto(QStringLiteral("Quarenta e um")), 41);
    TFrmSuporteDB &w = logado();
    int mostrou = 0;
    // The driver acts while the dialog is open, inside the click on btnAutoInc below. A failed
    // assertion in it leaves only the lambda, and mostrou then stays 0, which the check after the
    // click catches.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *a = qobject_cast<TFrmAutoInc *>(&d);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->windowTitle(), QStringLiteral("Ajustar próximo ID"));
        // A table without an auto-increment column says so.
        const int semId = a->cbTabela->findText(QStringLiteral("Aviso"));
        ASSERT_GE(semId, 0);
        a->cbTabela->setCurrentIndex(semId);
        a->btnOk->click();
        EXPECT_FALSE(a->panEdit->isVisibleTo(a));
        a->cbTabela->setCurrentIndex(a->cbTabela->findText(QStringLiteral("Produto")));
        a->btnOk->click();
        // isVisibleTo asks whether the panel is hidden within the dialog, so the answer does not
        // depend on the dialog itself being on screen.
        ASSERT_TRUE(a->panEdit->isVisibleTo(a));
        mostrou = a->edProximo->value();
        a->edProximo->setValue(100);
        a->btnSalvar->click();
        EXPECT_FALSE(a->panEdit->isVisibleTo(a));
    });
    w.btnAutoInc->click();
    EXPECT_EQ(mostrou, 42);
    EXPECT_EQ(programa.mensagens, QStringList{QStringLiteral("Essa tabela não possui ID automático")});
    EXPECT_EQ(produto(QStringLiteral("Cem")), 100);
    EXPECT_EQ(valor("SELECT ID FROM Produto WHERE Descricao = 'Cem'").toInt64(), 100);
}

TEST_P(SuporteDB, TheImporterAndTheRestoreSayTheyAreMissing) {
    TFrmSuporteDB &w = logado();
    w.cmImp->click();
    w.btnRestaurarQELapp->click();
    // Fatal, because the checks below index into the list.
    ASSERT_EQ(programa.mensagens.size(), 2);
    EXPECT_TRUE(programa.mensagens.at(0).startsWith(QStringLiteral("O importador de dados")));
    EXPECT_TRUE(
        programa.mensagens.at(1).startsWith(QStringLiteral("A restauração do banco de dados do QELapp")));
}

INSTANTIATE_TEST_SUITE_P(Backends, SuporteDB, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
