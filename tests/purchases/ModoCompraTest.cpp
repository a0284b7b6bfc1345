// The purchase-mode and return-mode windows and the whole-NF return driven by keys on a real store: which
// modes each offers, the round trip of Up and Down, Esc choosing nothing, and the whole-NF return from the
// data module's entry to the return NF-e that a later version issues.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "objects/PastaPrograma.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "objects/qzMovEst.h"
#include "platform/widgets/BaseDialog.h"
#include "products/qzaFrmPesqFor.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmDevForCompleta.h"
#include "purchases/qzaFrmModoCompra.h"
#include "purchases/qzaFrmModoDevFor.h"
#include "sales/GanchosVendas.h"
#include "sales/RegistraVendas.h"
#include "sales/qzaFrmME2.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/OpenDialog.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// The windows under test are modal, so each test installs a driver first, opens the window or
// calls the data module, and compares afterwards what the driver noted in local variables. The
// same driver is called for dialogs opened from inside another one, which is why it tells them
// apart by type. The outcome also depends on state outside the fixture: the marker file, the
// country, the NF-e setting and the hook slots. SetUp prepares part of it and TearDown puts it
// back, so that tests do not depend on their order.
class ModoCompra : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal assertion or a skip in the base SetUp only leaves that function, so both are
        // checked before anything else touches the store.
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraVendas();
        RegistraCompras();
        // With the marker in place, taking the XML mode does not open the installer. The case that
        // wants the installer removes the marker itself.
        componentesXML(true);
        // The expected amounts are written in the Brazilian format, such as R$ 1.234,56, so the
        // format is held for the whole test and released before the store is torn down.
        formato = std::make_unique<FormatoBrasil>();
    }
    void TearDown() override {
        BaseDialog::setDriver({});
        QFile::remove(CaminhoPrograma(QStringLiteral("depend_xml.ini")));
        GanchosVendas() = TGanchosVendas{};
        DialogosDados().TFrmModoCompra_ObtemOpcao = nullptr;
        DialogosDados().TFrmModoDevFor_ObtemOpcao = nullptr;
        DialogosDados().TfrmDevForCompleta_emitirNF = nullptr;
        // One test switches the country to PT, where the return has no window; left that way,
        // later tests would find none.
        ConfigGlobal().Pais = QStringLiteral("BR");
        formato.reset();
        LojaAberta::TearDown();
    }
    // The marker of the components that read NF-e XML: present, nothing to install; missing, the installer.
    static void componentesXML(bool instalados) {
        // The marker is removed in both cases, so the call gives the same result whatever an
        // earlier test left. The file written is empty: its presence is what counts.
        const QString marcador = CaminhoPrograma(QStringLiteral("depend_xml.ini"));
        QFile::remove(marcador);
        if (instalados) {
            QFile f(marcador);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    void nfe(bool ligada) {
        executa(QStringLiteral("UPDATE NFCONFIG SET EmitirNFE = :s"), {{"s", Variant(ligada)}});
        entraNaLojaComo(dados, QStringLiteral("admin"));
    }
    // The entries a chooser shows, as "mode:caption" with "(off)" for one that cannot be clicked.
    static QStringList entradas(qz::purchases::ModeChooser &c) {
        QStringList l;
        // Not every window has all four modes, so Botao may give null. isHidden tells whether the
        // button itself was hidden, whatever the state of its window. Only the first line of a
        // caption is kept, so text below it does not matter to the comparison.
        for (std::uint8_t m = 0; m <= 3; ++m)
            if (QPushButton *b = c.Botao(m); b && !b->isHidden())
                l << QString::number(m) + QStringLiteral(":") + b->text().section(u'\n', 0, 0) +
                         (b->isEnabled() ? QString() : QStringLiteral(" (off)"));
        return l;
    }
    std::unique_ptr<FormatoBrasil> formato;
    static void teclas(QWidget *w, const QList<int> &ks) {
        for (int k : ks)
            QTest::keyClick(w, Qt::Key(k));
    }
};

TEST_P(ModoCompra, ThePurchaseModesOfferedAndTheRoundOfUpAndDown) {
    // One row describes a window and the keys typed into it. modo is compared only when resultado
    // is true, so -1 merely fills the field where nothing is chosen.
    struct Caso {
        const char *nome;
        const char *oper;
        bool emitir, nfeLigada, brasil;
        QList<int> teclas;
        QStringList entradas;
        QList<int> percurso; // the current mode after each key
        bool resultado;
        int modo;
        // Defaults to true, so only the installer case has to give it.
        bool componentes = true;
    };
    const int D = Qt::Key_Down, U = Qt::Key_Up, E = Qt::Key_Return, X = Qt::Key_Escape;
    // The window opens on mode 0 and the arrows wrap around, passing over modes that are absent or
    // off. In the first case five Downs give 1, 2, 0, 1, 2 and Enter takes 2. In the third, Up
    // from 0 would land on 3, but that entry is off, so it stops at 1 and Enter takes the XML
    // mode.
    const Caso casos[] = {
        {"incoming transfer, NF-e off: Down from the file mode goes back to manual",
         "Transferência entre Lojas (Entrada)",
         false,
         false,
         true,
         {D, D, D, D, D, E},
         {"0:Entrada Manual", "1:Ler XML", "2:Ler arquivo"},
         {1, 2, 0, 1, 2},
         true,
         2},
        {"purchase with NF-e on: Up from manual reaches the own NF-e, no file mode",
         "Compra",
         true,
         true,
         true,
         {U, U, U, E},
         {"0:Entrada Manual", "1:Ler XML", "3:Emitir a NF-e de compra"},
         {3, 1, 0},
         true,
         0},
        {"purchase with NF-e off: the own NF-e is there but cannot be taken",
         "Compra",
         true,
         false,
         true,
         {U, E},
         {"0:Entrada Manual", "1:Ler XML", "3:Emitir a NF-e de compra (off)"},
         {1},
         true,
         1},
        {"outside Brazil there is no XML",
         "Transferência entre Lojas (Entrada)",
         false,
         false,
         false,
         {D, D, X},
         {"0:Entrada Manual", "2:Ler arquivo"},
         {2, 0},
         false,
         -1},
        {"the XML components missing: their installer, and no choice",
         "Compra",
         true,
         false,
         true,
         {U, E},
         {"0:Entrada Manual", "1:Ler XML", "3:Emitir a NF-e de compra (off)"},
         {1},
         false,
         -1,
         false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Set again for each case, because the last one runs without the marker.
        componentesXML(c.componentes);
        QStringList vistas;
        QString titulo;
        QList<int> percurso;
        QStringList outros;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *pm = qobject_cast<TFrmModoCompra *>(&d);
            // Enter on the XML mode without its components opens another dialog, which comes to
            // this same driver. Its class name is noted for the check below and it is rejected, so
            // it installs nothing.
            if (!pm) {
                outros << d.metaObject()->className();
                return d.reject();
            }
            auto &m = *pm;
            vistas = entradas(m);
            titulo = m.windowTitle() + QStringLiteral("|") + m.lbHeader->text();
            for (int k : c.teclas) {
                QTest::keyClick(&m, Qt::Key(k));
                // The key that closes the window adds no entry, so percurso has one item fewer
                // than teclas in each case.
                if (m.isVisible()) percurso << m.Atual();
            }
        });
        // The window is built here instead of through ObtemOpcao, so that Escolheu and Atual can
        // still be read after it closes.
        TFrmModoCompra dlg(QString::fromUtf8(c.oper), c.emitir, c.nfeLigada, c.brasil);
        dlg.runModal();
        BaseDialog::setDriver({});
        EXPECT_EQ(vistas, c.entradas);
        EXPECT_EQ(titulo, QString::fromUtf8(c.oper) + QStringLiteral("|") + QString::fromUtf8(c.oper));
        EXPECT_EQ(percurso, c.percurso);
        // The installer must appear when the components are missing, and no second dialog may
        // appear when they are present.
        EXPECT_EQ(outros, c.componentes ? QStringList() : QStringList{QStringLiteral("TFrm_GET_Install")});
        EXPECT_EQ(dlg.Escolheu(), c.resultado);
        if (c.resultado) {
            EXPECT_EQ(dlg.Atual(), c.modo);
        }
    }
}

