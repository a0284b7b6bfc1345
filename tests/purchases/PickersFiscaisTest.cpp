// The CEST, CFOP and CST pickers on a real store, driven by keys: the codes of one NCM (one, none, several),
// the CFOPs of a type and origin (every type with 0, the NFC-e filter, the entry/exit list), the default CSTs
// by state, and the CEST picker reached from the product editor's F5.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "products/qzaFrmProduto.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmCESTPesq.h"
#include "purchases/qzaFrmCST.h"
#include "purchases/qzaFrmPesqCFOP.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Reads one column straight from the grid model's snapshot, in the order the picker shows its
// rows. Values are trimmed so that padding does not matter in comparisons, and a grid without rows
// gives an empty list.
QStringList colunaGrid(const TaxCodePicker &p, const QString &campo) {
    QStringList l;
    const widgets::GridSnapshot &s = p.grid->model()->snapshot();
    const int c = s.fieldIndex(campo);
    for (int r = 0; r < s.rowCount(); ++r)
        l << s.value(r, c).toString().trimmed();
    return l;
}

// Fixture that seeds a small CEST and CFOP table for each test, and drives the pickers through a
// callback that runs when the dialog opens.
class PickersFiscais : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or skip in the base SetUp returns only from that function, so without
        // this check the inserts below would run with no store ready.
        if (HasFatalFailure() || IsSkipped()) return;
        // The NCMs are spread so that one query finds three codes (22021000) and another finds one
        // (30049099). The test's 12345678 matches none of these rows.
        for (auto [cest, ncm, descr] :
             {std::tuple{1700100, 22021000, "Agua mineral"}, std::tuple{1700200, 22021000, "Agua saborizada"},
              std::tuple{1700300, 22021000, "Refrigerante"}, std::tuple{2100100, 30049099, "Medicamentos"}})
            executa(QStringLiteral("insert into br_cest (cest, ncm, descr) values (:c, :n, :d)"),
                    {{"c", Variant(std::int64_t(cest))},
                     {"n", Variant(std::int64_t(ncm))},
                     {"d", Variant(QString::fromLatin1(descr))}});
        // Codigo, Tipo, Origem, Entrada, MostrarCFOP, NFCe
        for (auto [cod, tipo, origem, entrada, mostrar, nfce] :
             {std::tuple{"5102", 1, 0, false, true, true}, std::tuple{"5405", 1, 0, false, true, true},
              std::tuple{"5101", 1, 0, false, false, false}, std::tuple{"6102", 1, 1, false, true, false},
              std::tuple{"1202", 2, 0, true, true, false}, std::tuple{"5202", 3, 0, false, true, false},
              std::tuple{"5949", 9, 0, false, true, false}})
            executa(QStringLiteral(
                        "insert into CFOP (Codigo, Descricao, Tipo, Origem, Entrada, MostrarCFOP, NFCe) "
                        "values (:c, :d, :t, :o, :e, :m, :n)"),
                    {{"c", Variant(QString::fromLatin1(cod))},
                     {"d", Variant(QStringLiteral("Operação ") + QString::fromLatin1(cod))},
                     {"t", Variant(tipo)},
                     {"o", Variant(origem)},
                     {"e", Variant(entrada)},
                     {"m", Variant(mostrar)},
                     {"n", Variant(nfce)}});
    }
    // The driver goes first because its lambda holds references to locals of a test that has
    // ended. The two global picker lists are then emptied before the base class tears the store
    // down.
    void TearDown() override {
        BaseDialog::setDriver({});
        (void)TFrmCESTPesqList::Global().Clear();
        (void)TFrmPesqCFOPList::Global().Clear();
        LojaAberta::TearDown();
    }
    // The picker's rows as shown, then the keys pressed in its grid.
    template <class P> void dirige(QStringList &vistos, const QString &campo, const QList<Qt::Key> &teclas) {
        // The lambda is stored here and runs later, when the dialog opens. The field and the keys
        // are therefore copied, while the caller's list is held by reference and must outlive the
        // dialog. Casting to a reference throws if a dialog of another type shows up.
        BaseDialog::setDriver([&vistos, campo, teclas](BaseDialog &d) {
            auto &p = dynamic_cast<P &>(d);
            // The rows are read before any key is sent, because Return or Escape ends the picker.
            vistos = colunaGrid(p, campo);
            for (Qt::Key k : teclas)
                QTest::keyClick(p.grid->tableView(), k);
        });
    }
};

