/*
 * Lets the user replace the opening balance of the open cash session. editarAtual reads the stored
 * balance of that session and passes it to editar, which runs the dialog modally. The save handler
 * parses the typed text into FSaldo and only then accepts, so editar reads FSaldo only after a
 * confirmed run. The write itself is left to TDados::EditaSaldoInicialCx, whose result becomes the
 * result of the whole call.
 */
#include "customers/qzaFrmEditarCaixa.h"

#include <optional>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "customers/SaldoCaixaTexto.h"
#include "objects/qzConfig.h"
#include "platform/core/Variant.h"
#include "platform/db/Query.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/ValorDigitado.h"
#include "shell/Dados.h"

TFrmEditarCaixa::TFrmEditarCaixa(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmEditarCaixa"));
    setWindowTitle(QStringLiteral("Editar saldo inicial do caixa"));
    auto *lay = new QGridLayout(this);
    edSaldoI = new QLineEdit(this);
    edSaldoI->setObjectName(QStringLiteral("edSaldoI"));
    edSaldoI->setReadOnly(true);
    edSaldoI->setAlignment(Qt::AlignRight);
    lbSaldoEdit = new QLabel(QStringLiteral("Alterar saldo inicial para"), this);
    edSaldoEdit = new QLineEdit(this);
    edSaldoEdit->setObjectName(QStringLiteral("edSaldoEdit"));
    edSaldoEdit->setAlignment(Qt::AlignRight);
    edSaldoEdit->setMinimumWidth(160);
    lbSaldoEdit->setBuddy(edSaldoEdit);
    lay->addWidget(new QLabel(QStringLiteral("Saldo Inicial informado na abertura do caixa atual"), this), 0,
                   0);
    lay->addWidget(edSaldoI, 0, 1);
    lay->addWidget(lbSaldoEdit, 1, 0);
    lay->addWidget(edSaldoEdit, 1, 1);
    btnSalvar = new QPushButton(QStringLiteral("Salvar - F2"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSalvar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    lay->addLayout(botoes, 2, 0, 1, 2);
    setConfirmButton(btnSalvar);
    connect(btnSalvar, &QPushButton::clicked, this, &TFrmEditarCaixa::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmEditarCaixa::btnSalvarClick() {
    const std::optional<qz::Currency> saldo = SaldoCaixaDigitado(edSaldoEdit->text());
    // Text that can't be read as an amount keeps the dialog open, with the text selected so that
    // typing replaces it.
    if (!saldo) {
        MsgInfo(MsgValorIlegivel(edSaldoEdit->text()));
        edSaldoEdit->setFocus();
        edSaldoEdit->selectAll();
        return;
    }
    // Answering no returns to the open dialog with the typed text kept and FSaldo untouched.
    if (!SimNao(QStringLiteral("Deseja realmente editar o saldo inicial do caixa?"))) return;
    FSaldo = *saldo;
    accept();
}

bool TFrmEditarCaixa::editar(qz::Currency aSaldo, std::int32_t) {
    TFrmEditarCaixa dlg;
    dlg.edSaldoI->setText(SaldoCaixaTexto(aSaldo));
    dlg.edSaldoEdit->setText(SaldoCaixaTexto(aSaldo));
    // With ManterSaldoCaixa on, the new balance and its label are disabled and the dialog only
    // shows the value; with it off, the field gets the focus with its text selected.
    const bool podeAlterar = !ConfigGlobal().ManterSaldoCaixa;
    dlg.edSaldoEdit->setEnabled(podeAlterar);
    dlg.lbSaldoEdit->setEnabled(podeAlterar);
    if (podeAlterar) {
        dlg.edSaldoEdit->setFocus();
        dlg.edSaldoEdit->selectAll();
    }
    if (!dlg.runModal()) return false;
    TDados *d = TDados::Dados();
    if (!d) return false;
    return d->EditaSaldoInicialCx(dlg.FSaldo);
}

bool TFrmEditarCaixa::editarAtual() {
    TDados *d = TDados::Dados();
    // Session ids start at 1 here: 0 or a negative CaixaAberto means that no session is open.
    if (!d || d->Estado.CaixaAberto < 1) {
        MsgInfo(QStringLiteral("Não há caixa aberto."));
        return false;
    }
    qz::db::Query q(d->Db(), QStringLiteral("SELECT SaldoAnt FROM Caixa WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), std::int64_t(d->Estado.CaixaAberto));
    q.open();
    // A session id without a row still opens the dialog, with a default-constructed amount.
    const qz::Currency saldo = q.isEmpty() ? qz::Currency() : q.field(0).asCurrency();
    // Closed before editar, so the query isn't held open while the modal dialog waits for the
    // user.
    q.close();
    return editar(saldo, d->Estado.CaixaAberto);
}
