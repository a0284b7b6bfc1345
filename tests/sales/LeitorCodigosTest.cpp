// A keyboard-wedge barcode reader at the counter, against the real store server: each digit 5 ms after the
// last and Enter at once, into whatever has the focus, as the reader sends them. Scale labels, product codes,
// EANs and a quantity prefix each give their line, read from the stored sale after F2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "Consulta.h"
#include "DigitaTeclas.h"
#include "EditorVendaAberto.h"
#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "TestHelpers.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "objects/qzLocalIni.h"
#include "platform/core/Guid.h"
#include "platform/widgets/BaseDialog.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmPagEspecie.h"
#include "sales/qzaPanVendaProd3.h"
#include "shell/Dados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

class LeitorCodigos : public EditorVendaAberto {
protected:
    void SetUp() override {
        EditorVendaAberto::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        formato = std::make_unique<FormatoBrasil>();
        // Labels "2 000012 01995 1": the product code in 6 digits, then the price in cents.
        TqzConfig &cfg = ConfigGlobal();
        cfg.CodBarBal = true;
        cfg.CodBarBalTam = 13;
        cfg.CodBarBalIdent = QStringLiteral("2");
        cfg.CodBarBalInicioCod = 2;
        cfg.CodBarBalTamCod = 6;
        cfg.CodBarBalValor = true;
        cfg.CodBarBalPPInicio = 8;
        cfg.CodBarBalPPTam = 5;
        cfg.CodBarBalPPDig = 2;
        cfg.CodBarMaxQtdDig = 3;
        cfg.CodBarArredondar = 0;
        cfg.CodBarBalPrecoDef = false;
        queijo = cadastra(QStringLiteral("12"), QStringLiteral("Queijo prato kg"), "39.90", [](db::Table &t) {
            t.field(QStringLiteral("CodigoNum")).setInt64(12);
            t.field(QStringLiteral("PermiteVendaFracionada")).setBool(true);
        });
        // A product whose code begins like a label: the reader's first digits must not choose it.
        cadastra(QStringLiteral("2000"), QStringLiteral("Azeite extra virgem"), "27.49");
        leite = cadastra(QStringLiteral("1001"), QStringLiteral("Leite integral 1L"), "4.79");
        cadastra(QStringLiteral("10010"), QStringLiteral("Leite desnatado 1L"), "4.59");
        cafe =
            cadastra(QStringLiteral("C500"), QStringLiteral("Café torrado 500g"), "18.37", [](db::Table &t) {
                t.field(QStringLiteral("EanGtin")).setString(QStringLiteral("7891000100103"));
            });
    }
    void TearDown() override {
        ConfigGlobal().CodBarBal = false;
        for (const QString &k : {QStringLiteral("NaoPassarQtd"), QStringLiteral("DesligaBuscaAuto")})
            IniLocal().remove(k);
        formato.reset();
        EditorVendaAberto::TearDown();
    }

