// The customers tab on a real store, driven through its search box, menu and buttons: which key a typed text
// is (code, accent-blind name), suppliers and inactive customers kept out, the debt cell, the visit filters,
// delete refused while the customer owes, holds credit or has transactions, and the rights of each action.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "LojaAberta.h"
#include "LojaDebitos.h"
#include "PdfTeste.h"
#include "customers/EtiquetasCliente.h"
#include "customers/RegistraCaixa.h"
#include "customers/qzaFrmAjustaFid.h"
#include "customers/qzaFrmCadCli.h"
#include "customers/qzaFrmDataAtivo.h"
#include "customers/qzaFrmEmails.h"
#include "customers/qzaFrmExtratoCli.h"
#include "customers/qzaFrmImpEtqCli.h"
#include "customers/qzaFrmVisualizaEtqCli.h"
#include "customers/qzafbClientes.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseDocumentos.h"
#include "objects/qzConfig.h"
#include "objects/qzMovEst.h"
#include "payments/RegistraPagamentos.h"
#include "payments/qzaFrmDebito.h"
#include "payments/qzaFrmImpDemDeb.h"
#include "platform/report/PdfExport.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaConfigRecibo.h"
#include "sales/qzaFrmPagEspecie.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosPri.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;
using widgets::MessageAnswer;
using widgets::MessageRequest;
using Ids = std::vector<std::int32_t>;

// Highlights the customer's row as a click would.
void selecionaNaLista(TfbClientes &aFrame, std::int32_t aID) {
    // Listados() and orderedRows() both follow the display order, so the id at position i belongs
    // to the data row in ordem[i]. The grid wants that data row, not the position on screen. An id
    // that is not listed leaves the highlight alone and fails the assertion below, which ends this
    // helper but not the test that called it.
    const Ids ids = aFrame.Listados();
    const auto &ordem = aFrame.gridCli->model()->orderedRows();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == aID) aFrame.gridCli->setCurrentDataRow(ordem[i]);
    ASSERT_EQ(aFrame.IDAtual(), aID);
}

// Opens the tab on a store of its own for every test and answers message boxes from code. A test
// sets aceita to choose Yes or No and reads the texts shown from mensagens, clearing the list
// first when it wants the messages of one action alone.
class ClientesFrame : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it has to be asked
        // about here. Without this line the frame would be built on a store that was not opened.
        if (IsSkipped()) return;
        // The lambda reads aceita when a box is shown, not when it is installed, so a test can
        // change its answer halfway through.
        widgets::setMessageAnswerer([this](const MessageRequest &r) {
            mensagens << r.text;
            return aceita ? MessageAnswer::Yes : MessageAnswer::No;
        });
        abreFrame();
    }
    void TearDown() override {
        // The frame goes first, while the store it reads from is still open. The driver and the
        // answerer go too, because they hold references to locals of a test body that has ended
        // and to this fixture.
        frame.reset();
        BaseDialog::setDriver({});
        widgets::setMessageAnswerer({});
        LojaAberta::TearDown();
    }
    void abreFrame() {
        // The new frame is built before reset() destroys the old one, so for a moment both exist.
        // Tests that change the user therefore empty the pointer first, log in, and open the frame
        // afterwards.
        frame.reset(TFrmBase::Cria<TfbClientes>(nullptr));
        frame->AtualizaDireitos();
    }
    // A customer as the record form writes it; its ID.
    std::int32_t cliente(const char *codigo, const char *nome,
                         const std::function<void(db::Table &)> &mais = {}) {
        // Writes straight to the table, so a frame that is already open shows the new customer
        // after its next reload; that is why most tests call FiltraDados() afterwards.
        db::Table t(*db, QStringLiteral("Cliente"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("Codigo")).setString(QString::fromUtf8(codigo));
        // The key column holds the normalised code, which is what lets the typed "0042" meet the
        // customer whose code is "42".
        t.field(QStringLiteral("CodigoKey")).setString(NormalizaCodigo15(QString::fromUtf8(codigo)));
        t.field(QStringLiteral("Nome")).setString(QString::fromUtf8(nome));
        t.field(QStringLiteral("Fornecedor")).setBool(false);
        t.field(QStringLiteral("Inativo")).setBool(false);
        // The extra fields come after the defaults and before the post, so a caller can turn the
        // same record into a supplier or an inactive customer.
        if (mais) mais(t);
        t.post();
        // No ID is set above, so it is read back from the record once it has been posted.
        return std::int32_t(t.field(QStringLiteral("ID")).asInt64());
    }
    // The returned function keeps the pointer nome and a copy of the value. The name must outlive
    // the call, which string literals do.
    static std::function<void(db::Table &)> campo(const char *nome, const Variant &v) {
        return [=](db::Table &t) { t.field(QString::fromLatin1(nome)).setVariant(v); };
    }
    // Clears the box first so the text is the whole search, then sends it key by key, so the list
    // is filtered as it would be for someone typing.
    void digita(const QString &texto) {
        frame->edBusca->clear();
        frame->edBusca->setFocus();
        QTest::keyClicks(frame->edBusca, texto);
    }
    Ids listados() { return frame->Listados(); }
    void seleciona(std::int32_t id) { selecionaNaLista(*frame, id); }
    // Reads a cell as the grid shows it, in the role asked for. It moves the highlight to that
    // customer as a side effect, which some tests rely on afterwards. An invalid QVariant comes
    // back when the row is not found.
    QVariant celula(std::int32_t id, const char *coluna, int papel = Qt::DisplayRole) {
        seleciona(id);
        const auto *m = frame->gridCli->model();
        const int r = frame->gridCli->currentDataRow();
        const int c = frame->gridCli->columnIndex(QString::fromLatin1(coluna));
        // Model indexes count rows on screen while currentDataRow() counts rows of data, so the
        // loop looks for the screen row whose ordered entry is the current data row.
        for (int linha = 0; linha < m->rowCount(); ++linha) {
            const QModelIndex i = m->index(linha, c);
            if (m->orderedRows()[size_t(linha)] == r) return m->data(i, papel);
        }
        return {};
    }
    bool temCliente(std::int32_t id) {
        return conta(QStringLiteral("select count(*) from Cliente where ID = :id"),
                     {{QStringLiteral("id"), Variant(id)}}) == 1;
    }

    std::unique_ptr<TfbClientes> frame;
    QStringList mensagens;
    bool aceita = true;
};

