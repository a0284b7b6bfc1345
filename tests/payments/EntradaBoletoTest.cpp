// Bills entered and found by their code from the payables list: the code dialog again after a wrong digit,
// the duplicate and the missing bill, the bill form, a utility company's supplier, description and contract,
// and the cancel rule of a new bill.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "ListaCPAberta.h"
#include "objects/qzLocalIni.h"
#include "payments/frmBoleto.h"
#include "payments/frmCP2.h"
#include "payments/qzBoleto.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/CampoValor.h"

using namespace qz;
using qz::widgets::BaseDialog;
using qz::widgets::MessageAnswer;
using qz::widgets::MessageRequest;

namespace {

const QString CodBarBanco = QStringLiteral("00192100000000130000000001234567890123456789");
const QString LinhaBanco = QStringLiteral("00190.00009 01234.567897 01234.567897 2 10000000013000");

// A telephone bill of the listed company "p40027": contract 123456789, year 2021, month 05.
QString codBarTelefone() {
    const QString semDV = QStringLiteral("846") + QStringLiteral("00000005790") + QStringLiteral("0027") +
                          QStringLiteral("123456789") + QStringLiteral("2021") + QStringLiteral("05") +
                          QStringLiteral("0000000000");
    return semDV.left(3) + TzBoleto::CalcDV_Mod10(semDV) + semDV.mid(3);
}

} // namespace

class EntradaBoleto : public test::ListaCPAberta {
protected:
    // Runs a menu item with the code dialog answered from `codigos` (one per opening; none left: cancel) and
    // the bill form by `form`.
    void menu(QMenu *m, const QStringList &codigos, const std::function<void(TfrmBoleto &)> &form = {}) {
        int i = 0;
        BaseDialog::setDriver([&](BaseDialog &d) {
            if (auto *c = qobject_cast<TfrmBoletoManual *>(&d)) {
                ++aberturas;
                if (i >= codigos.size()) return d.reject();
                EXPECT_TRUE(c->edCodigo->hasFocus() || !c->isActiveWindow());
                QTest::keyClicks(c->edCodigo, codigos[i++]);
                QTest::keyClick(c->edCodigo, Qt::Key_F2);
                return;
            }
            if (auto *b = qobject_cast<TfrmBoleto *>(&d)) {
                ++formularios;
                if (form) return form(*b);
                return d.reject();
            }
            d.reject();
        });
        for (QAction *a : m->actions())
            if (a->text() == QStringLiteral("Boleto") || a->text() == QStringLiteral("Boletos")) a->trigger();
        BaseDialog::setDriver({});
    }
    Variant cp(const QString &codBar, const char *col) {
        return valor(QStringLiteral("SELECT %1 FROM CP WHERE NumDoc = :n").arg(QLatin1String(col)),
                     {{"n", Variant(codBar)}});
    }
    std::int64_t linhas() { return conta(QStringLiteral("SELECT COUNT(*) FROM CP")); }

    int aberturas = 0, formularios = 0;
};

TEST_P(EntradaBoleto, ATypedLineIsEnteredOnceFoundWithItsSupplierAndAMissingOneIsReported) {
    // A customer of the supplier's name stays a customer.
    executa(QStringLiteral("INSERT INTO Cliente (Nome, Fornecedor) VALUES (:n, :f)"),
            {{"n", Variant(QStringLiteral("Imobiliária Sol"))}, {"f", Variant(false)}});
    QString errada = LinhaBanco;
    errada[10] = u'8'; // the first field's check digit
    menu(frame->pmIncluir, {errada, LinhaBanco}, [&](TfrmBoleto &b) {
        EXPECT_EQ(b.windowTitle(), QStringLiteral("Cadastro de Boletos"));
        EXPECT_EQ(b.edLinhaDig->text(), LinhaBanco);
        EXPECT_EQ(b.lbBanco->text(), QStringLiteral("Banco do Brasil S.A."));
        EXPECT_EQ(b.cbFornecedor->currentText(), QString());
        EXPECT_EQ(b.edValor->Valor(), Currency::fromInt(130));
        EXPECT_FALSE(b.imgCodBar->pixmap().isNull());
        // The form asks for the supplier before it saves.
        QTest::keyClick(b.cbFornecedor, Qt::Key_F2);
        EXPECT_EQ(mensagens.value(1), QStringLiteral("É necessário informar um fornecedor"));
        ASSERT_TRUE(b.isVisible());
        b.cbFornecedor->setEditText(QStringLiteral("Imobiliária Sol"));
        b.cbCategoria->setEditText(QStringLiteral("Aluguéis"));
        b.edDescr->setText(QStringLiteral("Aluguel sala 2"));
        QTest::keyClick(b.cbFornecedor, Qt::Key_F2);
    });
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Código inválido"));
    EXPECT_EQ(aberturas, 2);
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(cp(CodBarBanco, "TipoDoc").toInt(), 0);
    EXPECT_EQ(cp(CodBarBanco, "Banco").toString(), QStringLiteral("001"));
    EXPECT_EQ(cp(CodBarBanco, "Cedente").toString(), QStringLiteral("Imobiliária Sol"));
    EXPECT_EQ(cp(CodBarBanco, "Descr").toString(), QStringLiteral("Aluguel sala 2"));
    EXPECT_EQ(cp(CodBarBanco, "Catg").toString(), QStringLiteral("Aluguéis"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CP p JOIN Cliente c ON c.ID = p.Fornecedor WHERE "
                                   "c.Fornecedor = :s AND c.Nome = :n"),
                    {{"s", Variant(true)}, {"n", Variant(QStringLiteral("Imobiliária Sol"))}}),
              1);
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM Cliente WHERE Fornecedor = :f"), {{"f", Variant(false)}}),
        1);

    // The same bill again, as its barcode this time.
    mensagens.clear();
    menu(frame->pmIncluir, {CodBarBanco});
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Esse boleto já foi cadastrado no sistema"));
    EXPECT_EQ(linhas(), 1);

    // Found by its code, it opens as stored, with its supplier; cancelled, it stays.
    mensagens.clear();
    formularios = 0;
    menu(frame->pmPesquisar, {LinhaBanco}, [](TfrmBoleto &b) {
        EXPECT_EQ(b.cbFornecedor->currentText(), QStringLiteral("Imobiliária Sol"));
        EXPECT_EQ(b.cbCategoria->currentText(), QStringLiteral("Aluguéis"));
        b.reject();
    });
    EXPECT_EQ(formularios, 1);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('\n').toStdString();
    EXPECT_EQ(linhas(), 1);

    // A bill nobody stored.
    QString outra = CodBarBanco;
    outra[43] = u'8';
    outra[4] = TzBoleto::CalcDV_Mod11(outra.left(4) + outra.mid(5));
    TzBoleto b;
    ASSERT_TRUE(b.FromStr(outra));
    menu(frame->pmPesquisar, {outra});
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Boleto não encontrado"));
    EXPECT_EQ(linhas(), 1);
}

