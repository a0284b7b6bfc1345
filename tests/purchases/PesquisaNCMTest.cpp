// The NCM picker on a real store, driven by keys: code and description modes (accent-blind, with completion),
// the exception picker, the default NCM (administrators only), a new row with its state lists, and the IBPT
// import through the picker's button from cp1252 files in a temporary folder (F30: a bad line changes
// nothing).
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "engine/UFsBrasil.h"
#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "objects/qzUsuario.h"
#include "platform/core/CodePage.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/qzaFrmProduto.h"
#include "purchases/IbptFileImport.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmNCM.h"
#include "purchases/qzaFrmNCMEx.h"
#include "purchases/qzaFrmNCMPesq.h"
#include "shell/OpenDialog.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Drives the NCM picker over five seeded rows and checks what it returns, what it writes and what
// it refuses. pesquisa runs a search with a test's own keys, while arquivo and importa write a CSV
// file, answer the file dialog with its path and press the import button. The message answerer
// records the texts in mensagens and replies with resposta, so questions and errors are checked in
// one list. Files that must fail are judged by comparing a dump of the tables from before and
// after.
const QByteArray kCabecalhoIBPT =
    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;"
    "vigenciainicio;vigenciafim;chave;versao;fonte\r\n";

// Reads one field from the grid model's current snapshot, so it returns the rows left by the
// present search in their displayed order. Call it while the picker is open, after the keys that
// limit the list.
QStringList colunaNCM(const TFrmNCMPesq &p, const char *campo = "NCM") {
    QStringList l;
    const widgets::GridSnapshot &s = p.grid->model()->snapshot();
    const int c = s.fieldIndex(QString::fromLatin1(campo));
    for (int r = 0; r < s.rowCount(); ++r)
        l << s.value(r, c).toString();
    return l;
}

// Fixture shared by the NCM tests. The dialog driver, message answerer and file dialog executor it
// installs are global and capture this object, so TearDown must clear all three, and the picker
// pool, before the store is closed.
class PesquisaNCM : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraCompras();
        // 22030000 is there twice, with an empty Ex and with 01, which makes it the one code that
        // has to ask about exceptions. Two codes share the prefix 2202, so that search gives a
        // list that can be moved through.
        for (auto [ncm, ex, descr] :
             {std::tuple{"22021000", "", "ÁGUA MINERAL"}, std::tuple{"22029900", "", "OUTRAS BEBIDAS"},
              std::tuple{"22030000", "", "CERVEJA DE MALTE"},
              std::tuple{"22030000", "01", "CERVEJA SEM ALCOOL"}, std::tuple{"30049099", "", "MEDICAMENTOS"}})
            executa(QStringLiteral("insert into NCM (NCM, Ex, Descricao) values (:n, :e, :d)"),
                    {{"n", Variant(QString::fromLatin1(ncm))},
                     {"e", Variant(QString::fromLatin1(ex))},
                     {"d", Variant(QString::fromUtf8(descr))}});
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            mensagens << r.text;
            return resposta;
        });
    }
    void TearDown() override {
        BaseDialog::setDriver({});
        widgets::setMessageAnswerer({});
        TOpenDialog::SetExecutor({});
        (void)TFrmNCMPesqList::Global().Clear();
        LojaAberta::TearDown();
    }
    // codigo and ex go both ways: they say where the picker opens and receive the choice. Dialogs
    // other than the picker are ignored, so a test that meets a second dialog installs its own
    // driver instead. The actions are copied into the driver, which stays installed after this
    // returns.
    bool pesquisa(QString &codigo, QString &ex, const std::function<void(TFrmNCMPesq &)> &acoes) {
        BaseDialog::setDriver([acoes](BaseDialog &d) {
            if (auto *p = dynamic_cast<TFrmNCMPesq *>(&d)) acoes(*p);
        });
        TaxPickerLoan<TFrmNCMPesq> f;
        return f->Pesquisar(codigo, ex);
    }
    // Writes the bytes as they are, so the caller decides the encoding. A later call overwrites
    // the same file, and the executor answers the open dialog as if the user had picked it.
    void arquivo(const QByteArray &bytes) {
        QFile f(QDir(pasta.path()).filePath(QStringLiteral("ibpt.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        TOpenDialog::SetExecutor([this](TOpenDialog &o) {
            o.FileName = QDir(pasta.path()).filePath(QStringLiteral("ibpt.csv"));
            return true;
        });
    }
    // The import through the picker's button, then the picker closed.
    void importa() {
        BaseDialog::setDriver([](BaseDialog &d) {
            if (auto *p = dynamic_cast<TFrmNCMPesq *>(&d)) {
                // The list is narrowed to 2202 before the import on purpose: the import has to
                // replace the whole table, not just the rows in view.
                QTest::keyClicks(p->edBusca, QStringLiteral("2202"));
                p->btnImp->click();
                QTest::keyClick(p, Qt::Key_Escape);
            }
        });
        TaxPickerLoan<TFrmNCMPesq> f;
        f->importar();
        // Copied out while the picker is still on loan, for the asserts that follow.
        importou = f->FImportou;
    }
    // NFCONFIG is included because an import also records its flag and date there; a failed one
    // must leave both tables alone.
    QString tabela() { return dumpTables(*db, {QStringLiteral("NCM"), QStringLiteral("NFCONFIG")}); }
    // Turns the tables into one string, with a bar after each field and a line break after each
    // table, so that a single comparison notices any changed value.
    QString dumpTables(db::Database &banco, const QStringList &tabelas) {
        QString r;
        for (const QString &t : tabelas) {
            db::Query q(banco, QStringLiteral("select * from ") + t);
            q.open();
            for (; !q.eof(); q.next())
                for (int i = 0; i < q.fieldCount(); ++i)
                    r += q.field(i).asString() + u'|';
            r += u'\n';
        }
        return r;
    }

    QStringList mensagens;
    // Yes by default, so confirmations go through unless a test changes it.
    widgets::MessageAnswer resposta = widgets::MessageAnswer::Yes;
    QTemporaryDir pasta;
    bool importou = false;
};