TEST_P(ClientesFrame, TheSearchBoxFindsByCodeOrAccentBlindNameWithoutSuppliersOrInactives) {
    // The names and codes are chosen to collide: "42" begins "4200", and three names begin with
    // "Sao" once the accent is ignored, two of them on records that must stay hidden. The full
    // list comes out by name: Carlos, Maria, São Paulo.
    const auto maria = cliente("42", "Maria Souza");
    const auto sao = cliente("43", "São Paulo Lima");
    const auto inativo = cliente("44", "Sao Inativo", campo("Inativo", Variant(true)));
    cliente("45", "Sao Fornecedor", campo("Fornecedor", Variant(true)));
    const auto carlos = cliente("4200", "Carlos");
    frame->FiltraDados();
    EXPECT_EQ(listados(), (Ids{carlos, maria, sao}));

    // A text of digits is taken as a code and must match whole: "0042" gives Maria and leaves out
    // Carlos with "4200". Other texts are looked up anywhere in the name, without regard to case
    // or accent, so "lima" finds the last word of "São Paulo Lima". The text with a quote and a
    // statement in it is just a name nobody has.
    struct Caso {
        const char *texto;
        TBuscaCliente::Modo modo;
        Ids ids;
    } casos[] = {
        {"0042", TBuscaCliente::mCodigo, {maria}},
        {"sao", TBuscaCliente::mSuperBusca, {sao}},
        {"SÃO PAULO", TBuscaCliente::mSuperBusca, {sao}},
        {"lima", TBuscaCliente::mSuperBusca, {sao}},
        {"x'; drop table Cliente; --", TBuscaCliente::mSuperBusca, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        digita(QString::fromUtf8(c.texto));
        EXPECT_EQ(frame->TipoBusca(), c.modo);
        EXPECT_EQ(listados(), c.ids);
    }
    // Counts the hidden supplier and the inactive customer too: three visible rows and two hidden
    // ones are still there after the text with the SQL statement.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Cliente")), 5);

    // Without the advanced search a name is found from its start only.
    frame->cmBuscaAvancada->click();
    // "Lima" ends the name "São Paulo Lima", so a search from the start of the name has nothing to
    // show.
    digita(QStringLiteral("lima"));
    EXPECT_EQ(frame->TipoBusca(), TBuscaCliente::mNome);
    EXPECT_TRUE(listados().empty());

    // Inactive customers show on request, marked in the name and the status.
    digita(QStringLiteral("sao"));
    // The typed "sao" stays in force while the button is toggled, so the result is the search plus
    // the inactive customers. The supplier "Sao Fornecedor" matches the text as well and still
    // stays out.
    frame->cmMostrarInativos->click();
    EXPECT_EQ(listados(), (Ids{inativo, sao}));
    EXPECT_EQ(celula(inativo, "Nome").toString(), QStringLiteral("(INATIVO) Sao Inativo"));
    EXPECT_EQ(celula(inativo, "Status").toString(), QStringLiteral("Inativo"));
    // celula() left the inactive customer highlighted, and the button takes its caption from the
    // highlighted row.
    EXPECT_EQ(frame->cmInativar->text(), QStringLiteral("Reativar Cliente"));
    frame->cmMostrarInativos->click();
    EXPECT_EQ(listados(), Ids{sao});

    // Down in the box moves the highlighted row; the list stays.
    frame->edBusca->clear();
    // With the box empty the order is Carlos, Maria, São Paulo, so one step down from Carlos must
    // land on Maria. The key goes to the search box, not to the grid.
    seleciona(carlos);
    QTest::keyClick(frame->edBusca, Qt::Key_Down);
    EXPECT_EQ(frame->IDAtual(), maria);
}

TEST_P(ClientesFrame, SmallDebtsShowNoValueAndLargeOnesAreRed) {
    // The amounts sit around the two display limits: 9.99 shows an empty cell, 90.00 is shown but
    // not in red, and 90.01 is red. The credit of the fourth customer is kept apart from the
    // debts.
    const auto pouco = cliente("1", "Pouco", campo("Debito", Variant(dinheiro("9.99"))));
    const auto muito = cliente("2", "Muito", campo("Debito", Variant(dinheiro("90.01"))));
    const auto medio = cliente("3", "Medio", campo("Debito", Variant(dinheiro("90.00"))));
    const auto credor = cliente("4", "Credor", campo("ValorCred", Variant(dinheiro("12.34"))));
    frame->FiltraDados();
    EXPECT_TRUE(celula(pouco, "Debito").toString().isEmpty());
    EXPECT_EQ(celula(muito, "Debito").toString(), QStringLiteral("90,01"));
    EXPECT_EQ(celula(muito, "Debito", Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_NE(celula(medio, "Debito", Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    // 9.99 + 90.01 + 90.00 = 190.00, so the small debt counts in the total although its own cell
    // is blank. Comparing the last six characters leaves the caption in front of the amount free.
    EXPECT_EQ(frame->STotDeb.right(6), QStringLiteral("190,00"));

    struct Caso {
        int filtro;
        const char *nome;
        Ids ids;
    } casos[] = {
        {1, "Clientes com Débito", {medio, muito, pouco}},
        {2, "Clientes com Crédito", {credor}},
        {0, "Todos Clientes", {credor, medio, muito, pouco}},
    };
    // The number is the index into cmFiltros. The debt filter also lists the customer who owes
    // 9.99, whose cell is empty. The search box works only under filter 0, so a typed text is not
    // combined with the other two filters tried here.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.filtro);
        frame->cmFiltros[size_t(c.filtro)]->trigger();
        EXPECT_EQ(frame->cmExibir->text(), QStringLiteral("E&xibir: ") + QString::fromUtf8(c.nome));
        EXPECT_EQ(listados(), c.ids);
        EXPECT_EQ(frame->edBusca->isEnabled(), c.filtro == 0);
    }
}

TEST_P(ClientesFrame, TheVisitFiltersAskThePeriodAndSplitRecentFromAbsentCustomers) {
    const QDate hoje = QDate::currentDate();
    // Builds a last visit a number of days from today, negative for the past. The time 15:30
    // matters at the limit: a visit 60 days ago in the afternoon is later than midnight of that
    // day, so it still counts as recent.
    const auto visita = [&](int dias) {
        return campo("UltVisita", Variant(DateTime::fromParts(hoje.addDays(dias), QTime(15, 30))));
    };
    const auto antigo = cliente("1", "Antigo", visita(-70));
    const auto limite = cliente("2", "Limite", visita(-60));
    const auto recente = cliente("3", "Recente", visita(-50));
    const auto vespera = cliente("4", "Vespera", visita(-61));
    const auto aniver = cliente("5", "Aniver", [&](db::Table &t) {
        visita(-1)(t);
        t.field(QStringLiteral("DataNasc"))
            .setVariant(Variant(DateTime::fromDate(QDate(1990, hoje.month(), hoje.day()))));
    });
    frame->FiltraDados();
    bool pergunta = true;
    QStringList titulos;
    // Plays the user in the period dialog, recording its window title and question. It holds
    // pergunta by reference, so the later change to false turns the same driver into one that
    // cancels.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmDataAtivo *>(&d);
        ASSERT_NE(f, nullptr);
        titulos << f->windowTitle() + QStringLiteral("|") + f->lbTitulo->text();
        if (!pergunta) {
            f->btnCancelar->click();
            return;
        }
        // Selecting the old number first makes the typed 60 replace it instead of being added to
        // its digits.
        f->edDias->selectAll();
        QTest::keyClicks(f->edDias, QStringLiteral("60"));
        f->btnOkDias->click();
    });
    // The limit is midnight of the day 60 days back. The visits at -60, -50 and -1 days fall on
    // the recent side, in that order, which is not the order of the names: Aniver comes last.
    frame->cmFiltros[9]->trigger();
    EXPECT_EQ(frame->DataFiltro(), DateTime::fromDate(hoje.addDays(-60)));
    EXPECT_EQ(listados(), (Ids{limite, recente, aniver}));
    // The complement of the filter before it, with the same 60 days: -70 and -61 are listed, and
    // the customer at exactly -60 is not in both lists.
    frame->cmFiltros[10]->trigger();
    EXPECT_EQ(listados(), (Ids{antigo, vespera}));
    EXPECT_EQ(titulos,
              (QStringList{QStringLiteral("Clientes ATIVOS|Que vieram na loja nos ultimos:"),
                           QStringLiteral("Clientes INATIVOS|Que não vieram na loja nos ultimos:")}));
    // Cancelling keeps the filter shown.
    pergunta = false;
    frame->cmFiltros[9]->trigger();
    EXPECT_EQ(frame->TipoFiltro(), 10);
    // The menu's check mark has to agree with the filter in force and not with the item that was
    // triggered last and then cancelled.
    EXPECT_TRUE(frame->cmFiltros[10]->isChecked());
    // Aniver is the one customer here with a birth date, so the others drop out whatever their
    // last visit was.
    frame->cmFiltros[3]->trigger();
    EXPECT_EQ(frame->cmExibir->text(), QStringLiteral("E&xibir: Aniversariantes"));
    EXPECT_EQ(listados(), Ids{aniver});
}

// Calcula() takes today as an argument, so month ends and leap years can be tested without a store
// or the clock.
TEST(DataAtivo, EachWayGivesItsDateWithTheDayClampedToTheMonth) {
    using M = TFrmDataAtivo;
    const QDate desde(2020, 5, 17);
    struct Caso {
        M::Modo modo;
        int n;
        QDate hoje, esperado;
    } casos[] = {
        {M::mMeses, 1, QDate(2026, 3, 31), QDate(2026, 2, 28)},
        {M::mMeses, 1, QDate(2024, 3, 31), QDate(2024, 2, 29)},
        {M::mMeses, 3, QDate(2026, 1, 15), QDate(2025, 10, 15)},
        {M::mAnos, 1, QDate(2024, 2, 29), QDate(2023, 2, 28)},
        {M::mDias, 30, QDate(2026, 3, 1), QDate(2026, 1, 30)},
        {M::mDesde, 0, QDate(2026, 3, 1), desde},
    };
    // One month before 31 March would be 31 February, which becomes the 28th in 2026 and the 29th
    // in 2024; a year before 29 February 2024 gives 28 February 2023. Days are counted exactly: 30
    // back from 1 March 2026 pass the 28 days of February and reach 30 January. The mode with a
    // fixed date returns that date and ignores the number.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.hoje.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(M::Calcula(c.modo, c.n, c.hoje, desde), c.esperado);
    }
}

TEST_P(ClientesFrame, DeleteIsRefusedWhileTheCustomerOwesHoldsCreditOrHasTransactions) {
    struct Caso {
        const char *nome, *debito, *credito;
        bool transacao;
        const char *mensagem;
        bool apagado, inativado;
    } casos[] = {
        {"Deve", "0.01", "0", false,
         "Esse cliente possui itens em débito. É necessário fazer o pagamento primeiramente, para depois "
         "excluir",
         false, false},
        {"Credor", "0", "0.01", false,
         "Esse cliente possui crédito na loja. É necessário corrigir o crédito primeiramente, para depois "
         "excluir",
         false, false},
        {"Comprou", "0", "0", true,
         "Esse cliente possui transações e não pode ser excluído. Deseja inativá-lo?", false, true},
        {"Quase", "0.009", "0", false, "Confirma a exclusão de Quase ?", true, false},
    };
    // One cent of debt or of credit is enough to refuse, with a message naming the reason. A debt
    // of 0.009 is under a cent and does not block the deletion. With a transaction the box offers
    // to make the customer inactive instead, and the fixture answers Yes.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto id = cliente("9", c.nome, [&](db::Table &t) {
            t.field(QStringLiteral("Debito")).setVariant(Variant(dinheiro(c.debito)));
            t.field(QStringLiteral("ValorCred")).setVariant(Variant(dinheiro(c.credito)));
        });
        if (c.transacao)
            executa(QStringLiteral("insert into Tran (Cliente, Tipo) values (:c, 4)"),
                    {{QStringLiteral("c"), Variant(id)}});
        frame->FiltraDados();
        seleciona(id);
        mensagens.clear();
        frame->cmApagar->click();
        // Comparing the whole list also proves that exactly one box was shown, so a refusal is not
        // followed by a request to confirm.
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(temCliente(id), !c.apagado);
        // The row is gone in the case that deletes, so the inactive flag can be read only in the
        // others.
        if (!c.apagado) {
            EXPECT_EQ(valor(QStringLiteral("select Inativo from Cliente where ID = :id"),
                            {{QStringLiteral("id"), Variant(id)}})
                          .toBool(),
                      c.inativado);
        }
        // Every case uses the code 9 and must start from empty tables, or the customer and the
        // transaction of the round before would still be there.
        executa(QStringLiteral("delete from Tran"));
        executa(QStringLiteral("delete from Cliente"));
    }
}

