// The debt statement: the twelve templates filled from a customer's open debts posted through the real store
// server, the roll printed as text at the store's font size, and the printer dialog's font limits.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "FilaImpressaoTeste.h"
#include "LojaDebitos.h"
#include "PdfTeste.h"
#include "TestDatabases.h"
#include "engine/qzDMServ.h"
#include "objects/PastaPrograma.h"
#include "objects/qzConfig.h"
#include "objects/qzDebito.h"
#include "payments/qzDemonstrativoDeb.h"
#include "payments/qzaFrmImpDemDeb.h"
#include "platform/report/Report.h"
#include "platform/report/TextExport.h"
#include "platform/widgets/BaseDialog.h"
#include "printing/qzaConfigRecibo.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Every text of the prepared pages, one per line.
QString textos(const report::PreparedReport &r) {
    // Only text items are taken, each on a line of its own, so a search finds a phrase only if a
    // single item of the template holds all of it.
    QStringList l;
    for (const report::PreparedPage &p : r.pages)
        for (const report::PreparedItem &i : p.items)
            if (i.kind == report::PreparedItem::Kind::Text) l << i.text;
    return l.join(u'\n');
}

// Two sales leave the customer owing 30.00 - 10.00 = 20.00 and 2.75, so every statement must total
// 22.75. The debts are loaded once into deb, which the tests then hand to the report.
class DemonstrativoDeb : public LojaDebitos {
protected:
    void SetUp() override {
        LojaDebitos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The receipt options are global and the tests change the printer and the paper, so their
        // whole text is kept here and put back in TearDown, as is the font size.
        opcoesAntes = gRecibo().text();
        cli = cliente(QStringLiteral("Ana Souza"));
        vendeEmDebito(cli, "30.00", "10.00");
        vendeEmDebito(cli, "2.75", "0");
        deb.Cliente = cli;
        // Has to come after both sales and after the customer is set, since deb holds what was
        // open at the moment of loading.
        dados->DM()->LoadIDeb(deb);
    }
    void TearDown() override {
        gRecibo().setText(opcoesAntes);
        ConfigGlobal().TamFonte = 10;
        LojaDebitos::TearDown();
    }
    // Amounts are written with a point in the tests and turned to the store's decimal separator,
    // so 22.75 is looked for as the report prints it.
    QString dinheiro(const char *v) {
        return QString::fromLatin1(v).replace(u'.', ConfigGlobal().fmt_sep_decimal_norm());
    }

    std::int32_t cli = 0;
    TqzDebito deb;
    QString opcoesAntes;
};

TEST_P(DemonstrativoDeb, EachOfTheTwelveTemplatesShowsTheCustomerTheDebtsAndTheirTotal) {
    struct Lingua {
        const char *codigo;
        const char *titulo;
        const char *cliente;
    };
    // The titles stop before the date that follows them, so the check doesn't depend on the day it
    // runs.
    const Lingua linguas[] = {{"PT", "Demonstrativo de Débitos em", "Cliente: "},
                              {"ES", "Demostrativo de Deudas en", "Cliente: "},
                              {"EN", "Debt Statement on", "Customer: "}};
    TdmDemonstrativoDeb dm;
    // Three languages, with and without cc, on roll and on sheet: 3 x 2 x 2 = 12 templates.
    for (const Lingua &l : linguas)
        for (const bool cc : {false, true})
            for (const bool bobina : {true, false}) {
                const QString modelo = bobina
                                           ? TdmDemonstrativoDeb::repBob(cc, QString::fromLatin1(l.codigo))
                                           : TdmDemonstrativoDeb::repfolha(cc, QString::fromLatin1(l.codigo));
                SCOPED_TRACE(modelo.toStdString());
                // The data is loaded anew for each template, so none depends on what the one
                // before left in dm.
                dm.Carrega(deb);
                const auto rep = dm.Prepara(modelo);
                const QString t = textos(rep->prepared());
                EXPECT_TRUE(t.contains(QString::fromUtf8(l.titulo))) << t.toStdString();
                EXPECT_TRUE(t.contains(QString::fromUtf8(l.cliente) + QStringLiteral("Ana Souza")));
                EXPECT_TRUE(t.contains(dinheiro("22.75"))) << t.toStdString();
                // The line of the item sold is required only of the templates without cc.
                if (!cc) {
                    EXPECT_TRUE(t.contains(QStringLiteral("1 X Caneta azul"))) << t.toStdString();
                }
                if (bobina) {
                    // Character 12 is the form feed that would part two pages; a roll has to come
                    // out as one continuous text.
                    EXPECT_FALSE(report::TextExport::text(rep->prepared()).contains(QChar(12)));
                }
            }
}

