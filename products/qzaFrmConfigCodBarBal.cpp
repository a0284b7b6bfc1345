/*
 * Edits how a scale barcode is cut up: total length, leading digits, and the places of the product
 * code and of the weight or value. The screen shows first and last digits, counted from 1, while
 * the configuration holds a start and a length, so Ler turns lengths into ends and TamanhoEntre
 * turns them back for Salvar and Alterou. Ler has to run before the other two mean anything,
 * because it also loads the precision dialog whose boxes they read. Salvar checks the whole layout
 * before it writes, and AtualizaEstado keeps the controls in step with the switch and the
 * weight/value choice.
 */
#include "products/qzaFrmConfigCodBarBal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "products/qzaFrmConfig_CodBar_Precisao.h"

namespace {
// The longest weight or value that still reads as a 32-bit whole number at the till.
constexpr int kMaxDigitosPeso = 9;
// The configuration keeps the positions in bytes.
constexpr int kMaxTamanho = 255;

// The validator limits typing to 0 to 999, but it still lets the box be left empty and knows
// nothing of the other boxes, so Salvar has to check the numbers again.
QLineEdit *caixaNumero(QWidget *pai, const char *nome) {
    auto *ed = new QLineEdit(pai);
    ed->setObjectName(QLatin1String(nome));
    ed->setValidator(new QIntValidator(0, 999, ed));
    ed->setMaximumWidth(50);
    return ed;
}
// The typed number; -1 when empty.
int numero(const QLineEdit *ed) {
    // Text that does not parse gives the same -1 as an empty box. Since -1 lies below every lower
    // bound tested in Salvar, the range checks there refuse an empty position without a test of
    // their own.
    bool ok = false;
    const int n = ed->text().trimmed().toInt(&ok);
    return ok ? n : -1;
}
// Moves the focus before throwing, so that the user lands on the box the message is about. It
// never returns, which lets each check in Salvar rely on the ones before it.
[[noreturn]] void recusa(QWidget *controle, const QString &texto) {
    controle->setFocus();
    throw EVeltrin(texto);
}
} // namespace