TEST_P(ClientesFrame, EachActionFollowsItsRight) {
    const auto id = cliente("1", "Ana");
    // The two users differ in the same three numbered rights, N for refused and S for granted, so
    // each button is seen in both states.
    usuario(QStringLiteral("balcao"), QStringLiteral("9=N\r\n10=N\r\n36=N\r\n"));
    usuario(QStringLiteral("gerente"), QStringLiteral("9=S\r\n10=S\r\n36=S\r\n"));
    // The old frame goes before the login changes. The one opened afterwards takes its buttons
    // from the new user, because abreFrame() ends by updating the rights.
    frame.reset();
    entraNaLojaComo(dados, QStringLiteral("balcao"));
    abreFrame();
    seleciona(id);
    EXPECT_FALSE(frame->cmNovo->isEnabled());
    EXPECT_FALSE(frame->cmApagar->isEnabled());
    // Unlike the other two, this button stays enabled without the right and refuses when clicked,
    // with a message. The check of the stored flag shows that nothing was written.
    EXPECT_TRUE(frame->cmInativar->isEnabled());
    mensagens.clear();
    frame->cmInativar->click();
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Usuário sem permissão para realizar esta ação.")});
    EXPECT_FALSE(valor(QStringLiteral("select Inativo from Cliente where ID = :id"),
                       {{QStringLiteral("id"), Variant(id)}})
                     .toBool());

    frame.reset();
    entraNaLojaComo(dados, QStringLiteral("gerente"));
    abreFrame();
    seleciona(id);
    EXPECT_TRUE(frame->cmNovo->isEnabled());
    EXPECT_TRUE(frame->cmApagar->isEnabled());
    // The fixture answers Yes to whatever is asked, so this click goes through for the user who
    // has the right.
    frame->cmInativar->click();
    EXPECT_TRUE(valor(QStringLiteral("select Inativo from Cliente where ID = :id"),
                      {{QStringLiteral("id"), Variant(id)}})
                    .toBool());
    // Ana was the one customer of the store. Now inactive, she leaves the list at once, with no
    // reload requested by the test.
    EXPECT_TRUE(listados().empty());
}