TEST_P(PesquisaNCM, CodeModeAndDescriptionModeAccentBlindWithCompletion) {
    QStringList porCodigo, porDescricao;
    QString completado, selecionado;
    QString codigo, ex;
    ASSERT_TRUE(pesquisa(codigo, ex, [&](TFrmNCMPesq &p) {
        QTest::keyClicks(p.edBusca, QStringLiteral("2202"));
        porCodigo = colunaNCM(p);
        // Digits switch the search to code mode, seen here as 1; letters switch it to description
        // mode, 0 below.
        EXPECT_EQ(p.FBuscaPor, 1);
        // Emptied first, otherwise the letters would be added to 2202.
        p.edBusca->clear();
        QTest::keyClicks(p.edBusca, QStringLiteral("agua"));
        EXPECT_EQ(p.FBuscaPor, 0);
        porDescricao = colunaNCM(p, "Descricao");
        completado = p.edBusca->text();
        selecionado = p.edBusca->selectedText();
        QTest::keyClick(p.edBusca, Qt::Key_Return);
    }));
    EXPECT_EQ(porCodigo, (QStringList{"22021000", "22029900"}));
    EXPECT_EQ(porDescricao, QStringList{QStringLiteral("ÁGUA MINERAL")});
    EXPECT_EQ(completado, QStringLiteral("ÁGUA MINERAL"));
    // The three typed letters and the space are not equal cases: "agua" covers "ÁGUA", accent and
    // capitals included, and the remainder from the space on is selected.
    EXPECT_EQ(selecionado, QStringLiteral(" MINERAL"));
    EXPECT_EQ(codigo, QStringLiteral("22021000"));
    EXPECT_EQ(ex, QString());

    // Down moves the row and the box follows it; an unknown code opens on the first row with an empty box.
    codigo = QStringLiteral("99999999");
    QString caixa;
    ASSERT_TRUE(pesquisa(codigo, ex, [&](TFrmNCMPesq &p) {
        caixa = p.edBusca->text();
        QTest::keyClicks(p.edBusca, QStringLiteral("2202"));
        // From 22021000, the first of the two 2202 rows, to 22029900. F2 is then sent to the form
        // and not to the box, and it confirms the row that Down reached.
        QTest::keyClick(p.edBusca, Qt::Key_Down);
        QTest::keyClick(&p, Qt::Key_F2);
    }));
    EXPECT_EQ(caixa, QString());
    EXPECT_EQ(codigo, QStringLiteral("22029900"));
}

