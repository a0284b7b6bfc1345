/*
 * Option page for the success screen: whether it appears and what Enter does on it. Ler turns the
 * stored number into one of three radio buttons and BtnDef turns the choice back into a number,
 * which Salvar stores and Alterou compares. The radio buttons follow the check box through
 * AtualizaHabilitacao.
 */
#include "sales/qzaFrmConfigPosVenda.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "objects/qzConfig.h"

TFrmConfigPosVenda::TFrmConfigPosVenda(QWidget *AOwner) : TFrmBaseOpcaoImgTxtCheckBox(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigPosVenda"));
    setWindowTitle(QStringLiteral("Tela de Sucesso"));
    CB->setText(QStringLiteral("Mostrar tela de sucesso após realizar uma venda."));
    lbDescr->hide();
    // Below the check box, in the column the base page laid out (a second layout would not take).
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(16, 0, 0, 0);
    // Relies on the base page having given panConteudo a QVBoxLayout; the cast does not check it.
    static_cast<QVBoxLayout *>(panConteudo->layout())->addLayout(layout);
    rbNovaVenda = new QRadioButton(QStringLiteral("Iniciar nova venda ao pressionar ENTER"), panConteudo);
    rbNovaVenda->setObjectName(QStringLiteral("rbNovaVenda"));
    rbFechar = new QRadioButton(QStringLiteral("Fechar a tela ao pressionar ENTER"), panConteudo);
    rbFechar->setObjectName(QStringLiteral("rbFechar"));
    rbNenhuma = new QRadioButton(QStringLiteral("Nenhuma ação ao pressionar ENTER"), panConteudo);
    rbNenhuma->setObjectName(QStringLiteral("rbNenhuma"));
    rbNovaVenda->setChecked(true);
    layout->addWidget(rbNovaVenda);
    layout->addWidget(rbFechar);
    layout->addWidget(rbNenhuma);
    // clicked comes only from the user, not from setChecked, so Ler has to call
    // AtualizaHabilitacao itself.
    connect(CB, &QCheckBox::clicked, this, &TFrmConfigPosVenda::AtualizaHabilitacao);
}

// For orders only the wording changes; sales and orders share the same two settings.
bool TFrmConfigPosVenda::Editar(bool aPedido) {
    TFrmConfigPosVenda pagina;
    if (aPedido) {
        pagina.CB->setText(QStringLiteral("Mostrar tela de sucesso após realizar um pedido."));
        pagina.rbNovaVenda->setText(QStringLiteral("Iniciar novo pedido ao pressionar ENTER"));
    }
    // Qualified because this class's own Editar hides the one of the base class.
    return pagina.TFrmBaseOpcao::Editar();
}

void TFrmConfigPosVenda::AtualizaHabilitacao() {
    HabilitaControles({rbNovaVenda, rbFechar, rbNenhuma}, CB->isChecked());
}

// Must mirror the switch in Ler: 1 starts a new sale, 2 closes, 0 does nothing. The choice is read
// even while the check box is off, so it is stored too.
std::uint8_t TFrmConfigPosVenda::BtnDef() const {
    if (rbNovaVenda->isChecked()) return 1;
    if (rbFechar->isChecked()) return 2;
    return 0;
}

void TFrmConfigPosVenda::Ler() {
    const TqzConfig &cfg = ConfigGlobal();
    CB->setChecked(cfg.TelaPosVenda_Mostrar);
    switch (cfg.TelaPosVenda_BtnDef) {
    case 1:
        rbNovaVenda->setChecked(true);
        break;
    case 2:
        rbFechar->setChecked(true);
        break;
    // 0 and any number other than 1 and 2 show as no action.
    default:
        rbNenhuma->setChecked(true);
        break;
    }
    AtualizaHabilitacao();
}

void TFrmConfigPosVenda::Salvar() {
    ConfigGlobal().TelaPosVenda_Mostrar = CB->isChecked();
    ConfigGlobal().TelaPosVenda_BtnDef = BtnDef();
}

bool TFrmConfigPosVenda::Alterou() {
    return CB->isChecked() != ConfigGlobal().TelaPosVenda_Mostrar ||
           BtnDef() != ConfigGlobal().TelaPosVenda_BtnDef;
}

void TFrmConfigPosVenda::Renumera() {
    // The base class numbers its own part first. The positions below are not the BtnDef codes:
    // rbNenhuma is 3 here but 0 there.
    TFrmBaseOpcaoImgTxtCheckBox::Renumera();
    NumeraRadio(rbNovaVenda, 1);
    NumeraRadio(rbFechar, 2);
    NumeraRadio(rbNenhuma, 3);
}