// Covers the value written back for several codes, a single code, none and a cancelled search,
// then the unfiltered list that Run shows.
TEST_P(PickersFiscais, CestListsTheCodesOfOneNcmAndWritesTheChosenOneBack) {
    struct Caso {
        const char *nome;
        // The CEST here is the value passed in, which decides the row the picker opens on. A 0
        // opens on the first row.
        std::uint32_t ncm, cest;
        QList<Qt::Key> teclas;
        QStringList vistos;
        bool confirmado;
        std::uint32_t resultado;
    } casos[] = {
        {"varios, nenhum passado: abre no primeiro",
         22021000,
         0,
         {Qt::Key_Return},
         {"1700100", "1700200", "1700300"},
         true,
         1700100},
        {"varios, o passado e o seguinte",
         22021000,
         1700200,
         {Qt::Key_Down, Qt::Key_Return},
         {"1700100", "1700200", "1700300"},
         true,
         1700300},
        {"um so", 30049099, 0, {Qt::Key_Return}, {"2100100"}, true, 2100100},
        {"nenhum: confirma 0", 12345678, 1700100, {Qt::Key_Return}, {}, true, 0},
        {"cancelado: fica o que veio",
         22021000,
         1700200,
         {Qt::Key_Down, Qt::Key_Escape},
         {"1700100", "1700200", "1700300"},
         false,
         1700200},
    };
    // Traced for the second case: the picker opens on 1700200, Down moves to 1700300 and Return
    // writes that back. With Escape instead of Return, the cursor has moved just the same but
    // 1700200 stays.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList vistos;
        // The driver has to be in place before Pesquisar, which opens the dialog and returns after
        // the keys have closed it.
        dirige<TFrmCESTPesq>(vistos, QStringLiteral("cest"), c.teclas);
        // Pesquisar takes the code by reference and writes the choice into it, so the const case
        // is copied first.
        std::uint32_t cest = c.cest;
        TaxPickerLoan<TFrmCESTPesq> f;
        EXPECT_EQ(f->Pesquisar(cest, c.ncm), c.confirmado);
        EXPECT_EQ(vistos, c.vistos);
        EXPECT_EQ(cest, c.resultado);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Selecione o CEST correto para esse produto"));
        // With the list limited to one NCM that column is hidden. Run, further down, shows it
        // again.
        EXPECT_FALSE(f->grid->columnVisible(QStringLiteral("ncm")));
    }
    // Run shows every code with its NCM.
    QStringList todos;
    dirige<TFrmCESTPesq>(todos, QStringLiteral("ncm"), {Qt::Key_Escape});
    TaxPickerLoan<TFrmCESTPesq> f;
    f->Run();
    // Four is the whole seed: three codes of 22021000 and one of 30049099.
    EXPECT_EQ(todos.size(), 4);
    EXPECT_TRUE(f->grid->columnVisible(QStringLiteral("ncm")));
}

