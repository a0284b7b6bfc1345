/*
 * Page that maps one three-way choice onto two flags of the global configuration, ManterSaldoCaixa
 * and PedirSaldoI. The numbers 0, 1 and 2 are the common form: Ler turns the flags into a number
 * and checks its button, Salvar turns the checked button back into flags, and Alterou compares the
 * two numbers.
 */
#include "customers/qzaFrmConfigCaixaAbertura.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "objects/qzConfig.h"

TFrmConfigCaixaAbertura::TFrmConfigCaixaAbertura(QWidget *AOwner) : TFrmBaseOpcaoImgTxt(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigCaixaAbertura"));
    setWindowTitle(QStringLiteral("Opções de abertura de caixa"));
    auto *l = new QVBoxLayout(panConteudo);
    l->setContentsMargins(0, 0, 0, 0);
    lbPergunta = new QLabel(
        QStringLiteral("Qual deverá ser o saldo inicial do caixa no momento da abertura?"), panConteudo);
    rbInformar = new QRadioButton(QStringLiteral("A. Usuário deverá informar o saldo inicial."), panConteudo);
    rbInformar->setObjectName(QStringLiteral("rbInformar"));
    rbZerado = new QRadioButton(QStringLiteral("B. Iniciar com saldo zerado."), panConteudo);
    rbZerado->setObjectName(QStringLiteral("rbZerado"));
    rbAnterior =
        new QRadioButton(QStringLiteral("C. Iniciar com o saldo final do caixa anterior."), panConteudo);
    rbAnterior->setObjectName(QStringLiteral("rbAnterior"));
    l->addWidget(lbPergunta);
    // The buttons share one parent, so Qt keeps them exclusive: checking one in Ler clears the
    // others.
    for (QRadioButton *rb : {rbInformar, rbZerado, rbAnterior})
        l->addWidget(rb);
}

int TFrmConfigCaixaAbertura::EscolhaDaConfig() {
    const TqzConfig &c = ConfigGlobal();
    // Tested first, so it wins when both flags are set; both false gives 1.
    if (c.ManterSaldoCaixa) return 2;
    return c.PedirSaldoI ? 0 : 1;
}

int TFrmConfigCaixaAbertura::Escolha() const {
    if (rbAnterior->isChecked()) return 2;
    return rbZerado->isChecked() ? 1 : 0;
}

void TFrmConfigCaixaAbertura::Ler() {
    const int e = EscolhaDaConfig();
    (e == 2 ? rbAnterior : e == 1 ? rbZerado : rbInformar)->setChecked(true);
}

void TFrmConfigCaixaAbertura::Salvar() {
    // Both flags are written from one number, so at most one ends up true; choice 1 stores false
    // in both.
    const int e = Escolha();
    ConfigGlobal().ManterSaldoCaixa = e == 2;
    ConfigGlobal().PedirSaldoI = e == 0;
}

bool TFrmConfigCaixaAbertura::Alterou() {
    return Escolha() != EscolhaDaConfig();
}

void TFrmConfigCaixaAbertura::Renumera() {
    NumeraLabel(lbPergunta, 0);
}
