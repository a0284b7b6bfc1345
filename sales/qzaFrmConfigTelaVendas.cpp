/*
 * Builds the options page for item entry and moves its state between the widgets and the local
 * settings. Ler fills the widgets from the settings, Alterou compares the two without writing, and
 * Salvar writes the widgets back. The entry order goes through the OrdemEntrada functions, while
 * the three check boxes are stored directly under OrdemEntrada keys as "1" or "0".
 */
#include "sales/qzaFrmConfigTelaVendas.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "objects/qzLocalIni.h"
#include "sales/OrdemEntrada.h"

namespace {

// Only the exact text "1" counts as on; "0", an empty value or other text reads as off. Ler and
// Alterou share this reading, so an unchecked box equals a stored value other than "1" and is not
// reported as a change.
bool chaveLigada(const QString &chave) {
    return IniLocal().value(chave) == QLatin1String("1");
}
QString textoChave(bool ligada) {
    return ligada ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TFrmConfigTelaVendas::TFrmConfigTelaVendas(QWidget *AOwner) : TFrmBaseOpcaoImgTxt(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigTelaVendas"));
    setWindowTitle(QStringLiteral("Opções"));
    auto *layout = new QVBoxLayout(panConteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    rbProduto = new QRadioButton(QStringLiteral("Começar pelo Produto"), panConteudo);
    rbProduto->setObjectName(QStringLiteral("rbProduto"));
    rbQuantidade = new QRadioButton(QStringLiteral("Começar pela Quantidade"), panConteudo);
    rbQuantidade->setObjectName(QStringLiteral("rbQuantidade"));
    cbNaoPassarQtd =
        new QCheckBox(QStringLiteral("Não passar pela quantidade automaticamente."), panConteudo);
    cbNaoPassarQtd->setObjectName(QStringLiteral("cbNaoPassarQtd"));
    cbDesligaBuscaAuto = new QCheckBox(QStringLiteral("Desativar busca automática de produtos"), panConteudo);
    cbDesligaBuscaAuto->setObjectName(QStringLiteral("cbDesligaBuscaAuto"));
    cbMostrarCodigo =
        new QCheckBox(QStringLiteral("Mostrar código do produto na lista de itens"), panConteudo);
    cbMostrarCodigo->setObjectName(QStringLiteral("cbMostrarCodigo"));
    // Both radio buttons have panConteudo as parent, so Qt keeps them exclusive: checking one
    // unchecks the other.
    rbProduto->setChecked(true);
    layout->addWidget(rbProduto);
    layout->addWidget(cbNaoPassarQtd);
    layout->addWidget(rbQuantidade);
    layout->addWidget(cbDesligaBuscaAuto);
    layout->addWidget(cbMostrarCodigo);
    // clicked comes from the user's action and not from setChecked, which is why Ler has to call
    // AtualizaVisibilidade itself.
    connect(rbProduto, &QRadioButton::clicked, this, &TFrmConfigTelaVendas::AtualizaVisibilidade);
    connect(rbQuantidade, &QRadioButton::clicked, this, &TFrmConfigTelaVendas::AtualizaVisibilidade);
}

void TFrmConfigTelaVendas::AtualizaVisibilidade() {
    cbNaoPassarQtd->setVisible(rbProduto->isChecked());
}

void TFrmConfigTelaVendas::Ler() {
    (OrdemEntrada::ComecarPorQtd() ? rbQuantidade : rbProduto)->setChecked(true);
    cbNaoPassarQtd->setChecked(chaveLigada(OrdemEntrada::ChaveNaoPassarQtd));
    cbDesligaBuscaAuto->setChecked(chaveLigada(OrdemEntrada::ChaveDesligaBuscaAuto));
    cbMostrarCodigo->setChecked(chaveLigada(OrdemEntrada::ChaveMostrarCodigo));
    AtualizaVisibilidade();
}

void TFrmConfigTelaVendas::Salvar() {
    // A hidden check is still written: it holds again once product-first is chosen.
    OrdemEntrada::SetComecarPorQtd(rbQuantidade->isChecked());
    IniLocal().setValue(OrdemEntrada::ChaveNaoPassarQtd, textoChave(cbNaoPassarQtd->isChecked()));
    IniLocal().setValue(OrdemEntrada::ChaveDesligaBuscaAuto, textoChave(cbDesligaBuscaAuto->isChecked()));
    IniLocal().setValue(OrdemEntrada::ChaveMostrarCodigo, textoChave(cbMostrarCodigo->isChecked()));
    SalvaIniLocal();
}

bool TFrmConfigTelaVendas::Alterou() {
    return rbQuantidade->isChecked() != OrdemEntrada::ComecarPorQtd() ||
           cbNaoPassarQtd->isChecked() != chaveLigada(OrdemEntrada::ChaveNaoPassarQtd) ||
           cbDesligaBuscaAuto->isChecked() != chaveLigada(OrdemEntrada::ChaveDesligaBuscaAuto) ||
           cbMostrarCodigo->isChecked() != chaveLigada(OrdemEntrada::ChaveMostrarCodigo);
}

// The numbers run from 0 to 3, in line with the 4 of NumItens. cbNaoPassarQtd, which can be
// hidden, takes no number.
void TFrmConfigTelaVendas::Renumera() {
    NumeraRadio(rbProduto, 0);
    NumeraRadio(rbQuantidade, 1);
    NumeraCheckBox(cbDesligaBuscaAuto, 2);
    NumeraCheckBox(cbMostrarCodigo, 3);
}