// One driver serves two nested dialogs: Return in the picker opens the exception list, which comes
// back to this same lambda before the outer keyClick returns.
TEST_P(PesquisaNCM, ACodeWithExceptionsAsksWhichOneAndAnotherCodeClearsTheOneThatCameIn) {
    QStringList linhas;
    int vezes = 0;
    bool aindaAberto = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *e = dynamic_cast<TFrmNCMEx *>(&d)) {
            for (int i = 0; i < e->lista->count(); ++i)
                linhas << e->lista->item(i)->text();
            // The first time the exception list is cancelled, the second time it is answered, so
            // both outcomes are seen in one run of the picker.
            if (++vezes == 1) {
                QTest::keyClick(e, Qt::Key_Escape);
                return;
            }
            // Row 0 is the normal taxation and row 1 is exception 01.
            e->lista->setCurrentRow(1);
            QTest::keyClick(e->lista, Qt::Key_Return);
            return;
        }
        auto &p = dynamic_cast<TFrmNCMPesq &>(d);
        QTest::keyClicks(p.edBusca, QStringLiteral("2203"));
        QTest::keyClick(p.edBusca, Qt::Key_Return);
        aindaAberto = p.isVisible();
        QTest::keyClick(p.edBusca, Qt::Key_Return);
    });
    // Comes in with an exception, 02, that belongs to another code; it must not stick to 22030000.
    QString codigo = QStringLiteral("22021000"), ex = QStringLiteral("02");
    {
        TaxPickerLoan<TFrmNCMPesq> f;
        ASSERT_TRUE(f->Pesquisar(codigo, ex));
    }
    EXPECT_TRUE(aindaAberto) << "cancelling the exception keeps the picker open";
    // Two rows seen twice, since the list opened once for the cancel and once for the choice.
    EXPECT_EQ(linhas, (QStringList{"Tributação normal", "Exceção 01", "Tributação normal", "Exceção 01"}));
    EXPECT_EQ(codigo, QStringLiteral("22030000"));
    EXPECT_EQ(ex, QStringLiteral("01"));

    // A code with one row keeps the exception that came in.
    codigo = QStringLiteral("30049099");
    ex = QStringLiteral("02");
    // Return with nothing typed accepts the row of the incoming code. No exception list is needed
    // for a single row, and ex stays 02 although the table has no such row.
    ASSERT_TRUE(pesquisa(codigo, ex, [](TFrmNCMPesq &p) { QTest::keyClick(p.edBusca, Qt::Key_Return); }));
    EXPECT_EQ(codigo, QStringLiteral("30049099"));
    EXPECT_EQ(ex, QStringLiteral("02"));
}

