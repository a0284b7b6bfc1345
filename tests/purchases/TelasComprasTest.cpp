// Pictures of the supplier screens for the documentation, written only when QZ_TELAS names a folder.
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "platform/widgets/BaseDialog.h"
#include <QPushButton>

#include "purchases/qzaFrmCadFornecedor.h"
#include "purchases/qzafbFornecedores.h"

namespace qz::test {
namespace {

// Saves two pictures from the real forms: the supplier form filled from an issuer's data, then the
// list of suppliers. The supplier saved in the first step is a row of the second picture, so the
// order of the steps matters.
class TelasCompras : public LojaAberta {};

TEST_P(TelasCompras, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // One database is enough for the pictures, so the PostgreSQL run is skipped even when the
    // folder is set.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    TqzEmitenteNFe e;
    e.CNPJ = QStringLiteral("12345678000195");
    e.IE = QStringLiteral("110042490114");
    e.xNome = QStringLiteral("Distribuidora São José Ltda");
    e.fone = QStringLiteral("1133224455");
    e.Endereco.enEndereco = QStringLiteral("Rua das Palmeiras");
    e.Endereco.enNumero = QStringLiteral("1200");
    e.Endereco.enBairro = QStringLiteral("Vila Industrial");
    e.Endereco.enCidade = QStringLiteral("São Paulo");
    e.Endereco.enUF = QStringLiteral("SP");
    e.Endereco.enCEP = QStringLiteral("03105000");
    e.Endereco.enCodMun = QStringLiteral("3550308");
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        // Pending events run first, so that the form is laid out before it is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir(pasta).filePath(QStringLiteral("fornecedor-cadastro.png"))));
        dynamic_cast<TFrmCadFornecedor &>(d).btnSalvar->click();
    });
    // The driver saves the form, and a result above zero is required before the list is drawn.
    ASSERT_GT(TFrmCadFornecedor::Novo(nullptr, &e), 0);
    widgets::BaseDialog::setDriver({});
    executa(
        QStringLiteral("insert into Cliente (Nome, Fornecedor, TipoFor, Cidade, UF, Telefone, Obs) values "
                       "('Atacado Norte', :f, 0, 'Manaus', 'AM', '9233221100', 'Entrega às terças')"),
        {{QStringLiteral("f"), Variant(true)}});
    std::unique_ptr<TfbFornecedores> f(TFrmBase::Cria<TfbFornecedores>(nullptr));
    f->FiltraDados();
    // A fixed size keeps the picture's proportions independent of the form's own default.
    f->resize(1000, 420);
    f->show();
    QApplication::processEvents();
    EXPECT_TRUE(f->grab().save(QDir(pasta).filePath(QStringLiteral("fornecedores-lista.png"))));
}

INSTANTIATE_TEST_SUITE_P(Backends, TelasCompras, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
