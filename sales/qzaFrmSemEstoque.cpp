/*
 * Decides whether an item may go on when its quantity may exceed the stock, and asks the user only
 * as the last step. QuantOk passes the item through three early exits (type, quantity, store
 * setting) and only then calls PodeVender, which builds a modal dialog for that one question and
 * reduces it to yes or no. Nothing is kept between calls: the dialog lives on the stack and the
 * answer goes back through the result and aPerm.
 */
#include "sales/qzaFrmSemEstoque.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzMovEst.h"
#include "objects/qzTipoTran.h"
#include "sales/DireitosVenda.h"

namespace {

// The store's list when it knows the type, else the built-in facts of the code.
bool saidaDeEstoque(std::uint8_t aTipo) {
    if (const TqzTipoTran *t = gListaTipoTran().GetPorTipo(aTipo)) return t->Estoque && !t->Entrada;
    const TInfoTipoTran &info = InfoTipoTran(aTipo);
    return info.Estoque && !info.Entrada;
}

} // namespace

TFrmSemEstoque::TFrmSemEstoque(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmSemEstoque"));
    setWindowTitle(QStringLiteral("Atenção"));
    auto *lay = new QVBoxLayout(this);
    lbAviso = new QLabel(QStringLiteral("Não há estoque suficiente"), this);
    lbAviso->setObjectName(QStringLiteral("lbAviso"));
    QFont f = lbAviso->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    lbAviso->setFont(f);
    lbProduto = new QLabel(this);
    lbProduto->setObjectName(QStringLiteral("lbProduto"));
    lbEstoque = new QLabel(this);
    lbEstoque->setObjectName(QStringLiteral("lbEstoque"));
    cbPermitir = new QCheckBox(QStringLiteral("Permitir transação"), this);
    cbPermitir->setObjectName(QStringLiteral("cbPermitir"));
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto *estoque = new QHBoxLayout;
    estoque->addWidget(new QLabel(QStringLiteral("Estoque atual:"), this));
    estoque->addWidget(lbEstoque, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cbPermitir);
    botoes->addStretch();
    botoes->addWidget(btnOk);
    lay->addWidget(lbAviso);
    lay->addWidget(lbProduto);
    lay->addLayout(estoque);
    lay->addLayout(botoes);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFrmSemEstoque::QuantOk(const TqzMovEst &aME, bool &aPerm, std::uint32_t aProduto, double aQuant,
                             double aEstoque, const QString &aDescr) {
    // Cleared first so that each early return leaves it false. True with aPerm false means no
    // permission was asked; true with aPerm true means the user let the item pass without stock.
    aPerm = false;
    if (!saidaDeEstoque(std::uint8_t(aME.Tipo()))) return true;
    if (aME.QuantOk(aProduto, aEstoque, aQuant)) return true;
    // With the setting off a shortage passes silently and aPerm stays false, so the caller cannot
    // tell it from sufficient stock.
    if (!ConfigGlobal().NaoVenderAlemEstoque) return true;
    aPerm = PodeVender(aDescr, aEstoque);
    return aPerm;
}

bool TFrmSemEstoque::PodeVender(const QString &aProduto, double aEst) {
    TFrmSemEstoque dlg;
    QApplication::beep();
    dlg.lbProduto->setText(aProduto);
    dlg.lbEstoque->setText(NumeroAtivo(aEst));
    // Without the right the box stays disabled and unticked, so the dialog only informs and the
    // result can only be false.
    dlg.cbPermitir->setEnabled(TemDireitoVenda(drAutorizarSemEstoque));
    // "Ok" alone is not consent: with the box unticked the item is still refused.
    return dlg.runModal() && dlg.cbPermitir->isChecked();
}
