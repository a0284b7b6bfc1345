// A terminal that had its label printer and template in its older local settings: the first start takes them
// into its label options (stored in its row of the store), and the label print of the product list offers
// and prints on them without a question.
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include "FilaImpressaoTeste.h"
#include "LojaAberta.h"
#include "objects/qzLocalIni.h"
#include "platform/core/Guid.h"
#include "platform/db/Table.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/InstalaImpressao.h"
#include "printing/ModulosDoc.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "products/RegistraProdutos.h"
#include "products/RelEtiquetas.h"
#include "products/qzaEtiquetas.h"
#include "products/qzaFrmImprimeEtq.h"
#include "products/qzaFrmQuantEtq.h"
#include "products/qzafbProdutos.h"
#include "shell/Dados.h"
#include "shell/GanchosDados.h"
#include "shell/GanchosPri.h"
#include "shell/qzaDocEdit.h"

namespace qz::test {
namespace {

// Runs the real start step and label print with the printing and product modules installed. Those
// modules register themselves in process-wide hooks, so TearDown has to empty the hooks again or
// later tests would run with them.
class EtiquetasImportadas : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        InstalaImpressao();
        RegistraProdutos();
        // A message box would mean the label print had something to ask or report. The texts are
        // collected so that the test can demand that there were none.
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            mensagens << r.text;
            return widgets::MessageAnswer::Ok;
        });
        opcoesAntes = gRecibo().text();
        // Set last, once the options are saved. If the base setup failed or skipped, TearDown must
        // not write back options that were never read.
        instalado = true;
    }
    void TearDown() override {
        // The driver and the answerer are global and their lambdas refer to objects of the test,
        // so they go before the fixture does.
        widgets::BaseDialog::setDriver({});
        widgets::setMessageAnswerer({});
        if (instalado) {
            gRecibo().setText(opcoesAntes);
            GanchosDados().OpcoesEtiqueta = nullptr;
            GanchosDados().RunDocMgr = nullptr;
            for (std::uint8_t t = 0; t < 8; ++t)
                ModuloDoc(t) = {};
            LiberaDmComp();
            TDados::GanchosPadrao() = {};
            GanchosPri().CarregaConfigRecibo = nullptr;
            GanchosPri().AbreGaveta = nullptr;
            GanchosPri().GavetaDisponivel = nullptr;
        }
        LojaAberta::TearDown();
    }
    // The label template of the older table, as a store of an earlier release kept it.
    void insereLabel(const Guid &id) {
        db::Table t(*db, QStringLiteral("Label"));
        t.open();
        t.insert();
        t.field(QStringLiteral("ID")).setGuid(id);
        t.field(QStringLiteral("Nome")).setString(QStringLiteral("Gôndola A4"));
        // The built-in sheet serves as content, so the imported template is a report that can
        // really be printed.
        t.field(QStringLiteral("Report")).setBytes(TRelEtiquetas::ModeloPadrao());
        t.post();
    }
    // This terminal's stored options, read back on the test's own connection.
    QString opcoesGravadas() {
        // The row is found by the marker in its options text, so the checks on the result also
        // need that marker to have been stored.
        return valor(QStringLiteral("select Opcoes from Terminal where Opcoes like '%importoumodelos%'"))
            .toString();
    }

    QStringList mensagens;
    QString opcoesAntes;
    bool instalado = false;
};