TEST_P(ClientesFrame, CtrlECopiesTheAddressAndTheMainWindowFindsTheFrame) {
    const auto id = cliente("1", "Ana", [](db::Table &t) {
        t.field(QStringLiteral("Endereco")).setString(QStringLiteral("Rua das Flores"));
        t.field(QStringLiteral("End_Numero")).setString(QStringLiteral("12"));
        t.field(QStringLiteral("Cidade")).setString(QStringLiteral("Campinas"));
    });
    frame->FiltraDados();
    seleciona(id);
    // The key is passed by reference, and the handler sets it to 0 to say it has used it, so it is
    // kept in a variable and checked after the call.
    int tecla = Qt::Key_E;
    frame->processKeyDown(frame.get(), tecla, Qt::ControlModifier);
    EXPECT_EQ(tecla, 0);
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Rua das Flores")));
    // With nobody highlighted the same shortcut must empty the clipboard; otherwise Ana's address
    // would still be there to be pasted for someone else.
    executa(QStringLiteral("delete from Cliente"));
    frame->FiltraDados();
    tecla = Qt::Key_E;
    frame->processKeyDown(frame.get(), tecla, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());

    // The fixture builds the frame directly from its type. The lookup below goes by class name,
    // once the registration has been made.
    RegistraCaixa();
    const TFrmBaseClass *c = FramesPri::Classe(QStringLiteral("TfbClientes"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Descricao(), QStringLiteral("Clientes"));
}

// The box of the first word aPalavra in pdftotext's boxes: its left and top in points.
std::pair<double, double> caixaDaPalavra(const QString &xhtml, const QString &aPalavra) {
    // The word has to fill its element, between ">" and "<", so a longer word containing it does
    // not match. It is escaped because it goes into a pattern.
    const QRegularExpression re(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>") +
                                QRegularExpression::escape(aPalavra) + QStringLiteral("<"));
    const auto m = re.match(xhtml);
    // No box on a page starts at -1, so a missing word fails the lower bounds the caller checks.
    if (!m.hasMatch()) return {-1, -1};
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

TEST_P(ClientesFrame, LabelsStartAtTheChosenPositionWithTheSixDigitCodeOfTheID) {
    // Plain SQL because the ID itself must be 42. The code is "Q", so the "000042" on the label
    // can come from nothing but the ID, filled with zeros to six digits.
    executa(QStringLiteral("insert into Cliente (ID, Nome, Codigo, Fornecedor, Inativo) values (42, "
                           "'Quarenta', 'Q', :f, :f)"),
            {{QStringLiteral("f"), Variant(false)}});
    const auto bia = cliente("B", "Beatriz");
    frame->FiltraDados();
    seleciona(42);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("etq.pdf"));
    QStringList vistos;
    // The driver holds both variables by reference, so the second print reuses it with another
    // position and another choice of customers.
    int inicio = 4;
    bool todos = false;
    // One print opens two dialogs in turn: the options, then the preview. The preview's pages are
    // written to a PDF, so the test reads what would be printed, and then it is closed.
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *f = qobject_cast<TFrmImpEtqCli *>(&d)) {
            vistos << f->lbNome->text();
            // The second print runs this check too, after the first one asked for position 4, so
            // the dialog must open at 1 again and not remember the last position.
            EXPECT_EQ(f->edInicio->value(), 1);
            EXPECT_TRUE(f->rbCliente->isChecked());
            // Beyond the sheet the box stops at its last position.
            f->edInicio->selectAll();
            QTest::keyClicks(f->edInicio, QStringLiteral("99"));
            // Just an upper bound, since a spin box may refuse the second 9 and stay at a smaller
            // value.
            EXPECT_LE(f->edInicio->value(), 27);
            f->edInicio->selectAll();
            QTest::keyClicks(f->edInicio, QString::number(inicio));
            (todos ? f->rbTodos : f->rbCliente)->click();
            f->btnImprimir->click();
        } else if (auto *v = qobject_cast<TFrmVisualizaEtqCli *>(&d)) {
            report::PdfExport::write(v->Paginas(), pdf);
            v->btnFechar->click();
        }
    });
    frame->cmEtiqueta->trigger();
    EXPECT_EQ(vistos, QStringList{QStringLiteral("Quarenta")});
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString texto = textoDoPdf(bytes);
    EXPECT_TRUE(texto.contains(QStringLiteral("000042"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Beatriz")));
    // The page is 210 mm wide, with a millimetre allowed for rounding.
    EXPECT_NEAR(larguraPaginaMm(bytes), 210, 1);
    // Position 4 is the first column of the second row: three blank labels above it.
    const auto [x, y] = caixaDaPalavra(textoDoPdf(bytes, true), QStringLiteral("Quarenta"));
    // The boxes are in points, 72 to the inch of 25.4 mm. The second row runs from 40 to 70 mm
    // down the page, about 113 to 198 points, and the first column ends at 72.2 mm, about 205
    // points.
    const double mm = 72.0 / 25.4;
    EXPECT_GT(y, (10 + 30) * mm);
    EXPECT_LT(y, (10 + 60) * mm);
    EXPECT_GE(x, 0);
    EXPECT_LT(x, (7 + 65.2) * mm);

    // Every listed customer, from the first position.
    inicio = 1;
    todos = true;
    // The first PDF is closed and deleted, so the checks below cannot pass on its contents if the
    // second print writes nothing.
    f.close();
    QFile::remove(pdf);
    frame->cmEtiqueta->trigger();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString todosTexto = textoDoPdf(f.readAll());
    EXPECT_TRUE(todosTexto.contains(QStringLiteral("Beatriz")));
    // Beatriz got her ID from the database, so the expected number is computed from it and not
    // written out.
    EXPECT_TRUE(todosTexto.contains(TEtiquetasCliente::Codigo(bia)));
    EXPECT_TRUE(todosTexto.contains(QStringLiteral("000042")));
}

TEST_P(ClientesFrame, TheEmailListJoinsEveryAddressOfTheListedCustomers) {
    // The field is free text: Ana's has two addresses parted by a semicolon, a line break and
    // spaces, with a comma left at the end, and Caio's ends in two semicolons. The result joins
    // the addresses with "; " and has no empty entries, and Bia, with none, leaves no gap. The
    // supplier's address stays out because the supplier is not listed.
    cliente("1", "Ana",
            campo("Email", Variant(QStringLiteral("ana@loja.com.br;\r\n  ana.casa@mail.com , "))));
    cliente("2", "Bia");
    cliente("3", "Caio", campo("Email", Variant(QStringLiteral("caio@mail.com;;"))));
    cliente("4", "Fornecedor", [](db::Table &t) {
        t.field(QStringLiteral("Email")).setString(QStringLiteral("vendas@fornecedor.com"));
        t.field(QStringLiteral("Fornecedor")).setBool(true);
    });
    frame->FiltraDados();
    QString lista;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmEmails *>(&d);
        ASSERT_NE(f, nullptr);
        lista = f->mmEmails->toPlainText();
        f->btnOk->click();
    });
    // The action asks a question first. Answered No, it must not open the dialog, so the driver
    // does not run and lista stays empty.
    aceita = false;
    frame->cmEmails->trigger();
    EXPECT_TRUE(lista.isEmpty());
    aceita = true;
    frame->cmEmails->trigger();
    EXPECT_EQ(lista, QStringLiteral("ana@loja.com.br; ana.casa@mail.com; caio@mail.com"));
}