TEST_P(PesquisaNCM, TheDefaultNcmIsSetByAnAdministratorOnly) {
    QString codigo, ex;
    QStringList padroes;
    pesquisa(codigo, ex, [&](TFrmNCMPesq &p) {
        QTest::keyClicks(p.edBusca, QStringLiteral("3004"));
        // The link names the code of the current row, so it follows the search.
        EXPECT_EQ(p.lnkDefinir->text(), QStringLiteral("Definir o NCM 30049099 como padrão"));
        p.lnkDefinir->click();
        p.edBusca->clear();
        QTest::keyClicks(p.edBusca, QStringLiteral("2202"));
        // The default row is outside the 2202 search, so going to it must first bring the full
        // list back. That is why padroes has five entries, with the mark on the last.
        p.lnkIrPadrao->click();
        padroes = colunaNCM(p, "Padrao");
        EXPECT_EQ(p.edBusca->text(), QStringLiteral("30049099"));
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Definir o NCM 30049099 como padrão?")});
    EXPECT_EQ(valor(QStringLiteral("select NCM_Padrao from NFCONFIG")).toString(),
              QStringLiteral("30049099"));
    EXPECT_EQ(padroes, (QStringList{"", "", "", "", "Padrão"}));

    TqzUsuario u;
    u.SetUsername(QStringLiteral("ana"));
    u.SetNome(QStringLiteral("Ana"));
    // The user gets this one entry and no administrator right, as the refusals below show.
    u.SetDireitos(QStringLiteral("15=S\r\n"));
    dados->CM().SalvaAlteracoesObj(u, true);
    entraNaLojaComo(dados, QStringLiteral("ana"));
    mensagens.clear();
    // Starts as true, so that a driver that never ran could not pass the check below.
    bool importa = true;
    pesquisa(codigo, ex, [&](TFrmNCMPesq &p) {
        importa = p.btnImp->isEnabled();
        QTest::keyClicks(p.edBusca, QStringLiteral("2202"));
        p.lnkDefinir->click();
        p.lnkSemPadrao->click();
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    EXPECT_FALSE(importa);
    // The same refusal is expected twice, once for setting the default and once for removing it,
    // and the stored default survives both.
    const QString recusa = QStringLiteral(
        "Somente usuário com direito de administrador do programa Qel é que pode definir o NCM padrão");
    EXPECT_EQ(mensagens, (QStringList{recusa, recusa})) << mensagens.join(u'|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select NCM_Padrao from NFCONFIG")).toString(),
              QStringLiteral("30049099"));
}

TEST_P(PesquisaNCM, ANewRowIsCheckedAndCarriesTheStateLists) {
    QStringList vistos;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *n = dynamic_cast<TFrmNCM *>(&d)) {
            // Seven digits, one short of the required eight, so the first F2 is refused and the
            // form stays open with its contents.
            QTest::keyClicks(n->edCodigo, QStringLiteral("1234567"));
            QTest::keyClick(n->edCodigo, Qt::Key_Return);
            QTest::keyClicks(n->edDescricao, QStringLiteral("sal grosso"));
            QTest::keyClick(n, Qt::Key_F2);
            n->edCodigo->setFocus();
            // Completes the code to 12345678. The description is emptied at the same time, so the
            // second F2 gets past the code check and stops at the description.
            QTest::keyClicks(n->edCodigo, QStringLiteral("8"));
            n->edDescricao->clear();
            QTest::keyClick(n, Qt::Key_F2);
            QTest::keyClicks(n->edDescricao, QStringLiteral("sal grosso"));
            QTest::keyClick(n, Qt::Key_F2);
            return;
        }
        auto &p = dynamic_cast<TFrmNCMPesq &>(d);
        p.btnNovo->click();
        // After the form is saved the picker shows just the new row, and Return can take it at
        // once.
        vistos = colunaNCM(p);
        QTest::keyClick(p.edBusca, Qt::Key_Return);
    });
    QString codigo, ex;
    {
        TaxPickerLoan<TFrmNCMPesq> f;
        ASSERT_TRUE(f->Pesquisar(codigo, ex));
    }
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("O código de NCM deve ter 8 dígitos"),
                                      QStringLiteral("É necessário informar uma descricao do NCM")}));
    EXPECT_EQ(vistos, QStringList{"12345678"});
    EXPECT_EQ(codigo, QStringLiteral("12345678"));
    // Typed in small letters, stored in capitals.
    EXPECT_EQ(valor(QStringLiteral("select Descricao from NCM where NCM = '12345678'")).toString(),
              QStringLiteral("SAL GROSSO"));
    // A new row starts with the zero text for the states in both Difal and FCP, not with empty
    // fields.
    EXPECT_EQ(valor(QStringLiteral("select Difal from NCM where NCM = '12345678'")).toString(),
              TextoUFsZero());
    EXPECT_EQ(valor(QStringLiteral("select FCP from NCM where NCM = '12345678'")).toString(), TextoUFsZero());
}