// The same entry runs twice, once taking the file mode and once pressing Esc. The counters add up
// both rounds, so a single editor means that Esc opened none.
TEST_P(ModoCompra, AnIncomingTransferStartsInTheModeClickedAndEscStartsNothing) {
    std::vector<bool> viaArquivo;
    int editores = 0;
    // The file dialog answers as if cancelled. The editor is still expected to open in file mode,
    // with no file read.
    TOpenDialog::SetExecutor([](TOpenDialog &) { return false; });
    for (const bool clica : {true, false}) {
        SCOPED_TRACE(clica ? "file mode clicked" : "Esc");
        BaseDialog::setDriver([&](BaseDialog &d) {
            // The mode window comes first and the editor only after a choice, both through this
            // driver. Each branch leaves its own dialog closed.
            if (auto *m = qobject_cast<TFrmModoCompra *>(&d)) {
                if (clica)
                    QTest::mouseClick(m->Botao(TFrmModoCompra::ModoArquivo), Qt::LeftButton);
                else
                    QTest::keyClick(m, Qt::Key_Escape);
                return;
            }
            if (auto *e = qobject_cast<TFrmME2 *>(&d)) {
                ++editores;
                // Read while the editor is open, before Fechar ends it.
                viaArquivo.push_back(e->ME()->ViaArquivo());
                e->Fechar();
                return;
            }
            // Any other dialog is turned away, so an unexpected one cannot hold up the test.
            d.reject();
        });
        dados->NovoMovEst(ttTransfEntrada, 0, false, false, 0, false);
        BaseDialog::setDriver({});
    }
    // TearDown does not reset this executor, so the test does it.
    TOpenDialog::SetExecutor({});
    EXPECT_EQ(editores, 1);
    EXPECT_EQ(viaArquivo, std::vector<bool>{true});
}