// The picture of the tab in docs/, taken when QZ_TELAS names a folder.
TEST_P(ClientesFrame, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // Each test runs on both databases, and the picture is the same file, so just one of them
    // takes it.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    cliente("42", "Maria Souza", [](db::Table &t) {
        t.field(QStringLiteral("Debito")).setCurrency(dinheiro("95.40"));
        t.field(QStringLiteral("Telefone")).setString(QStringLiteral("(19) 3232-4455"));
        t.field(QStringLiteral("Cidade")).setString(QStringLiteral("Campinas"));
        t.field(QStringLiteral("Obs")).setString(QStringLiteral("Prefere entrega à tarde"));
    });
    cliente("43", "São Paulo Lima", [](db::Table &t) {
        t.field(QStringLiteral("Debito")).setCurrency(dinheiro("9.99"));
        t.field(QStringLiteral("Cidade")).setString(QStringLiteral("Valinhos"));
    });
    cliente("44", "Ana Beatriz Costa", [](db::Table &t) {
        t.field(QStringLiteral("ValorCred")).setCurrency(dinheiro("12.34"));
        t.field(QStringLiteral("Celular")).setString(QStringLiteral("(19) 99876-5432"));
    });
    cliente("45", "Carlos Inativo", campo("Inativo", Variant(true)));
    frame->resize(1200, 520);
    // Besides showing the inactive customer, this click reloads the list, which was opened before
    // these customers were posted.
    frame->cmMostrarInativos->click();
    frame->show();
    // Lets Qt lay out and paint the window just shown before it is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QDir(pasta).filePath(QStringLiteral("clientes-lista.png"))));
}