TEST_P(PesquisaNCM, ProductEditorF5OnNcmOpensThePicker) {
    db::Table tab(dados->Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
    tab.open();
    TFrmProduto form;
    form.Novo(tab, false);
    form.show();
    // Set before F5, because the picker must open on the code already in the product.
    form.edNCM->setText(QStringLiteral("22021000"));
    BaseDialog::setDriver([](BaseDialog &d) {
        auto &p = dynamic_cast<TFrmNCMPesq &>(d);
        EXPECT_EQ(p.edBusca->text(), QStringLiteral("22021000"));
        // The box already holds 22021000; selecting it makes the typed letters replace the code.
        p.edBusca->selectAll();
        QTest::keyClicks(p.edBusca, QStringLiteral("medic"));
        QTest::keyClick(p.edBusca, Qt::Key_Return);
    });
    form.edNCM->setFocus();
    QTest::keyClick(form.edNCM, Qt::Key_F5);
    EXPECT_EQ(form.edNCM->text(), QStringLiteral("30049099"));
}

TEST_P(PesquisaNCM, IbptImportThroughThePickerReadsRatesCodesAndDates) {
    // The import replaces this row. The text is set first to show that it is carried over to the
    // new one.
    executa(QStringLiteral("update NCM set Difal = 'SP=4' where NCM = '22021000'"));
    // The header has importadosfederal changed to a capital, singular spelling, which must still
    // be recognised. The first row mixes number styles, the second has a seven-digit code, and the
    // third a short code, an exception and a quoted semicolon. The text is encoded as cp1252, so
    // the accents test the decoding as well.
    arquivo(qz::Win1252::encode(
        QString::fromLatin1(kCabecalhoIBPT)
            .replace(QStringLiteral("importadosfederal"), QStringLiteral("IMPORTADOFEDERAL")) +
        QStringLiteral("22021000;;0;Água mineral;13,45;13.45 %;-2;1.234,5;01/01/2025;"
                       "30/06/2025;ab12;25.1.a;IBPT\r\n"
                       "1234567;;0;AÇÚCAR cristal;4,2312;0;18;0;01/01/2025;30/06/2025;"
                       "ab12;25.1.a;IBPT\r\n"
                       "1234;01;0;\"Sal; grosso\";1;2;3;4;01/01/2025;30/06/2025;ab12;"
                       "25.1.a;IBPT\r\n")));
    importa();
    EXPECT_TRUE(importou);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Arquivo IBPT importado com sucesso - 3 NCMs")});
    // Five rows before, three after.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from NCM")), 3) << "every row went, the limited view too";
    const auto real = [this](const char *sql) { return valor(QString::fromLatin1(sql)).toDouble(); };
    // A decimal comma gives 13.45, and the next check gives the same for a decimal point followed
    // by a percent sign.
    EXPECT_DOUBLE_EQ(real("select ImpostoFed_Nac from NCM where NCM = '22021000'"), 13.45);
    EXPECT_DOUBLE_EQ(real("select ImpostoFed_Imp from NCM where NCM = '22021000'"), 13.45);
    // The file has -2: the sign is dropped.
    EXPECT_DOUBLE_EQ(real("select ImpostoEst from NCM where NCM = '22021000'"), 2);
    // The file has 1.234,5, with both separators, and the stored rate is 0.
    EXPECT_DOUBLE_EQ(real("select ImpostoMun from NCM where NCM = '22021000'"), 0);
    // 1234567 is padded on the left to eight digits, while the four-digit 1234 keeps its length.
    EXPECT_DOUBLE_EQ(real("select ImpostoFed_Nac from NCM where NCM = '01234567'"), 4.2312);
    EXPECT_EQ(valor(QStringLiteral("select Descricao from NCM where NCM = '01234567'")).toString(),
              QStringLiteral("AÇÚCAR CRISTAL"));
    // The quotes keep the semicolon inside the description; without them it would start a new
    // column and shift the rates.
    EXPECT_EQ(valor(QStringLiteral("select Descricao from NCM where NCM = '1234' and Ex = '01'")).toString(),
              QStringLiteral("SAL; GROSSO"));
    // ab12 in the file, so the key is put in capitals too.
    EXPECT_EQ(valor(QStringLiteral("select Chave from NCM where NCM = '1234'")).toString(),
              QStringLiteral("AB12"));
    EXPECT_EQ(valor(QStringLiteral("select Difal from NCM where NCM = '22021000'")).toString(),
              QStringLiteral("SP=4"))
        << "a replaced row keeps its state texts";
    // This code was not in the table before, so it has no state texts to inherit and gets the zero
    // text.
    EXPECT_EQ(valor(QStringLiteral("select FCP from NCM where NCM = '1234'")).toString(), TextoUFsZero());
    EXPECT_TRUE(valor(QStringLiteral("select ImpIBPT from NFCONFIG")).toBool());
    EXPECT_EQ(valor(QStringLiteral("select DataImpIBPT from NFCONFIG")).toDateTime(), DateTime::today());
}

TEST_P(PesquisaNCM, IbptImportThatFailsLeavesTheTableWhole) {
    QByteArray longo = kCabecalhoIBPT;
    for (int i = 2; i < 500; ++i)
        longo += QByteArray::number(10000000 + i) + ";;0;X;1;2;3;4;01/01/2025;30/06/2025;K;V;F\r\n";
    longo += "20000000;;0;X;1;2;3;4;2025-13-45;30/06/2025;K;V;F\r\n";
    QByteArray semColuna = kCabecalhoIBPT;
    // Takes the column out of the header; the matching data row has twelve fields, not thirteen.
    semColuna.replace("estadual;", "");
    struct Caso {
        const char *nome;
        QByteArray bytes;
        const char *mensagem;
    } casos[] = {
        {"sem uma coluna", semColuna + "1;;0;X;1;2;4;01/01/2025;30/06/2025;K;V;F\r\n",
         "Esse arquivo não tem o formato esperado. O arquivo IBPT deve ter as seguintes colunas/ordem:\r\n- "
         "codigo\r\n- ex\r\n- tipo\r\n- descricao\r\n- nacionalfederal\r\n- importadosfederal\r\n- "
         "estadual\r\n- "
         "municipal\r\n- vigenciainicio\r\n- vigenciafim\r\n- chave\r\n- versao\r\n- fonte"},
        {"data errada na linha 500", longo,
         "Tabela IBPT inválida: vigência \"2025-13-45\" a \"30/06/2025\" não é uma "
         "data (linha 500)"},
    };
    // Taken once, since no case may change the tables and each must end with this same dump.
    const QString antes = tabela();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        arquivo(c.bytes);
        importa();
        EXPECT_FALSE(importou);
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        // Covers the rows, the import flag and the date together.
        EXPECT_EQ(tabela(), antes);
    }
    // Only the header: the table is emptied.
    mensagens.clear();
    // A valid file with no rows is a successful import, not an error, and it still replaces the
    // table, which ends up empty.
    arquivo(kCabecalhoIBPT);
    importa();
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Arquivo IBPT importado com sucesso - 0 NCMs")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from NCM")), 0);
}