// With the last argument true, the XML mode comes back without a window. modo starts at 0, the
// manual entry, so the value compared must have been written by the call. The driver is there only
// to count a dialog that should not appear, and to close it.
TEST_P(ModoCompra, ADownloadedNFeIsReadFromItsXMLWithoutAsking) {
    int dialogos = 0;
    BaseDialog::setDriver([&](BaseDialog &d) {
        ++dialogos;
        d.reject();
    });
    std::uint8_t modo = 0;
    EXPECT_TRUE(TFrmModoCompra::ObtemOpcao(modo, QStringLiteral("Compra"), true, true));
    BaseDialog::setDriver({});
    EXPECT_EQ(modo, TFrmModoCompra::ModoXML);
    EXPECT_EQ(dialogos, 0);
}

// Unlike the purchase window, this one opens with nothing selected, and the arrows pass through
// that empty position. Enter there closes the window without a choice.
TEST_P(ModoCompra, TheReturnModeIsChosenOnlyByEnterOrAClick) {
    struct Caso {
        const char *nome;
        bool nfeLigada;
        QList<int> teclas;
        bool resultado;
        int modo;
    };
    const int D = Qt::Key_Down, U = Qt::Key_Up, E = Qt::Key_Return, X = Qt::Key_Escape;
    // With NF-e on, Down from nothing gives 1 and Up gives 2. With it off, mode 2 is skipped: Down
    // twice goes to 1 and back to nothing, so Enter returns false, while Up goes straight to 1 and
    // Enter takes it.
    const Caso casos[] = {
        {"Esc right after opening", true, {X}, false, 0},
        {"Esc after moving to the partial return chooses nothing", true, {D, X}, false, 0},
        {"Enter on the partial return", true, {D, E}, true, 1},
        {"Up from nothing reaches the whole-NF return", true, {U, E}, true, 2},
        {"NF-e off: Down twice goes back to nothing, Enter closes", false, {D, D, E}, false, 0},
        {"NF-e off: the whole-NF return cannot be reached", false, {U, E}, true, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        nfe(c.nfeLigada);
        QStringList vistas;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *pm = qobject_cast<TFrmModoDevFor *>(&d);
            if (!pm) return d.reject();
            auto &m = *pm;
            vistas = entradas(m);
            teclas(&m, c.teclas);
        });
        std::uint8_t modo = 0;
        const bool r = TFrmModoDevFor::ObtemOpcao(modo, QStringLiteral("Devolução ao Fornecedor"), true);
        BaseDialog::setDriver({});
        // With NF-e off the whole-NF return stays in sight but disabled, so the entries differ
        // only in the mark.
        EXPECT_EQ(vistas, (QStringList{QStringLiteral("1:Devolução Parcial"),
                                       c.nfeLigada ? QStringLiteral("2:Devolução Total")
                                                   : QStringLiteral("2:Devolução Total (off)")}));
        EXPECT_EQ(r, c.resultado);
        if (r) {
            EXPECT_EQ(modo, c.modo);
        }
    }
    // Outside Brazil there is no window and no mode.
    ConfigGlobal().Pais = QStringLiteral("PT");
    int dialogos = 0;
    BaseDialog::setDriver([&](BaseDialog &d) {
        ++dialogos;
        d.reject();
    });
    std::uint8_t modo = 0;
    EXPECT_FALSE(TFrmModoDevFor::ObtemOpcao(modo, QStringLiteral("Devolução ao Fornecedor"), true));
    BaseDialog::setDriver({});
    EXPECT_EQ(dialogos, 0);
}