TFrmConfigCodBarBal::TFrmConfigCodBarBal(QWidget *AOwner) : TFrmBaseOpcao(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigCodBarBal"));
    setWindowTitle(QStringLiteral("Código de barras de balança"));
    auto *layout = new QVBoxLayout(panPri);

    CB = new QCheckBox(QStringLiteral("Ler código de barras gerado por BALANÇA."), panPri);
    CB->setObjectName(QStringLiteral("CB"));
    CB->setMinimumWidth(CB->fontMetrics().horizontalAdvance(CB->text()) + 40);
    layout->addWidget(CB);

    auto *grade = new QGridLayout;
    int linha = 0;
    lbTam = new QLabel(QStringLiteral("Tamanho total do código de barras gerado pela balança:"), panPri);
    edTam = caixaNumero(panPri, "edTam");
    auto *lbDigitos = new QLabel(QStringLiteral("dígitos."), panPri);
    grade->addWidget(lbTam, linha, 0, 1, 4);
    grade->addWidget(edTam, linha, 4);
    grade->addWidget(lbDigitos, linha++, 5);

    lbIdent = new QLabel(
        QStringLiteral("Dígitos iniciais que identificam um código de barras gerado pela balança:"), panPri);
    edIdent = new QLineEdit(panPri);
    edIdent->setObjectName(QStringLiteral("edIdent"));
    edIdent->setMaximumWidth(50);
    grade->addWidget(lbIdent, linha, 0, 1, 4);
    grade->addWidget(edIdent, linha++, 4);

    lbCod = new QLabel(QStringLiteral("Como identificar o CÓDIGO DO PRODUTO:"), panPri);
    grade->addWidget(lbCod, linha++, 0, 1, 6);
    auto *lbIniCod = new QLabel(QStringLiteral("Inicia no dígito "), panPri);
    edInicioCod = caixaNumero(panPri, "edInicioCod");
    auto *lbFimCod = new QLabel(QStringLiteral("e vai até o dígito "), panPri);
    edFimCod = caixaNumero(panPri, "edFimCod");
    grade->addWidget(lbIniCod, linha, 0);
    grade->addWidget(edInicioCod, linha, 1);
    grade->addWidget(lbFimCod, linha, 2);
    grade->addWidget(edFimCod, linha++, 3);

    auto *lbPergunta =
        new QLabel(QStringLiteral("O código de barras contém o PESO ou o VALOR do produto?"), panPri);
    grade->addWidget(lbPergunta, linha++, 0, 1, 6);
    lbPP = new QLabel(QStringLiteral("Como identificar o PESO ou VALOR do produto:"), panPri);
    grade->addWidget(lbPP, linha++, 0, 1, 6);
    auto *lbIniPP = new QLabel(QStringLiteral("Inicia no dígito "), panPri);
    edInicioPP = caixaNumero(panPri, "edInicioPP");
    auto *lbFimPP = new QLabel(QStringLiteral("e vai até o dígito "), panPri);
    edFimPP = caixaNumero(panPri, "edFimPP");
    grade->addWidget(lbIniPP, linha, 0);
    grade->addWidget(edInicioPP, linha, 1);
    grade->addWidget(lbFimPP, linha, 2);
    grade->addWidget(edFimPP, linha++, 3);
    auto *lbCom = new QLabel(QStringLiteral("com "), panPri);
    edPPDig = caixaNumero(panPri, "edPPDig");
    edValor = new QComboBox(panPri);
    edValor->setObjectName(QStringLiteral("edValor"));
    edValor->addItems({QStringLiteral("Peso"), QStringLiteral("Valor")});
    lbFracao = new QLabel(panPri);
    lbFracao->setObjectName(QStringLiteral("lbFracao"));
    auto *com = new QHBoxLayout;
    com->addWidget(lbCom);
    com->addWidget(edPPDig);
    com->addWidget(edValor);
    com->addWidget(lbFracao);
    com->addStretch();
    grade->addLayout(com, linha++, 0, 1, 6);
    layout->addLayout(grade);

    panPrecisao = new QWidget(panPri);
    panPrecisao->setObjectName(QStringLiteral("panPrecisao"));
    auto *lp = new QHBoxLayout(panPrecisao);
    lp->setContentsMargins(0, 0, 0, 0);
    btnPrecisao = new QPushButton(QStringLiteral("Configurar precisão do peso"), panPrecisao);
    btnPrecisao->setObjectName(QStringLiteral("btnPrecisao"));
    lp->addWidget(btnPrecisao);
    lp->addStretch();
    layout->addWidget(panPrecisao);

    cbTXITENS = new QCheckBox(
        QStringLiteral("Gerar arquivo de exportação TXITENS para integração externa com as balanças."),
        panPri);
    cbTXITENS->setObjectName(QStringLiteral("cbTXITENS"));
    layout->addWidget(cbTXITENS);

    // AtualizaEstado enables and disables exactly this list, so a control added to the page must
    // be added here too or it stays usable while the switch is off. CB is left out, otherwise it
    // could not be turned on again.
    FControles = {lbTam,    edTam,    lbDigitos,  lbIdent,  edIdent,     lbCod,      lbIniCod, edInicioCod,
                  lbFimCod, edFimCod, lbPergunta, lbPP,     lbIniPP,     edInicioPP, lbFimPP,  edFimPP,
                  lbCom,    edPPDig,  edValor,    lbFracao, btnPrecisao, cbTXITENS};

    // One dialog lives as long as the page and is reopened on each click. Its spin boxes hold the
    // chosen precision until Salvar copies it to the configuration.
    FPrecisao = new TFrmConfig_CodBar_Precisao(this);
    connect(btnPrecisao, &QPushButton::clicked, this, [this] { FPrecisao->runModal(); });
    // Connected only now that all the controls exist, because AtualizaEstado touches the list, the
    // fraction label and the precision panel.
    connect(CB, &QCheckBox::toggled, this, &TFrmConfigCodBarBal::AtualizaEstado);
    connect(edValor, &QComboBox::currentIndexChanged, this, &TFrmConfigCodBarBal::AtualizaEstado);
    AtualizaEstado();
}