TEST_P(PesquisaNCM, IbptImportIsRefusedToOtherUsers) {
    TqzUsuario u;
    u.SetUsername(QStringLiteral("ana"));
    u.SetNome(QStringLiteral("Ana"));
    u.SetDireitos(QStringLiteral("15=S\r\n"));
    dados->CM().SalvaAlteracoesObj(u, true);
    entraNaLojaComo(dados, QStringLiteral("ana"));
    // A well-formed file that an administrator could import, so the refusal can come from nothing
    // but the user's rights. If it were let through, it would empty the table.
    arquivo(kCabecalhoIBPT);
    const QString antes = tabela();
    bool habilitado = true;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &p = dynamic_cast<TFrmNCMPesq &>(d);
        habilitado = p.btnImp->isEnabled();
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    {
        TaxPickerLoan<TFrmNCMPesq> f;
        // Called directly because the button is disabled for this user and a click would do
        // nothing.
        EXPECT_FALSE(f->importar());
    }
    EXPECT_FALSE(habilitado);
    // The tax rules browser's command takes the same road.
    EXPECT_THROW(ImportaArquivoIBPT(nullptr), EVeltrin);
    // Called a second time because EXPECT_THROW does not hand over the exception, and its text is
    // needed.
    try {
        ImportaArquivoIBPT(nullptr);
    } catch (const EVeltrin &e) {
        mensagens << e.Mensagem();
    }
    // A single entry, the one added in the catch above: neither the picker nor the command showed
    // a message box of its own.
    EXPECT_EQ(mensagens,
              QStringList{QStringLiteral("Somente usuário com direito de administrador do programa Qel é que "
                                         "pode importar a tabela do IBPT")});
    EXPECT_EQ(tabela(), antes);
}

// The picker in code mode with the default NCM, as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(PesquisaNCM, Screenshot) {
    const QString telas = qEnvironmentVariable("QZ_TELAS");
    // Limited to one database, otherwise the second run would write the same picture again.
    if (telas.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    executa(QStringLiteral(
                "update NCM set VigenciaIni = :i, VigenciaFim = :f, Chave = 'AB12', Versao = '25.1.A'"),
            {{"i", Variant(DateTime::encode(2025, 1, 1))}, {"f", Variant(DateTime::encode(2025, 6, 30))}});
    executa(QStringLiteral("update NFCONFIG set NCM_Padrao = '22021000'"));
    QString codigo, ex;
    pesquisa(codigo, ex, [&](TFrmNCMPesq &p) {
        QTest::keyClicks(p.edBusca, QStringLiteral("22"));
        p.resize(820, 420);
        // Lets the event loop run so that the resize is laid out and painted before the grab.
        QTest::qWait(150);
        EXPECT_TRUE(p.grab().save(QDir(telas).filePath(QStringLiteral("ncm-pesquisa.png"))));
        QTest::keyClick(&p, Qt::Key_Escape);
    });
}

// Each test above runs against both databases, each time starting from the rows that SetUp
// inserts.
INSTANTIATE_TEST_SUITE_P(Backends, PesquisaNCM, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