TEST_P(ClientesFrame, EnterInTheBoxEditsTheCustomerAndNewOnesJoinTheList) {
    const auto ana = cliente("7", "Ana");
    frame->FiltraDados();
    QStringList nomes;
    // Serves both record dialogs and tells them apart by how many it has seen: the first renames
    // Ana, the second fills in the new customer. Another kind of dialog is rejected, so the test
    // cannot hang on it.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *c = qobject_cast<TFrmCadCli *>(&d);
        if (!c) return d.reject();
        nomes << c->edNome->text();
        c->edNome->selectAll();
        QTest::keyClicks(c->edNome,
                         nomes.size() == 1 ? QStringLiteral("Ana Maria") : QStringLiteral("Bruno"));
        c->btnSalvar->click();
    });
    digita(QStringLiteral("ana"));
    // Typing left Ana as the one row found, so Enter in the box opens her record without a click
    // on the grid.
    QTest::keyClick(frame->edBusca, Qt::Key_Return);
    EXPECT_EQ(valor(QStringLiteral("select Nome from Cliente where ID = :id"),
                    {{QStringLiteral("id"), Variant(ana)}})
                  .toString(),
              QStringLiteral("Ana Maria"));
    // The search "ana" is still in force after saving, and "Ana Maria" still matches it.
    EXPECT_EQ(listados(), Ids{ana});
    frame->cmNovo->click();
    // The new record starts with an empty name; the text in the search box is not carried into it.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("Ana"), QString()}));
    const auto bruno =
        std::int32_t(valor(QStringLiteral("select ID from Cliente where Nome = 'Bruno'")).toInt());
    ASSERT_GT(bruno, 0);
    // "Bruno" does not match the old search "ana", so the box has to be emptied for the new
    // customer to appear in the list and be highlighted.
    EXPECT_TRUE(frame->edBusca->text().isEmpty());
    EXPECT_EQ(frame->IDAtual(), bruno);
}

TEST_P(ClientesFrame, TheNameOrCodeChoiceOrdersAndSearchesUntilTheTextChangesAgain) {
    // The codes run against the names, 10 Carla, 20 Bruno, 30 Ana, so the order of the list alone
    // tells which field is in use.
    const auto ana = cliente("30", "Ana");
    const auto carla = cliente("10", "Carla");
    const auto bruno = cliente("20", "Bruno");
    // The settings are shared by the whole process, so the old value is kept and put back.
    const auto campoAntes = ConfigGlobal().CampoLocalizaCli;
    // The store's setting picks the field of a new tab.
    ConfigGlobal().CampoLocalizaCli = 1;
    abreFrame();
    // Put back before the checks: the open frame has already taken its field from the setting and
    // must not depend on it any longer.
    ConfigGlobal().CampoLocalizaCli = campoAntes;
    EXPECT_TRUE(frame->rbCodigo->isChecked());
    EXPECT_EQ(frame->TipoBusca(), TBuscaCliente::mCodigo);
    EXPECT_EQ(listados(), (Ids{carla, bruno, ana}));
    frame->rbNome->click();
    EXPECT_EQ(frame->TipoBusca(), TBuscaCliente::mNome);
    EXPECT_EQ(listados(), (Ids{ana, bruno, carla}));

    digita(QStringLiteral("Bru"));
    EXPECT_EQ(listados(), Ids{bruno});
    // "Bru" as a code finds nobody; one more letter decides the field again.
    frame->rbCodigo->click();
    EXPECT_EQ(frame->TipoBusca(), TBuscaCliente::mCodigo);
    EXPECT_TRUE(listados().empty());
    // The key is added to the text already there, making "Brun". A change of text overrides the
    // choice of code made by hand and returns to the name.
    QTest::keyClicks(frame->edBusca, QStringLiteral("n"));
    EXPECT_NE(frame->TipoBusca(), TBuscaCliente::mCodigo);
    EXPECT_TRUE(frame->rbNome->isChecked());
    EXPECT_EQ(listados(), Ids{bruno});
    // An emptied box stays on the name with the full list; it does not go back to the code this
    // tab was opened with.
    frame->edBusca->clear();
    EXPECT_EQ(frame->TipoBusca(), TBuscaCliente::mNome);
    EXPECT_EQ(listados(), (Ids{ana, bruno, carla}));
}