// The flow runs twice with the same driver: first with no receiver for the return NF-e, which must
// end in an exception, then with one that records what it is given.
TEST_P(ModoCompra, AWholeNFReturnPicksALivePurchaseOfTheSupplierAndHandsItToTheReturnNFe) {
    // The whole-NF return must be enabled, otherwise the driver's Up and Enter would take the
    // partial one.
    nfe(true);
    executa(QStringLiteral("insert into Cliente (Nome, Fornecedor) values ('Distribuidora Sul', :f)"),
            {{"f", Variant(true)}});
    // Read before the second supplier goes in, since max(ID) would then be that one's. Atacado
    // Leste gets no purchases and serves as the empty case.
    const std::int64_t sul = conta(QStringLiteral("select max(ID) from Cliente"));
    executa(QStringLiteral("insert into Cliente (Nome, Fornecedor) values ('Atacado Leste', :f)"),
            {{"f", Variant(true)}});
    // Inserts one purchase of Distribuidora Sul and returns its ID, again as the highest just
    // after the insert.
    const auto compra = [&](const char *chave, bool cancelada, const char *total) {
        executa(
            QStringLiteral("insert into Tran (UID, Tipo, Cliente, Cancelado, ChaveNFE, TotalFinal) values "
                           "(:u, 5, :c, :x, :k, :t)"),
            {{"u", Variant(Guid::create().toString())},
             {"c", Variant(sul)},
             {"x", Variant(cancelada)},
             {"k", Variant(QString::fromLatin1(chave))},
             {"t", Variant(dinheiro(total))}});
        return conta(QStringLiteral("select max(ID) from Tran"));
    };
    // The cancelled purchase has the number 1230 in its key and must not be listed. The live one
    // has 1234, so the two cannot be mistaken for each other.
    compra("35241211222333000181550010000012301000012345", true, "80.00");
    const std::int64_t viva = compra("35241211222333000181550010000012341000012346", false, "1234.56");

    std::vector<std::pair<std::uint32_t, std::uint32_t>> pedidas;
    QStringList linhas;
    // Starts true, the opposite of what is expected, so the check fails if the driver never
    // reaches the return window.
    bool gerarVazio = true;
    int buscas = 0;
    QString msgSemCompras;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *m = qobject_cast<TFrmModoDevFor *>(&d)) {
            teclas(m, {Qt::Key_Up, Qt::Key_Return});
            return;
        }
        if (auto *p = qobject_cast<TFrmPesqFor *>(&d)) {
            // The picker is opened twice in each run, and the counter goes on into the second.
            // Searches 0 and 2 look for Atacado, 1 and 3 for Distrib, so each run starts with the
            // supplier that has no purchases.
            p->edBusca->clear();
            QTest::keyClicks(p->edBusca,
                             buscas++ % 2 == 0 ? QStringLiteral("Atacado") : QStringLiteral("Distrib"));
            QTest::keyClick(p->edBusca, Qt::Key_Return);
            return;
        }
        if (auto *f = qobject_cast<TfrmDevForCompleta *>(&d)) {
            // A supplier without purchases first.
            QTest::mouseClick(f->btnFornecedor, Qt::LeftButton);
            // The message is kept and then cleared, so the later check for no messages covers only
            // what comes after it.
            msgSemCompras = programa.mensagens.join(u'|');
            programa.mensagens.clear();
            gerarVazio = f->btnGerar->isEnabled();
            // The same button picks the supplier again. The click returns once the picker has
            // closed, so the grid can be read right after it.
            QTest::mouseClick(f->btnFornecedor, Qt::LeftButton);
            for (int r = 0; r < f->grid->rowCount(); ++r) {
                QStringList cels;
                for (int c = 0; c < f->grid->columnCount(); ++c)
                    cels << f->grid->item(r, c)->text();
                linhas << cels.join(u'|');
            }
            // Confirms with the purchase of the only row, whose ID the hook is later expected to
            // receive.
            QTest::keyClick(f->grid, Qt::Key_F2);
            return;
        }
        d.reject();
    });
    // Emptied so that the first run has no one to hand the purchase to.
    DialogosDados().gerarNFeDevFornecedor = nullptr;
    // The entry's caller shows what the empty slot raises.
    QString falta;
    try {
        dados->NovoMovEst(ttDevFornecedor, 0, false, false, 0, false);
    } catch (const std::exception &e) {
        falta = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(msgSemCompras,
              QStringLiteral("Nenhuma NF de compra encontrada para o Fornecedor selecionado."));
    EXPECT_FALSE(gerarVazio);
    // One row only: the ID, the number taken from the key, the key, an empty column and the total
    // in the Brazilian format.
    EXPECT_EQ(linhas,
              QStringList{QString::number(viva) +
                          QStringLiteral("|1234|35241211222333000181550010000012341000012346||R$ 1.234,56")});
    EXPECT_EQ(falta,
              QStringLiteral("A NF-e de devolução ao fornecedor ainda não está disponível neste programa."));
    // The lack of a receiver arrives as an exception alone; the entry shows no message of its own.
    EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(u'|').toStdString();

    // With the return NF-e in the program, it receives the chosen purchase.
    programa.mensagens.clear();
    linhas.clear();
    // The hook holds a reference to pedidas, so it is emptied again right after the call, before
    // that variable goes out of scope.
    DialogosDados().gerarNFeDevFornecedor = [&](std::uint32_t t, std::uint32_t tr) {
        pedidas.emplace_back(t, tr);
    };
    dados->NovoMovEst(ttDevFornecedor, 0, false, false, 0, false);
    DialogosDados().gerarNFeDevFornecedor = nullptr;
    BaseDialog::setDriver({});
    EXPECT_EQ(pedidas, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{std::uint32_t(viva), 0u}}));
    // Handing the purchase over must not create a return movement in the store.
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from Tran where Tipo = :t"), {{"t", Variant(ttDevFornecedor)}}),
        0);
}

