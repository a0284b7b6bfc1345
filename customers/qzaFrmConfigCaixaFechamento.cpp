/*
 * Page of three independent yes/no settings for closing the cash session, each check box tied to
 * one flag of the global configuration. Ler copies the flags into the boxes, Salvar copies them
 * back, and Alterou reports whether at least one box differs from its flag. The configuration
 * object is the shared state, and nothing is written to it before Salvar.
 */
#include "customers/qzaFrmConfigCaixaFechamento.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "objects/qzConfig.h"

TFrmConfigCaixaFechamento::TFrmConfigCaixaFechamento(QWidget *AOwner) : TFrmBaseOpcaoImgTxt(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigCaixaFechamento"));
    setWindowTitle(QStringLiteral("Opções de Fechamento de Caixa"));
    auto *l = new QVBoxLayout(panConteudo);
    l->setContentsMargins(0, 0, 0, 0);
    cbSaldoFinal =
        new QCheckBox(QStringLiteral("Usuário deverá informar o saldo final do caixa."), panConteudo);
    cbSaldoFinal->setObjectName(QStringLiteral("cbSaldoFinal"));
    cbRelAutomatico = new QCheckBox(
        QStringLiteral("Gerar o relatório de caixa automaticamente no fechamento."), panConteudo);
    cbRelAutomatico->setObjectName(QStringLiteral("cbRelAutomatico"));
    cbExportaCSV = new QCheckBox(QStringLiteral("Gerar arquivo .CSV de exportação."), panConteudo);
    cbExportaCSV->setObjectName(QStringLiteral("cbExportaCSV"));
    // In the order of their numbers.
    for (QCheckBox *cb : {cbSaldoFinal, cbExportaCSV, cbRelAutomatico})
        l->addWidget(cb);
}

void TFrmConfigCaixaFechamento::Ler() {
    const TqzConfig &c = ConfigGlobal();
    cbSaldoFinal->setChecked(c.PedirSaldoF);
    cbRelAutomatico->setChecked(c.RelCaixaAuto);
    cbExportaCSV->setChecked(c.ExpCSV);
}

void TFrmConfigCaixaFechamento::Salvar() {
    // Must stay a reference: the assignments have to reach the shared configuration, not a copy.
    TqzConfig &c = ConfigGlobal();
    c.PedirSaldoF = cbSaldoFinal->isChecked();
    c.RelCaixaAuto = cbRelAutomatico->isChecked();
    c.ExpCSV = cbExportaCSV->isChecked();
}

bool TFrmConfigCaixaFechamento::Alterou() {
    const TqzConfig &c = ConfigGlobal();
    return cbSaldoFinal->isChecked() != c.PedirSaldoF || cbRelAutomatico->isChecked() != c.RelCaixaAuto ||
           cbExportaCSV->isChecked() != c.ExpCSV;
}

// The numbers follow the order on screen, CSV before the report, and not the order in which the
// boxes are created. They run from 0 to 2, in step with the 3 that NumItens returns.
void TFrmConfigCaixaFechamento::Renumera() {
    NumeraCheckBox(cbSaldoFinal, 0);
    NumeraCheckBox(cbExportaCSV, 1);
    NumeraCheckBox(cbRelAutomatico, 2);
}