// The loyalty submenu on a real store with an open session: each item by loyalty, right and administrator,
// a correction and the zeroing posted by the server, and a prize redemption reaching the sale editor.
TEST_P(ClientesFrame, TheLoyaltyItemsCorrectZeroAndRedeemThroughTheServer) {
    // The correction and the zeroing are posted as store operations, so a session is opened first.
    abreCaixa();
    const auto ana = cliente("1", "Ana", campo("FidPontos", Variant(12.5)));
    const auto bia = cliente("2", "Bia", campo("FidPontos", Variant(3.25)));
    // Loyalty is a setting of the whole process. The value found here is restored at the end,
    // after the test has switched it off and on.
    const bool fidAntes = ConfigGlobal().FidAtivo;
    ConfigGlobal().FidAtivo = false;
    frame->FiltraDados();
    seleciona(ana);
    // With loyalty off the button itself stays enabled and its tooltip says what to do, while the
    // three items under it are disabled.
    EXPECT_TRUE(frame->cmFidelidade->isEnabled());
    EXPECT_EQ(frame->cmFidelidade->toolTip(),
              QStringLiteral("É necessário ativar o sistema de fidelização de clientes em \"Opções\""));
    for (QAction *a : {frame->cmCorrigirPontos, frame->cmZerarPontos, frame->cmResgatar})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();

    ConfigGlobal().FidAtivo = true;
    // The setting alone changes nothing on screen: reloading and selecting again makes the items
    // be worked out anew.
    frame->FiltraDados();
    seleciona(ana);
    EXPECT_EQ(frame->cmFidelidade->toolTip(), QStringLiteral("Fidelidade"));
    for (QAction *a : {frame->cmCorrigirPontos, frame->cmZerarPontos, frame->cmResgatar})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();

    // 2.5 points taken from Ana's 12.5.
    QString nomeAjuste;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmAjustaFid *>(&d);
        ASSERT_NE(f, nullptr);
        nomeAjuste = f->lbNome->text();
        // The amount is typed without a sign and the radio button gives the direction, so 12.5
        // less 2.5 leaves 10.
        f->rbRemover->click();
        f->edPontos->setValue(2.5);
        f->btnSalvar->click();
    });
    frame->cmCorrigirPontos->trigger();
    EXPECT_TRUE(nomeAjuste.contains(QStringLiteral("Ana")));
    // Reads the points from the database and not from the list, so the checks see what was really
    // posted.
    const auto pontos = [&](std::int32_t id) {
        return valor(QStringLiteral("select FidPontos from Cliente where ID = :id"),
                     {{QStringLiteral("id"), Variant(id)}})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(pontos(ana), 10.0);
    EXPECT_DOUBLE_EQ(pontos(bia), 3.25);
    // The correction leaves exactly one transaction of its type, and Bia's points above are
    // untouched.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Tran where Tipo = :t"),
                    {{QStringLiteral("t"), Variant(int(ttCorrecaoFid))}}),
              1);

    // Zeroing asks twice; "no" to the first sends nothing.
    aceita = false;
    mensagens.clear();
    // One message in the list means the second question was not reached.
    frame->cmZerarPontos->trigger();
    EXPECT_EQ(mensagens,
              QStringList{QStringLiteral("Deseja zerar os pontos fidelidade de TODOS os clientes?")});
    EXPECT_DOUBLE_EQ(pontos(bia), 3.25);
    aceita = true;
    mensagens.clear();
    // Answering Yes to both questions zeroes every customer, not just the highlighted one: Bia
    // loses her 3.25 points as well.
    frame->cmZerarPontos->trigger();
    EXPECT_EQ(mensagens.size(), 2);
    EXPECT_DOUBLE_EQ(pontos(ana), 0);
    EXPECT_DOUBLE_EQ(pontos(bia), 0);

    // The prize redemption opens a new sale for the customer in redemption mode.
    struct Venda {
        int tipo = 0;
        std::int32_t cliente = 0;
        bool resgate = false;
    } venda;
    // Takes the place of the sale editor and copies what the test needs from the sale while the
    // call lasts, since the sale arrives by reference.
    DialogosDados().TFrmME2_Editar = [&](bool aNovo, TqzMovEst &aME, bool) -> std::uint8_t {
        EXPECT_TRUE(aNovo);
        venda = {aME.Tipo(), aME.Cliente(), aME.FidResgate()};
        return 0;
    };
    // Bia has no points left after the zeroing, and the item still opens the sale.
    seleciona(bia);
    frame->cmResgatar->trigger();
    EXPECT_EQ(venda.tipo, int(ttVenda));
    EXPECT_EQ(venda.cliente, bia);
    EXPECT_TRUE(venda.resgate);

    // Without right 41 no correction, without 42 no redemption, and only an administrator zeroes.
    usuario(QStringLiteral("balcao"), QStringLiteral("41=N\r\n42=N\r\n"));
    frame.reset();
    entraNaLojaComo(dados, QStringLiteral("balcao"));
    // Set again after the login, so that what shuts the items below is the user's rights and not
    // the setting.
    ConfigGlobal().FidAtivo = true;
    abreFrame();
    seleciona(ana);
    for (QAction *a : {frame->cmCorrigirPontos, frame->cmZerarPontos, frame->cmResgatar})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    // Calls the handler directly, past the disabled item, to show that it checks the user itself
    // and throws.
    EXPECT_THROW(frame->cmZerarPontosClick(), std::exception);
    ConfigGlobal().FidAtivo = fidAntes;
}

// The debt menu over debts left by sales posted through the real store server.
class ClientesDebito : public LojaDebitos {
protected:
    void SetUp() override {
        LojaDebitos::SetUp();
        // A failed assertion in the base SetUp, like a skip, returns from that function alone.
        // Going on would post sales to a store that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        RegistraPagamentos();
        // Ana is left with two open sales, 30.00 with 10.00 paid and 15.57 with nothing paid, so
        // she owes 20.00 + 15.57 = 35.57. Bia has no debt and serves as the other case.
        ana = cliente(QStringLiteral("Ana Souza"));
        vendeEmDebito(ana, "30.00", "10.00");
        vendeEmDebito(ana, "15.57", "0");
        bia = cliente(QStringLiteral("Bia Lima"));
        // As the record form leaves them.
        executa(QStringLiteral("update Cliente set Fornecedor = :f, Inativo = :f"),
                {{QStringLiteral("f"), Variant(false)}});
        // Opened last, so its first list already has the sales and the corrected flags.
        abreFrame();
    }
    void TearDown() override {
        frame.reset();
        // Undoes the parameter one test changes, after the frame is gone and before the store is
        // closed.
        ConfigGlobal().SetParameters(parametrosAntes);
        LojaDebitos::TearDown();
    }
    void abreFrame() {
        frame.reset(TFrmBase::Cria<TfbClientes>(nullptr));
        frame->AtualizaDireitos();
    }
    void seleciona(std::int32_t id) { selecionaNaLista(*frame, id); }
    // Tells whether a button is meant to be shown although the frame itself is not on screen. A
    // widget added to a QToolBar is shown and hidden through the QAction the bar made for it, so
    // that action is looked up and asked. A button elsewhere is asked relative to its parent.
    bool visivel(QToolButton *b) {
        for (QAction *a : b->parentWidget()->actions())
            if (auto *w = qobject_cast<QToolBar *>(b->parentWidget()); w && w->widgetForAction(a) == b)
                return a->isVisible();
        return b->isVisibleTo(b->parentWidget());
    }

    std::int32_t ana = 0, bia = 0;
    std::unique_ptr<TfbClientes> frame;
    // Read when the fixture is constructed, which is before SetUp() and before a test can change
    // the parameters.
    QString parametrosAntes = ConfigGlobal().GetParameters();
};