// Runs only when QZ_TELAS names a folder, and on a single backend, so the picture is written once.
TEST_P(ModoCompra, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    BaseDialog::setDriver([&](BaseDialog &d) {
        // Moves off the initial entry, so the picture shows the selection after a key.
        QTest::keyClick(&d, Qt::Key_Down);
        // Lets pending paint events run before the window is captured.
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir(pasta).filePath(QStringLiteral("compra-modo.png"))));
    });
    TFrmModoCompra dlg(QStringLiteral("Transferência entre Lojas (Entrada)"), false, false, true);
    dlg.resize(460, 300);
    dlg.runModal();
    BaseDialog::setDriver({});
}

// Needs no store, so it is a plain test. The number is the nine digits after the first 25
// characters of the key: 000001234 gives 1234. The second key has the right length but letters in
// that place, and gives 0, as the empty key does.
TEST(NroDocumentoChave, TheNumberInsideTheKey) {
    EXPECT_EQ(NroDocumentoChave(QStringLiteral("35241211222333000181550010000012341000012346")), 1234u);
    EXPECT_EQ(NroDocumentoChave(QStringLiteral("3524121122233300018155001ABCDEFGHI1000012346")), 0u);
    EXPECT_EQ(NroDocumentoChave(QString()), 0u);
}

// Every test of the fixture runs once on each backend, with the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Backends, ModoCompra, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