TEST_P(EntradaBoleto, AUtilityBillGetsItsSupplierDescriptionAndContractAndTheFirstOneCancelledGoes) {
    const QString cod = codBarTelefone();
    TzBoleto b;
    ASSERT_TRUE(b.FromStr(cod));
    bool visto = false;
    menu(frame->pmIncluir, {cod}, [&](TfrmBoleto &f) {
        visto = true;
        EXPECT_EQ(f.lbBanco->text(), QStringLiteral("Serviços Públicos"));
        EXPECT_EQ(f.edDescr->text(), QStringLiteral("Conta de telefone 05/2021"));
        EXPECT_EQ(f.cbFornecedor->currentText(), QStringLiteral("Brasil Telecom"));
        EXPECT_EQ(cp(cod, "Contrato").toString(), QStringLiteral("123456789"));
        f.reject();
    });
    ASSERT_TRUE(visto);
    // The first bill of the company, cancelled, is gone; its supplier, a supplier row, stays.
    EXPECT_EQ(linhas(), 0);
    EXPECT_EQ(conta(QStringLiteral(
                        "SELECT COUNT(*) FROM Cliente WHERE Nome = :n AND Fornecedor = :s AND Codigo = :c"),
                    {{"n", Variant(QStringLiteral("Brasil Telecom"))},
                     {"s", Variant(true)},
                     {"c", Variant(QStringLiteral("p40027"))}}),
              1);

    // Saved with no category: none is made. A utility bill has no due date of its own.
    menu(frame->pmIncluir, {cod}, [&](TfrmBoleto &f) {
        EXPECT_EQ(f.edVencimento->text(), QString());
        f.cbCategoria->setEditText(QString());
        QTest::keyClick(f.cbFornecedor, Qt::Key_F2);
        EXPECT_EQ(mensagens.value(0), QStringLiteral("É necessário informar a data de vencimento"));
        EXPECT_TRUE(f.edVencimento->hasFocus() || !f.isActiveWindow());
        f.edVencimento->setText(QStringLiteral("10/06/2021"));
        QTest::keyClick(f.cbFornecedor, Qt::Key_F2);
    });
    EXPECT_EQ(mensagens.size(), 1) << mensagens.join('\n').toStdString();
    ASSERT_EQ(linhas(), 1);
    EXPECT_TRUE(cp(cod, "Categoria").isNull());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CategoriaCP")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Cliente")), 1);

    // A later bill of the company keeps its supplier and kind when cancelled.
    QString proximo = cod;
    proximo.replace(32, 2, QStringLiteral("06"));
    proximo[3] = TzBoleto::CalcDV_Mod10(proximo.left(3) + proximo.mid(4));
    ASSERT_TRUE(b.FromStr(proximo));
    menu(frame->pmIncluir, {proximo}, [](TfrmBoleto &f) {
        EXPECT_EQ(f.edDescr->text(), QStringLiteral("Conta de telefone 06/2021"));
        f.reject();
    });
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(cp(proximo, "TipoDoc").toInt(), 0);
    EXPECT_EQ(cp(proximo, "Fornecedor").toInt64(), cp(cod, "Fornecedor").toInt64());
}

QZ_DB_BACKENDS(EntradaBoleto);