TEST_P(DemonstrativoDeb, TheRollPrintsAsTextAtTheStoresFontSizeAndLeavesNoFileBehind) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    // These settings are read when printing, so paper, printer and font size must all be in place
    // before Imprime.
    gRecibo().SetDemDebBob(true);
    gRecibo().SetImpressora(TipoDocRecibo::DemDebito, fila.nome());
    ConfigGlobal().TamFonte = 12;
    TdmDemonstrativoDeb::Get().Imprime(deb);
    // The queue gets the job asynchronously, so its text can't be read before the wait ends.
    ASSERT_TRUE(fila.esperaTrabalhos(1));
    // Text taken from a PDF may be broken by extra spaces and line ends; simplified turns each run
    // of them into one space so that whole phrases can be compared.
    const QString texto = textoDoPdf(fila.trabalhos().value(0)).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("Demonstrativo de Débitos em"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Valor total em débito: ") + dinheiro("22.75")))
        << texto.toStdString();
    // Checked after the job has arrived, when no temporary file of the print may remain in the
    // program folder.
    EXPECT_TRUE(QDir(PastaPrograma()).entryList({QStringLiteral("Debitos_temp_*")}).isEmpty());
}

TEST_P(DemonstrativoDeb, ThePrinterDialogTakesFontSizesFromEightToFourteen) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    gRecibo().SetImpressora(TipoDocRecibo::DemDebito, fila.nome());
    struct Caso {
        const char *fonte;
        bool aceito;
        const char *mensagem;
    };
    // The pairs sit on both sides of each limit: 7 and 8, 14 and 15. An accepted case has no
    // message, and its null pointer is never read because the text is compared only in the refused
    // branch.
    const Caso casos[] = {{"7", false, "O tamanho da fonte não pode ser menor que 8"},
                          {"15", false, "O tamanho da fonte não pode ser maior que 14"},
                          {"8", true, nullptr},
                          {"14", true, nullptr}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fonte);
        mensagens.clear();
        QString impressora;
        // The driver is set again on each round because it captures that round's case and printer
        // name. It acts while runModal is running, so the printer is noted before the button is
        // pressed.
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmImpDemDeb *>(&d);
            ASSERT_NE(f, nullptr);
            impressora = f->cbImpressora->currentText();
            f->rbFolha->click();
            f->edFonte->setText(QString::fromLatin1(c.fonte));
            f->btnImprimir->click();
        });
        TFrmImpDemDeb dlg;
        EXPECT_EQ(dlg.runModal(), c.aceito);
        // The dialog must come up with the printer already chosen in the settings.
        EXPECT_EQ(impressora, fila.nome());
        // The printer and the sheet are kept whatever the font.
        EXPECT_FALSE(gRecibo().DemDebBob());
        if (c.aceito) {
            EXPECT_TRUE(mensagens.isEmpty());
            // The size is read from the Config table, which shows that an accepted value was
            // stored and not just held in memory.
            EXPECT_EQ(valor(QStringLiteral("SELECT TamFonte FROM Config")).toInt(),
                      QString::fromLatin1(c.fonte).toInt());
        } else {
            EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        }
    }
}

// Runs each test once on SQLite and once on PostgreSQL, with dbKindName giving the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Backends, DemonstrativoDeb, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