TFrmConfigCodBarBal::~TFrmConfigCodBarBal() = default;

// Both ends count: digits 2 to 6 give 5. The -1 that numero answers for an empty box fails the
// tests above zero, so a half-filled pair has length 0 instead of a negative one.
int TFrmConfigCodBarBal::TamanhoEntre(int inicio, int fim) {
    return inicio > 0 && fim > 0 && fim >= inicio ? fim - inicio + 1 : 0;
}

void TFrmConfigCodBarBal::AtualizaEstado() {
    const bool ligado = CB->isChecked();
    for (QWidget *w : FControles)
        w->setEnabled(ligado);
    const bool valor = edValor->currentIndex() == 1;
    lbFracao->setText(valor ? QStringLiteral("dígitos de casas decimais")
                            : QStringLiteral("dígitos de fração"));
    // The panel is hidden, not just disabled, unless the switch is on and "Valor" is chosen. That
    // alters the space the page needs, so RefreshSize comes after it.
    panPrecisao->setVisible(ligado && valor);
    RefreshSize();
}

void TFrmConfigCodBarBal::Ler() {
    const TqzConfig &c = ConfigGlobal();
    CB->setChecked(c.CodBarBal);
    edTam->setText(QString::number(c.CodBarBalTam));
    edIdent->setText(c.CodBarBalIdent);
    edInicioCod->setText(QString::number(c.CodBarBalInicioCod));
    // The last digit is derived from start and length: start 2 with length 5 shows 6. A stored
    // start and length of 0 show -1, which TamanhoEntre turns back into 0, so Alterou sees no
    // change in the length.
    edFimCod->setText(QString::number(c.CodBarBalInicioCod + c.CodBarBalTamCod - 1));
    edInicioPP->setText(QString::number(c.CodBarBalPPInicio));
    edFimPP->setText(QString::number(c.CodBarBalPPInicio + c.CodBarBalPPTam - 1));
    edPPDig->setText(QString::number(c.CodBarBalPPDig));
    edValor->setCurrentIndex(c.CodBarBalValor ? 1 : 0);
    cbTXITENS->setChecked(c.TxItens);
    // Salvar and Alterou read the dialog's boxes even if the user never opens it, so it is loaded
    // together with the page.
    FPrecisao->Load();
    // The signals fire only when the switch or the choice really changes. This call covers a load
    // that leaves both as they were.
    AtualizaEstado();
}

