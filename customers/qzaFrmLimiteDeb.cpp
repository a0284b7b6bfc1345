/*
 * Shows the store-wide default debt limit and saves it when it really changed. The constructor
 * loads the value from the shared configuration object; the save click compares it with the box,
 * updates that object and sends it to be stored. Confirming an unchanged value just closes the
 * dialog, and Mostrar then returns false.
 */
#include "customers/qzaFrmLimiteDeb.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "customers/ApoioClientes.h"
#include "objects/FormatSettings.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzUsuario.h"
#include "platform/core/Currency.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "platform/widgets/SpinBoxMoney.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

TFrmLimiteDeb::TFrmLimiteDeb(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmLimiteDeb"));
    setWindowTitle(QStringLiteral("Limite geral de débitos"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Limite de débitos padrão"), this));
    edLimite = new qz::widgets::DecimalSpinBox(qz::programFormat().decimalSeparator, this);
    edLimite->setObjectName(QStringLiteral("edLimite"));
    // Decimals and range are set before the value, so that the value is taken at the right
    // precision and within bounds.
    edLimite->setDecimals(qz::programFormat().currencyDecimals);
    edLimite->setRange(0, 1e12);
    // The stored setting is a float; the box reads it at the store's decimals.
    edLimite->setValue(ConfigGlobal().LimitePadraoDebito);
    lay->addWidget(edLimite);
    auto *nota =
        new QLabel(QStringLiteral("Este valor é o limite de débitos de todos os clientes que não possuem "
                                  "um limite próprio. O valor 0 (zero) não permite débitos."),
                   this);
    nota->setWordWrap(true);
    lay->addWidget(nota);
    auto [salvar, cancelar] = addConfirmRow(lay, QStringLiteral("&Salvar"), QStringLiteral("btnSalvar"));
    btnSalvar = salvar;
    btnCancelar = cancelar;
    btnSalvar->setEnabled(AdminCliente());
    connect(btnSalvar, &QPushButton::clicked, this, [this] { protegido([this] { btnSalvarClick(); }); });
}

void TFrmLimiteDeb::btnSalvarClick() {
    TDados *d = TDados::Dados();
    // The right is tested again on the click; without it the method returns before accept() and
    // the dialog stays open.
    if (!d || !AdminCliente()) return;
    TqzConfig &cfg = ConfigGlobal();
    const qz::Currency novo = qz::widgets::spinBoxMoney(edLimite);
    const double antes = cfg.LimitePadraoDebito;
    // The stored float is rounded as the box shows it, so an untouched box is no change: with two
    // decimals, a stored 99.999 equals the shown 100.00 and nothing is sent.
    if (novo != qz::Currency::fromDouble(antes).rounded(qz::programFormat().currencyDecimals)) {
        // Both calls come before the assignment, so nothing they do to cfg can replace the limit
        // just typed.
        d->CM().ProcessaMensagens();
        cfg.AtualizaCache();
        cfg.LimitePadraoDebito = novo.toDouble();
        try {
            d->CM().SalvaAlteracoesObj(cfg, false);
        } catch (...) {
            // cfg is shared by the program, so a failed save must put the old limit back or others
            // would go on with an unsaved one. Rethrowing skips FSalvou and accept() and leaves
            // the report to protegido.
            cfg.LimitePadraoDebito = antes;
            throw;
        }
        FSalvou = true;
    }
    accept();
}

bool TFrmLimiteDeb::Mostrar(QWidget *parent) {
    TFrmLimiteDeb f(parent);
    f.runModal();
    return f.FSalvou;
}