TEST_P(EtiquetasImportadas, TheOlderLabelSettingsBecomeTheLabelOptionsTheLabelPrintUses) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    // A fresh id: a document found under it later can only come from the import.
    const Guid modelo = Guid::create();
    insereLabel(modelo);
    IniLocal().setValue(QStringLiteral("etq_impressora"), fila.nome());
    IniLocal().setValue(QStringLiteral("etq_modelo"), modelo.toString());
    // A terminal that never imported: its options as a new terminal has them.
    gRecibo().setText(QString());
    // Stores the empty options, because the start step is to find a row without the import marker.
    ASSERT_TRUE(gRecibo().Save());
    const std::int64_t produto =
        cadastra(QStringLiteral("7891234567895"), QStringLiteral("SABAO EM PO 1KG"), "12.90");

    // The main window's start step.
    ASSERT_TRUE(GanchosPri().CarregaConfigRecibo);
    GanchosPri().CarregaConfigRecibo();
    const QString opcoes = opcoesGravadas();
    // The 2 is the label's document kind, the same number as Tipo in the Doc query below.
    EXPECT_TRUE(opcoes.contains(QStringLiteral("impressora2=") + fila.nome())) << opcoes.toStdString();
    EXPECT_TRUE(opcoes.contains(QStringLiteral("modelo2=") + modelo.toString())) << opcoes.toStdString();
    // The older template became exactly one document and kept its id, which is why modelo2 can go
    // on naming it.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Doc where UID = :u and Tipo = 2"),
                    {{"u", Variant(modelo.toString())}}),
              1);

    TfbProdutos lista;
    lista.resize(1200, 700);
    lista.show();
    lista.AtualizaDireitos();
    lista.cmEtiqueta->click();
    TEtiquetas &e = TEtiquetas::Da(lista);
    ASSERT_TRUE(e.Modo());
    lista.edBusca->setText(QStringLiteral("7891234567895"));
    lista.Busca();
    // The labels are made from the current row, so the search must have landed on this product
    // first.
    ASSERT_EQ(lista.gridProdutos->currentValue(QStringLiteral("ID")).toLongLong(), produto);
    // Plays the user in the quantity dialog. The assertion inside only leaves the lambda; the
    // count checked after the click is what shows that the dialog was answered.
    widgets::BaseDialog::setDriver([](widgets::BaseDialog &d) {
        auto *q = qobject_cast<TFrmQuantEtq *>(&d);
        ASSERT_NE(q, nullptr);
        q->edQuant->setValue(2);
        q->btnOk->click();
    });
    e.cmGerarEtq->click();
    ASSERT_EQ(e.TotalEtiquetas(), 2);

    QString oferecida, modeloOferecido;
    // What the dialog offers is read before Imprimir is clicked and without choosing anything, so
    // both values come from the imported options.
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        auto *f = qobject_cast<TFrmImprimeEtq *>(&d);
        ASSERT_NE(f, nullptr);
        oferecida = f->cbImpressora->currentText();
        modeloOferecido = f->edModelo->IDDoc();
        f->btnImprimir->click();
    });
    e.cmImprimirAgora->click();
    EXPECT_EQ(oferecida, fila.nome());
    EXPECT_EQ(modeloOferecido, modelo.toString());
    ASSERT_TRUE(fila.esperaTrabalhos(1)) << mensagens.join(u'\n').toStdString();
    // The job reaches the queue as a PDF.
    EXPECT_TRUE(fila.trabalhos().at(0).startsWith("%PDF"));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
}

TEST_P(EtiquetasImportadas, ATerminalWithoutTheOlderSettingsKeepsItsLabelOptions) {
    // Removes both keys, as another test may have left them in the same local settings.
    IniLocal().remove(QStringLiteral("etq_impressora"));
    IniLocal().remove(QStringLiteral("etq_modelo"));
    gRecibo().setText(QString());
    // Options chosen in the current version. The start step must keep them, although it finds no
    // import marker in the text set above.
    gRecibo().SetImpressora(TipoDocRecibo::Etiqueta, QStringLiteral("Zebra-Balcao"));
    gRecibo().SetModelo(TipoDocRecibo::Etiqueta, QStringLiteral("{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A06}"));
    ASSERT_TRUE(gRecibo().Save());

    // Runs with nothing to import. The row must still be found by the marker afterwards, with
    // printer and template unchanged.
    GanchosPri().CarregaConfigRecibo();
    const QString opcoes = opcoesGravadas();
    EXPECT_TRUE(opcoes.contains(QStringLiteral("impressora2=Zebra-Balcao"))) << opcoes.toStdString();
    EXPECT_TRUE(opcoes.contains(QStringLiteral("modelo2={5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A06}")))
        << opcoes.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, EtiquetasImportadas, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