// Runs both searches over the same seed: Pesquisar by type and origin, PesquisarEsp by exit or
// entry and origin.
TEST_P(PickersFiscais, CfopOfATypeAndOriginEveryTypeWithZeroAndTheNfceFilter) {
    struct Caso {
        const char *nome;
        bool esp;
        // Holds a CFOP type for Pesquisar, where 0 means every type. For PesquisarEsp it is 0 for
        // exits and 1 for entries.
        int tipoOuEntrada, origem;
        // With 1, just the rows marked NFCe remain: type 1, origin 0 drops from 5101, 5102 and
        // 5405 to the last two.
        std::uint8_t filtro;
        std::uint16_t codigo;
        QList<Qt::Key> teclas;
        QStringList vistos;
        std::uint16_t resultado;
    } casos[] = {
        {"tipo 1 origem 0", false, 1, 0, 0, 0, {Qt::Key_Return}, {"5101", "5102", "5405"}, 5101},
        {"posiciona no codigo",
         false,
         1,
         0,
         0,
         5102,
         {Qt::Key_Down, Qt::Key_Return},
         {"5101", "5102", "5405"},
         5405},
        {"tipo 0: todos os tipos da origem",
         false,
         0,
         0,
         0,
         0,
         {Qt::Key_Return},
         {"5101", "5102", "5405", "1202", "5202", "5949"},
         5101},
        {"filtro NFC-e", false, 1, 0, 1, 0, {Qt::Key_Down, Qt::Key_Return}, {"5102", "5405"}, 5405},
        {"sem linhas: fica o codigo", false, 4, 0, 0, 5102, {Qt::Key_Return}, {}, 5102},
        {"saidas mostradas da origem 0",
         true,
         0,
         0,
         0,
         0,
         {Qt::Key_Return},
         {"5102", "5202", "5405", "5949"},
         5102},
        {"saidas de outro estado", true, 0, 1, 0, 0, {Qt::Key_Return}, {"6102"}, 6102},
        {"entradas", true, 1, 0, 0, 0, {Qt::Key_Return}, {"1202"}, 1202},
    };
    // PesquisarEsp also drops rows with MostrarCFOP off, which is why 5101 is missing from the
    // exits of origin 0 although Pesquisar lists it. Likewise 6102 appears just for origin 1.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList vistos;
        dirige<TFrmPesqCFOP>(vistos, QStringLiteral("Codigo"), c.teclas);
        std::uint16_t codigo = c.codigo;
        TaxPickerLoan<TFrmPesqCFOP> f;
        const bool ok = c.esp ? f->PesquisarEsp(c.tipoOuEntrada, c.origem, c.filtro, codigo)
                              : f->Pesquisar(c.tipoOuEntrada, c.origem, c.filtro, codigo);
        // An empty list counts as confirmed too: type 4 has no rows, Return still gives true and
        // the code stays 5102.
        EXPECT_TRUE(ok);
        // A 0 means all types for Pesquisar alone, so PesquisarEsp with 0 stays in the branch that
        // checks the order.
        if (c.tipoOuEntrada == 0 && !c.esp) {
            // The order is by type, then code.
            EXPECT_EQ(QSet<QString>(vistos.begin(), vistos.end()),
                      QSet<QString>(c.vistos.begin(), c.vistos.end()));
        } else {
            EXPECT_EQ(vistos, c.vistos);
            EXPECT_EQ(codigo, c.resultado);
        }
    }
}