    // The reader: every character, then Enter, to the widget with the focus at that moment.
    static void le(const QString &aCodigo) {
        for (QChar c : aCodigo) {
            QWidget *w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr) << "nothing has the focus for " << aCodigo.toStdString();
            QTest::keyPress(w, c.toLatin1());
            QTest::keyRelease(QApplication::focusWidget(), c.toLatin1());
            QTest::qWait(5);
        }
        enter();
    }
    static void enter() {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyPress(w, Qt::Key_Return);
        // The release goes where the focus went.
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    }

    // A new sale; aCorpo drives the open editor, then F2 and the payment dialog's F2 conclude it.
    void venda(const std::function<void(TFrmME2 &)> &aCorpo) {
        BaseDialog::setDriver([&](BaseDialog &d) {
            if (auto *f = qobject_cast<TFrmPagEspecie *>(&d)) {
                QTest::keyClick(f->tvEsp, Qt::Key_F2);
                return;
            }
            auto *e = qobject_cast<TFrmME2 *>(&d);
            if (!e) return d.reject();
            ASSERT_TRUE(QTest::qWaitForWindowActive(e));
            QTest::qWait(150); // the editor puts the focus on the product field
            aCorpo(*e);
            QTest::keyClick(e, Qt::Key_F2);
            if (e->isVisible()) e->Fechar();
        });
        Guid g;
        dados->NovaVenda(g, 0, false, false, 0);
        BaseDialog::setDriver({});
    }

    struct Linha {
        std::int64_t produto;
        double quant;
        Currency unitario, total;
        bool operator==(const Linha &) const = default;
        friend void PrintTo(const Linha &l, std::ostream *os) {
            *os << l.produto << " " << l.quant << " x " << l.unitario.toString().toStdString() << " = "
                << l.total.toString().toStdString();
        }
    };
    std::vector<Linha> linhas() {
        const std::int64_t tran =
            conta(QStringLiteral("SELECT MAX(ID) FROM Tran WHERE Tipo = :t"), {{"t", ttVenda}});
        std::vector<Linha> l;
        db::Query q =
            consulta(*db,
                     QStringLiteral("SELECT Produto, Quant, Unitario, Total FROM MovEst WHERE Tran = "
                                    ":t ORDER BY Item"),
                     {{"t", Variant(tran)}});
        for (; !q.eof(); q.next())
            l.push_back({q.field(0).asInt64(), q.field(1).asDouble(), q.field(2).asCurrency(),
                         q.field(3).asCurrency()});
        return l;
    }

    std::unique_ptr<FormatoBrasil> formato;
    std::int64_t queijo = 0, leite = 0, cafe = 0;
};

// The cashier's pause before each scan: a second and more lets the automatic search's timer run out over the
// digits of the item before; none at all meets the field's own select-all.
TEST_P(LeitorCodigos, EachScanAtFullSpeedGivesItsLine) {
    struct Ordem {
        const char *nome;
        bool passarQtd;
    };
    struct Leitura {
        const char *codigo;
        int pausa;    // ms before the scan
        int enters;   // the cashier's Enters after it, besides the quantity's
        bool prefixo; // "3*" typed before
    };
    const Leitura leituras[] = {
        {"2000012019951", 300, 0, false},
        // 1001 also begins 10010's code: the reader still means 1001.
        {"1001", 1300, 0, false},
        {"2000012019951", 1300, 0, false},
        // An EAN opens the list on its one hit; the next Enter chooses it.
        {"7891000100103", 0, 1, false},
        {"7891000100103", 300, 1, true},
    };
    for (const Ordem &o :
         {Ordem{"without the quantity step", false}, Ordem{"with the quantity step", true}}) {
        SCOPED_TRACE(o.nome);
        IniLocal().setValue(QStringLiteral("NaoPassarQtd"),
                            o.passarQtd ? QStringLiteral("0") : QStringLiteral("1"));
        programa.mensagens.clear();
        QStringList campos;
        venda([&](TFrmME2 &e) {
            auto *pan = qobject_cast<TFrmPanVendaProd3 *>(e.PanAddProd());
            ASSERT_NE(pan, nullptr);
            ASSERT_TRUE(pan->edProd->hasFocus());
            for (const Leitura &l : leituras) {
                QTest::qWait(l.pausa);
                if (l.prefixo) QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3*"));
                le(QLatin1String(l.codigo));
                campos << pan->edProd->text();
                for (int i = 0; i < l.enters + (o.passarQtd ? 1 : 0); ++i) {
                    QTest::qWait(100);
                    enter();
                }
            }
        });
        EXPECT_EQ(programa.mensagens, QStringList{});
        const std::vector<Linha> esperadas{
            {queijo, 0.5, M("39.90"), M("19.95")}, {leite, 1, M("4.79"), M("4.79")},
            {queijo, 0.5, M("39.90"), M("19.95")}, {cafe, 1, M("18.37"), M("18.37")},
            {cafe, 3, M("18.37"), M("55.11")},
        };
        EXPECT_EQ(linhas(), esperadas) << campos.join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LeitorCodigos, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