TEST_P(ClientesDebito, PayingPartOfTheDebtPostsItAndTheStatementDialogOpens) {
    seleciona(bia);
    EXPECT_FALSE(frame->cmDebito->isEnabled());
    seleciona(ana);
    EXPECT_TRUE(frame->cmDebito->isEnabled());
    EXPECT_EQ(frame->cmPagarDebito->text(), QStringLiteral("Pagar débito de \"Ana Souza\""));
    EXPECT_EQ(frame->cmDemonstrativo->text(),
              QStringLiteral("Imprimir demonstrativo de débitos de \"Ana Souza\""));

    QString nome;
    int linhas = 0, demonstrativos = 0, pagamentos = 0;
    // A payment goes through two dialogs: the debt dialog, where part of the debt is chosen and
    // typed with a decimal comma, and the cash dialog, which is accepted as it opens. The
    // statement dialog is counted and cancelled. Anything else is rejected so the test does not
    // wait on it.
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *f = qobject_cast<TFrmDebito *>(&d)) {
            nome = f->lbCliente->text();
            linhas = f->grid->topLevelItemCount();
            f->rbParcial->click();
            f->edPagar->setText(QStringLiteral("20,00"));
            f->btnSalvar->click();
        } else if (auto *p = qobject_cast<TFrmPagEspecie *>(&d)) {
            ++pagamentos;
            p->btnSalvar->click();
        } else if (auto *i = qobject_cast<TFrmImpDemDeb *>(&d)) {
            ++demonstrativos;
            i->btnCancelar->click();
        } else {
            d.reject();
        }
    });
    frame->cmDemonstrativo->trigger();
    EXPECT_EQ(demonstrativos, 1);

    frame->cmPagarDebito->trigger();
    EXPECT_TRUE(nome.contains(QStringLiteral("Ana Souza")));
    // One line for each of the two sales in debt.
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(pagamentos, 1);
    // 35.57 less the 20.00 paid leaves 15.57.
    EXPECT_EQ(doCliente(ana, "Debito"), cents("15.57"));
    EXPECT_EQ(moeda(QStringLiteral("select Pago from Tran where Tipo = :t"),
                    {{QStringLiteral("t"), Variant(int(ttPagDebito))}}),
              cents("20.00"));
    // The list shows the new balance.
    EXPECT_EQ(frame->gridCli->currentValue(QStringLiteral("DebitoValor")).toLongLong(), cents("15.57").raw());

    // Without right 42 the menu stays shut and the action refuses.
    usuario(QStringLiteral("balcao"), QStringLiteral("42=N\r\n"));
    frame.reset();
    entraNaLojaComo(dados, QStringLiteral("balcao"));
    abreFrame();
    seleciona(ana);
    EXPECT_FALSE(frame->cmDebito->isEnabled());
    EXPECT_FALSE(frame->cmPagarDebito->isEnabled());
    // The handler is called past the disabled item and must refuse by itself. The count below
    // stays at the one payment made before.
    EXPECT_THROW(frame->cmPagarDebitoClick(), std::exception);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Tran where Tipo = :t"),
                    {{QStringLiteral("t"), Variant(int(ttPagDebito))}}),
              1);
    // The user without the right cannot pay the rest, so the administrator comes back.
    frame.reset();
    entraNaLojaComo(dados, QStringLiteral("admin"));
    abreFrame();
    seleciona(ana);

    // The rest with a receipt: printed by the payment's GUID, and the menu shuts with the debt paid.
    const QString opcoesAntes = gRecibo().text();
    // With receipts on for debt payments, the debt dialog shows its receipt box, which the driver
    // checks and ticks.
    gRecibo().SetImprimir(TipoDocRecibo::PgDebito, true);
    QStringList impressos;
    DialogosDados().TdmComp_Imprime = [&](const QString &aTran, bool) { impressos << aTran; };
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *f = qobject_cast<TFrmDebito *>(&d)) {
            // Asks whether the box itself is hidden; isVisible() would also depend on its parents
            // being on screen.
            EXPECT_FALSE(f->cbRecibo->isHidden());
            f->cbRecibo->setChecked(true);
            // Saved without choosing the partial payment, so the whole 15.57 is paid.
            f->btnSalvar->click();
        } else if (auto *p = qobject_cast<TFrmPagEspecie *>(&d)) {
            p->btnSalvar->click();
        } else {
            d.reject();
        }
    });
    frame->cmPagarDebito->trigger();
    gRecibo().setText(opcoesAntes);
    EXPECT_EQ(doCliente(ana, "Debito"), Currency());
    // There are two debt payments by now. The amount 15.57 picks the second one, whose UID must be
    // the single thing printed.
    EXPECT_EQ(impressos,
              QStringList{valor(QStringLiteral("select UID from Tran where Tipo = :t and Pago = :p"),
                                {{QStringLiteral("t"), Variant(int(ttPagDebito))},
                                 {QStringLiteral("p"), Variant(cents("15.57"))}})
                              .toString()});
    // The debt reached zero and the frame refreshed itself after the payment, with no reload from
    // the test.
    EXPECT_FALSE(frame->cmDebito->isEnabled());
}

TEST_P(ClientesDebito, OnTheCurrentAccountTheAccountMenuReplacesDebtAndCredit) {
    EXPECT_TRUE(visivel(frame->cmDebito));
    EXPECT_FALSE(visivel(frame->cmContaCliente));
    // The frame is opened again because the one already open keeps the menus it was built with.
    ConfigGlobal().SetParameters(QStringLiteral("DebitoCC=S"));
    abreFrame();
    EXPECT_FALSE(visivel(frame->cmDebito));
    EXPECT_FALSE(visivel(frame->cmCorrigirCredito));
    EXPECT_TRUE(visivel(frame->cmContaCliente));
    seleciona(ana);
    EXPECT_EQ(frame->cmContaDe->text(), QStringLiteral("Conta de \"Ana Souza\""));
    QStringList extratos;
    // Rejects whatever opens and notes the statement dialogs among them.
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *e = qobject_cast<TfrmExtratoCli *>(&d)) extratos << e->windowTitle();
        d.reject();
    });
    // Two different items lead to the same statement dialog, so two titles are expected.
    frame->cmContaDe->trigger();
    frame->cmExtratoConta->trigger();
    EXPECT_EQ(extratos.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, ClientesDebito, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

INSTANTIATE_TEST_SUITE_P(Backends, ClientesFrame, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