// All checks come before the first write on the enabled path, so a refusal leaves the
// configuration as it was. Their order matters too, since later checks build on values already
// accepted.
void TFrmConfigCodBarBal::Salvar() {
    TqzConfig &c = ConfigGlobal();
    // Turning the reading off clears only the two flags. The stored layout stays and the boxes are
    // not checked, so incomplete positions do not stop the user from switching it off.
    if (!CB->isChecked()) {
        c.CodBarBal = false;
        c.TxItens = false;
        return;
    }
    const QString ident = edIdent->text().trimmed();
    if (ident.isEmpty()) recusa(edIdent, QStringLiteral("Erro, dígitos iniciais devem ser informados"));
    const int tam = numero(edTam);
    // Three is the least that can work: one leading digit, one digit of product code and one of
    // weight or value.
    if (tam < 3)
        recusa(edTam,
               QStringLiteral("É necessário informar o tamanho do código de barras gerado pela balança"));
    // The box accepts up to 999, but the length is stored in a byte, where 300 would become 44.
    // The positions checked below cannot pass this length, so they fit in a byte as well.
    if (tam > kMaxTamanho)
        recusa(edTam,
               QStringLiteral("O tamanho do código de barras gerado pela balança deve ser no máximo %1")
                   .arg(kMaxTamanho));
    const int iniCod = numero(edInicioCod);
    if (iniCod < 1)
        recusa(edInicioCod, QStringLiteral("É necessário informar onde inicia o código do produto"));
    // With the leading digits "20" the code can start at digit 3 at the earliest; a start of 2
    // would overlap them.
    if (ident.size() >= iniCod)
        recusa(
            edInicioCod,
            QStringLiteral("O código do produto deve iniciar depois dos dígitos iniciais que identificam o "
                           "código de barras da balança"));
    const int fimCod = numero(edFimCod);
    if (fimCod < iniCod)
        recusa(edFimCod,
               QStringLiteral("É necessário informar corretamente onde termina o código do produto"));
    if (fimCod > tam)
        recusa(edFimCod,
               QStringLiteral("O código do produto deve terminar dentro do tamanho do código de barras"));
    const int iniPP = numero(edInicioPP);
    // The weight or value must come after the code. Unused digits between the two are accepted, an
    // overlap is not.
    if (iniPP <= fimCod)
        recusa(edInicioPP, QStringLiteral("É necessário informar onde inicia o peso ou valor do produto"));
    const int fimPP = numero(edFimPP);
    if (fimPP < iniPP)
        recusa(edFimPP,
               QStringLiteral("É necessário informar corretamente onde termina o peso ou valor do produto"));
    if (fimPP > tam)
        recusa(
            edFimPP,
            QStringLiteral("O peso ou valor do produto deve terminar dentro do tamanho do código de barras"));
    // Nine digits reach at most 999999999, which fits in a signed 32-bit number, whose limit is
    // 2147483647; ten digits could exceed it.
    if (TamanhoEntre(iniPP, fimPP) > kMaxDigitosPeso)
        recusa(
            edFimPP,
            QStringLiteral("O peso ou valor do produto deve ter no máximo %1 dígitos").arg(kMaxDigitosPeso));

    c.TxItens = cbTXITENS->isChecked();
    c.CodBarBal = true;
    // For example, 13 digits starting with "2", code from 2 to 6 and weight from 7 to 12 are
    // stored as code start 2 with length 5 and weight start 7 with length 6.
    c.CodBarBalTam = std::uint8_t(tam);
    c.CodBarBalIdent = ident;
    c.CodBarBalInicioCod = std::uint8_t(iniCod);
    c.CodBarBalTamCod = std::uint8_t(TamanhoEntre(iniCod, fimCod));
    c.CodBarBalPPInicio = std::uint8_t(iniPP);
    c.CodBarBalPPTam = std::uint8_t(TamanhoEntre(iniPP, fimPP));
    c.CodBarBalValor = edValor->currentIndex() == 1;
    // An empty box counts as 0 decimal digits here, unlike the positions above, which must be
    // filled in.
    c.CodBarBalPPDig = std::uint8_t(std::max(0, numero(edPPDig)));
    c.CodBarMaxQtdDig = std::uint8_t(FPrecisao->edMaxQtdDig->value());
    c.CodBarArredondar = std::uint8_t(FPrecisao->edCodBarArredondar->value());
}

// Applies the same conversions as Salvar: trimmed leading digits, lengths in place of end
// positions, and an empty decimals box as 0. Change them together, or a page just saved with the
// switch on could still report a change.
bool TFrmConfigCodBarBal::Alterou() {
    const TqzConfig &c = ConfigGlobal();
    return CB->isChecked() != c.CodBarBal || numero(edTam) != c.CodBarBalTam ||
           edIdent->text().trimmed() != c.CodBarBalIdent || numero(edInicioCod) != c.CodBarBalInicioCod ||
           TamanhoEntre(numero(edInicioCod), numero(edFimCod)) != c.CodBarBalTamCod ||
           numero(edInicioPP) != c.CodBarBalPPInicio ||
           TamanhoEntre(numero(edInicioPP), numero(edFimPP)) != c.CodBarBalPPTam ||
           (edValor->currentIndex() == 1) != c.CodBarBalValor ||
           std::max(0, numero(edPPDig)) != c.CodBarBalPPDig ||
           FPrecisao->edMaxQtdDig->value() != c.CodBarMaxQtdDig ||
           FPrecisao->edCodBarArredondar->value() != c.CodBarArredondar ||
           cbTXITENS->isChecked() != c.TxItens;
}

void TFrmConfigCodBarBal::Renumera() {
    NumeraCheckBox(cbTXITENS, 0);
    NumeraLabel(lbIdent, 1);
    NumeraLabel(lbTam, 2);
    NumeraLabel(lbCod, 3);
    NumeraLabel(lbPP, 4);
}