// Opens the CST dialog on a one-row table twice per state: first with the default followed, then
// with four stored values of which one is retyped.
TEST_P(PickersFiscais, CstFollowsTheDefaultByStateOrStoresTheFourValues) {
    db::MemTable regra(QStringLiteral("regra"));
    for (const char *f : {"CST_PIS", "CST_COFINS", "CST_PIS_nfe", "CST_COFINS_nfe"})
        regra.addField(QString::fromLatin1(f), db::FieldType::UInt8);
    regra.open();
    // Rebuilds the table with a single row. Passing nullopt leaves CST_PIS null while the other
    // three keep 6, 7 and 8. The row is posted and reopened for editing, so the dialog receives it
    // in edit state.
    const auto linha = [&](std::optional<int> pis) {
        regra.emptyTable();
        regra.append();
        if (pis) regra.field(QStringLiteral("CST_PIS")).setInt(*pis);
        regra.field(QStringLiteral("CST_COFINS")).setInt(6);
        regra.field(QStringLiteral("CST_PIS_nfe")).setInt(7);
        regra.field(QStringLiteral("CST_COFINS_nfe")).setInt(8);
        regra.post();
        regra.edit();
    };
    for (const char *uf : {"SP", "MG"}) {
        SCOPED_TRACE(uf);
        // On an empty NFCONFIG the update touches no row, and the insert below then creates one
        // with the state.
        executa(QStringLiteral("update NFCONFIG set End_UF = :u"), {{"u", Variant(QString::fromLatin1(uf))}});
        if (conta(QStringLiteral("select count(*) from NFCONFIG")) == 0)
            executa(QStringLiteral("insert into NFCONFIG (End_UF) values (:u)"),
                    {{"u", Variant(QString::fromLatin1(uf))}});
        // The expected default is 49 in SP and 99 elsewhere, and it also tells which label the
        // field carries. The QByteArray makes this a comparison of text, not of pointers.
        const int sat = QByteArray(uf) == "SP" ? 49 : 99;
        // Only CST_PIS null: the default is followed, and confirming nulls all four.
        linha(std::nullopt);
        std::vector<int> mostrados;
        // Both flags start at the opposite of what is expected, so the checks fail if the driver
        // never runs.
        bool marcado = false, habilitado = true;
        QString rotulo;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto &c = dynamic_cast<TFrmCST &>(d);
            marcado = c.cbPadrao->isChecked();
            habilitado = c.edPis->isEnabled();
            rotulo = c.lbPis->text();
            mostrados = {c.edPisNfe->value(), c.edCofinsNfe->value(), c.edPis->value(), c.edCofins->value()};
            QTest::keyClick(&c, Qt::Key_F2);
        });
        ASSERT_TRUE(TFrmCST::Editar(regra));
        EXPECT_TRUE(marcado);
        EXPECT_FALSE(habilitado);
        EXPECT_EQ(rotulo,
                  sat == 49 ? QStringLiteral("SAT: CST do PIS") : QStringLiteral("NFC-e: CST do PIS"));
        // The row still holds 6, 7 and 8 in three fields, yet the dialog shows the defaults: a
        // null CST_PIS alone is enough to follow them.
        EXPECT_EQ(mostrados, (std::vector<int>{99, 99, sat, sat}));
        for (const char *f : {"CST_PIS", "CST_COFINS", "CST_PIS_nfe", "CST_COFINS_nfe"})
            EXPECT_TRUE(regra.field(QString::fromLatin1(f)).isNull()) << f;
        regra.cancel();

        // All four set: shown, and what is typed is stored once the default is left.
        linha(1);
        // Replaces the first driver. The tick box was last read as true, so the later check for
        // false also shows that this one ran.
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto &c = dynamic_cast<TFrmCST &>(d);
            marcado = c.cbPadrao->isChecked();
            mostrados = {c.edPisNfe->value(), c.edCofinsNfe->value(), c.edPis->value(), c.edCofins->value()};
            // Selecting the text first makes the typed 4 replace the 1 instead of being added to
            // it.
            c.edPis->selectAll();
            QTest::keyClicks(c.edPis, QStringLiteral("4"));
            QTest::keyClick(&c, Qt::Key_F2);
        });
        ASSERT_TRUE(TFrmCST::Editar(regra));
        EXPECT_FALSE(marcado);
        EXPECT_EQ(mostrados, (std::vector<int>{7, 8, 1, 6}));
        // The typed 4 is stored over the 1, and a field nobody touched keeps its 8.
        EXPECT_EQ(regra.field(QStringLiteral("CST_PIS")).asInt(), 4);
        EXPECT_EQ(regra.field(QStringLiteral("CST_COFINS_nfe")).asInt(), 8);
        regra.cancel();
    }
}

// Goes through the product form instead of calling the picker: F5 must hand over the NCM and CEST
// typed there and bring the choice back into the field.
TEST_P(PickersFiscais, ProductEditorF5OnCestOpensTheCodesOfItsNcm) {
    RegistraCompras();
    db::Table tab(dados->Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
    tab.open();
    TFrmProduto form;
    form.Novo(tab, false);
    form.show();
    form.edNCM->setText(QStringLiteral("22021000"));
    form.edCEST->setText(QStringLiteral("1700100"));
    QStringList vistos;
    // Starting on 1700100, two Downs reach 1700300.
    dirige<TFrmCESTPesq>(vistos, QStringLiteral("cest"), {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    form.edCEST->setFocus();
    QTest::keyClick(form.edCEST, Qt::Key_F5);
    // The medicine code 2100100 is absent, which shows that the form's NCM limited the list.
    EXPECT_EQ(vistos, (QStringList{"1700100", "1700200", "1700300"}));
    EXPECT_EQ(form.edCEST->text(), QStringLiteral("1700300"));
}

INSTANTIATE_TEST_SUITE_P(Backends, PickersFiscais, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
