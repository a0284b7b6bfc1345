/*
 * Takes a payment on a customer's account balance, or sets that balance to a typed value, and
 * sends the result as one account entry. Editar loads a dialog with the customer, the balance and
 * the two mode flags and runs it. Salvar then reads the amount, makes its checks and goes to Pagar
 * or Ajustar, which build a TqzSalvaCC from PreencheComum plus their own fields. Envia sends that
 * entry before it stores the receipt choice and prints. A debt is a negative balance throughout,
 * so adding a payment moves it towards zero.
 */
#include "payments/qzaFrmDebitoPgto2.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/CatalogoDireitos.h"
#include "objects/FormatSettings.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzCompCliente.h"
#include "objects/qzDebCredValidator.h"
#include "objects/qzSalvaCC.h"
#include "payments/ValorComSinal.h"
#include "platform/core/Variant.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaConfigRecibo.h"
#include "sales/ValorDigitado.h"
#include "sales/qzaFrmPagEspecie.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"

using qz::Currency;

namespace {

// Amounts inside the entry's note: the store's decimals and a point, whatever the screen shows.
QString numeroNota(Currency v) {
    return v.toString(qz::programFormat().currencyDecimals);
}

QString simbolo() {
    return qz::programFormat().currencySymbol;
}

bool pagamentoCCPadrao(TqzSalvaCC &aCC, Currency aProdutos, Currency aTroco, Currency &aDesconto) {
    TqzDebCredValidator validador;
    // An account payment leaves no debt behind.
    validador.SetNewCli(std::int32_t(aCC.Cliente), qz::Variant(Currency()), Currency(), Currency());
    // Arguments EditarCC asks for that have no use here: whatever it leaves in them is dropped,
    // and the caller gets back just aDesconto and the split inside aCC.
    double descPerc = 0;
    bool descPorPerc = false, imprimir = false, vq = false, pagDebito = true;
    aDesconto = Currency();
    aCC.PagEsp().SetObs(QString());
    return TFrmPagEspecie::EditarCC(QString(), true, aCC.PagEsp(), &validador, aProdutos, aTroco, Currency(),
                                    true, aDesconto, descPerc, descPorPerc, imprimir, {}, vq, pagDebito, true,
                                    false, true, false);
}

} // namespace

// The function lives in a static made on the first call and is returned by reference, so assigning
// to it changes the dialog for later payments in the whole program.
TfrmDebitoPgto2::TPagamentoCC &TfrmDebitoPgto2::Pagamento() {
    static TPagamentoCC f = &pagamentoCCPadrao;
    return f;
}

TfrmDebitoPgto2::TfrmDebitoPgto2(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmDebitoPgto2"));
    setWindowTitle(QStringLiteral("Conta Cliente"));
    auto *lay = new QVBoxLayout(this);
    auto *grade = new QGridLayout;
    lbSaldoAtual = new QLabel(QStringLiteral("Saldo Atual:"), this);
    edSaldoAtual = new QLineEdit(this);
    edSaldoAtual->setObjectName(QStringLiteral("edSaldoAtual"));
    lbValor = new QLabel(QStringLiteral("Valor a Pagar:"), this);
    edValor = new QLineEdit(this);
    edValor->setObjectName(QStringLiteral("edValor"));
    edSaldoRestante = new QLineEdit(this);
    edSaldoRestante->setObjectName(QStringLiteral("edSaldoRestante"));
    for (QLineEdit *e : {edSaldoAtual, edValor, edSaldoRestante}) {
        e->setAlignment(Qt::AlignRight);
        e->setMinimumWidth(160);
    }
    for (QLineEdit *e : {edSaldoAtual, edSaldoRestante}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    btnPagarTotal = new QPushButton(QStringLiteral("Pagar Valor Total"), this);
    btnPagarTotal->setObjectName(QStringLiteral("btnPagarTotal"));
    btnPagarTotal->setFlat(true);
    btnPagarTotal->setAutoDefault(false);
    grade->addWidget(lbSaldoAtual, 0, 0);
    grade->addWidget(edSaldoAtual, 0, 1);
    grade->addWidget(lbValor, 1, 0);
    grade->addWidget(edValor, 1, 1);
    grade->addWidget(btnPagarTotal, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Saldo Restante:"), this), 2, 0);
    grade->addWidget(edSaldoRestante, 2, 1);
    lay->addLayout(grade);
    lbAviso =
        new QLabel(QStringLiteral("O valor atual da Conta do Cliente será atualizado, ou seja, o novo valor "
                                  "da Conta do Cliente será o valor informado no campo Valor a Pagar."),
                   this);
    lbAviso->setWordWrap(true);
    lbAviso->setVisible(false);
    lay->addWidget(lbAviso);
    lay->addWidget(new QLabel(QStringLiteral("Observação"), this));
    edObs = new QPlainTextEdit(this);
    edObs->setObjectName(QStringLiteral("edObs"));
    edObs->setFixedHeight(60);
    lay->addWidget(edObs);
    cbRecibo = new QCheckBox(QStringLiteral("Emitir Recibo de Pagamento"), this);
    cbRecibo->setObjectName(QStringLiteral("cbRecibo"));
    lay->addWidget(cbRecibo);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnSalvar = new QPushButton(QStringLiteral("&Salvar - F2"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton *b : {btnSalvar, btnCancelar})
        b->setAutoDefault(false);
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    lay->addLayout(botoes);
    setConfirmButton(btnSalvar);
    // Enter moves on, as in the other amount boxes; F2 saves.
    setSwallowEnter(true);
    // textEdited reports typing but not setText, so code that fills edValor itself must call
    // ValorAlterado, as the button below does.
    connect(edValor, &QLineEdit::textEdited, this, [this] { ValorAlterado(); });
    connect(edValor, &QLineEdit::returnPressed, this, [this] { cbRecibo->setFocus(); });
    connect(btnPagarTotal, &QPushButton::clicked, this, [this] {
        // The debt is negative and its payment positive: a balance of -50 puts 50 in the field.
        // The currency symbol is dropped so that a bare number is left, as a user would type it.
        edValor->setText(MoedaStr(-FSaldoAtual).remove(simbolo()).trimmed());
        ValorAlterado();
    });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// aSaldoAtual must carry its sign. Paying 80 on -50 leaves 30, which is the excess; paying 20
// leaves -30 and gives zero. Without a debt nothing counts as excess, however large the payment.
Currency TfrmDebitoPgto2::Excedente(bool aDebito, Currency aSaldoAtual, Currency aValor) {
    const Currency resto = aValor + aSaldoAtual;
    return aDebito && resto > Currency() ? resto : Currency();
}

void TfrmDebitoPgto2::ValorAlterado() {
    // Unreadable text counts as zero in this preview; Salvar is where it is refused.
    const Currency v = LeValorComSinal(edValor->text()).value_or(Currency());
    // In an adjustment the typed value is itself the new balance; in a payment it is added, so 20
    // on -50 shows -30.
    edSaldoRestante->setText(MoedaStr(FAjustar ? v : v + FSaldoAtual));
    btnPagarTotal->setVisible(!FAjustar && FDebito);
}

// Runs first, on a fresh TqzSalvaCC; Pagar or Ajustar then sets the amounts and the note. With no
// open cash session the entry carries cash number 0.
void TfrmDebitoPgto2::PreencheComum(TqzSalvaCC &aCC) const {
    TDados *d = TDados::Dados();
    aCC.PagDeb = FDebito;
    aCC.SaldoAntCC = FSaldoAtual;
    aCC.Func = d ? d->UsuarioAtual() : QString();
    aCC.Cliente = FCli;
    aCC.NomeCli = FNomeCli;
    aCC.Caixa = d && d->Estado.CaixaAberto > 0 ? std::uint32_t(d->Estado.CaixaAberto) : 0;
    aCC.CreateGuid();
}

void TfrmDebitoPgto2::PreencheAjuste(TqzSalvaCC &aCC, Currency aSaldoAtual, Currency aNovo,
                                     const QString &aObs) {
    aCC.AjustarValor = true;
    aCC.Troco = Currency();
    aCC.Desconto = Currency();
    aCC.Creditar = false;
    aCC.TipoAjuste = aNovo >= aSaldoAtual ? 2 : 3;
    // The direction is held by TipoAjuste, so the value has no sign: from -50 to 20 is type 2 with
    // 70, from 20 to 5 is type 3 with 15.
    aCC.Valor = (aNovo - aSaldoAtual).abs();
    QStringList partes;
    // An empty note starts no blank.
    if (!aObs.trimmed().isEmpty()) partes << aObs;
    partes << QStringList{
        QStringLiteral("Foi realizada uma correção dos valores na Conta do Cliente, novo valor é de:"),
        simbolo(),
        numeroNota(aNovo),
        QStringLiteral("Esse ajuste resultou em uma transação no valor de:"),
        simbolo(),
        numeroNota(aCC.Valor),
        QStringLiteral(", assim corrigindo o valor da Conta do Clinte para o valor informado.")};
    aCC.Obs = partes.join(u' ');
}

// The checks go from the typed text to the user's right, the cash session and the amount, and the
// first to fail returns with the dialog still open. The question about overwriting the balance
// comes last, so it is asked just for an adjustment that can go ahead.
void TfrmDebitoPgto2::Salvar() {
    TDados *d = TDados::Dados();
    if (!d) return;
    const std::optional<Currency> valor = LeValorComSinal(edValor->text());
    if (!valor) {
        MsgInfo(MsgValorIlegivel(edValor->text()), true);
        edValor->setFocus();
        return;
    }
    if (!d->TemDireitoAtual(FAjustar ? drCorrigirCredito : drReceberDebitos)) {
        MsgInfo(QStringLiteral("Você não possui direito de executar essa operação"), true);
        return;
    }
    // Account entries belong to a cash session.
    if (d->CaixaFechado()) return;
    // A correction may set the balance to zero or below, so this limit holds for payments alone.
    if (!FAjustar && *valor <= Currency()) {
        MsgInfo(QStringLiteral("Informe o valor a ser pago"), true);
        edValor->setFocus();
        edValor->selectAll();
        return;
    }
    if (FAjustar && !SimNao(QStringLiteral("Deseja realmente atualizar o valor da Conta do Cliente?")))
        return;
    // A false result or an exception leaves the dialog open with the typed values, so the user can
    // try again or cancel.
    try {
        if (FAjustar ? Ajustar(*valor) : Pagar(*valor)) accept();
    } catch (const std::exception &e) {
        MsgInfo(QString::fromUtf8(e.what()), true);
    }
}

bool TfrmDebitoPgto2::Pagar(Currency aValor) {
    TqzSalvaCC cc;
    PreencheComum(cc);
    cc.AjustarValor = false;
    // Beyond a debt the payment is change, handed back or kept as credit.
    const Currency excedente = Excedente(FDebito, FSaldoAtual, aValor);
    cc.Troco = excedente;
    Currency desconto;
    // 80 paid on -50 goes in as 50 to settle and 30 beyond it. Cancelling there sends nothing and
    // returns to this dialog.
    if (!Pagamento()(cc, aValor - excedente, excedente, desconto)) return false;
    cc.Desconto = desconto;
    cc.Creditar = cc.PagEsp().Creditar();
    cc.Obs = edObs->toPlainText();
    if (desconto > Currency())
        cc.Obs += QStringLiteral("Aplicado um desconto de:") + u' ' + simbolo() + u' ' +
                  numeroNota(desconto) + u' ' + QStringLiteral("ao pagamento.");
    // Kept as credit, the change beyond the debt adds to the account; the part that pays the debt is
    // counted once.
    cc.Valor = aValor - desconto;
    // With 80 on -50, no discount and 30 kept as credit this is 80 + 30 - 30 = 80; with 20 kept it
    // is 70.
    if (cc.Creditar) cc.Valor += cc.PagEsp().Credito() - excedente;
    Envia(cc);
    return true;
}

bool TfrmDebitoPgto2::Ajustar(Currency aValor) {
    TqzSalvaCC cc;
    PreencheComum(cc);
    PreencheAjuste(cc, FSaldoAtual, aValor, edObs->toPlainText());
    // Typing the present balance gives a difference of zero: no entry goes out, and true still
    // closes the dialog.
    if (cc.Valor.isZero()) return true;
    Envia(cc);
    return true;
}

void TfrmDebitoPgto2::Envia(TqzSalvaCC &aCC) {
    // Sending comes first: if it throws, the receipt choice is not stored and nothing is printed,
    // and Salvar shows the message.
    TDados::Dados()->CM().SalvaCC(aCC);
    TqzConfigRecibo &r = gRecibo();
    // The tick is remembered as the starting state of the box the next time Editar opens the
    // dialog.
    r.SetImpAuto(TipoDocRecibo::PgDebito, cbRecibo->isChecked());
    r.Save();
    if (cbRecibo->isChecked()) Dialogo(DialogosDados().TdmComp_Imprime, "TdmComp.Imprime")(aCC.UID(), false);
}

bool TfrmDebitoPgto2::Editar(bool aDebito, std::uint32_t aCli, bool aAjustarValor, Currency aSaldoAtual,
                             const QString &aNomeCli, std::uint32_t aTran) {
    TfrmDebitoPgto2 dlg;
    dlg.FSaldoAtual = aSaldoAtual;
    dlg.FCli = aCli;
    dlg.FNomeCli = aNomeCli;
    dlg.FDebito = aDebito;
    dlg.FAjustar = aAjustarValor;
    dlg.FTran = aTran;
    dlg.edSaldoAtual->setText(MoedaStr(aSaldoAtual));
    if (aDebito) dlg.edSaldoAtual->setStyleSheet(QStringLiteral("color: red;"));
    dlg.lbValor->setText(aAjustarValor ? QStringLiteral("Atualizar para:")
                                       : QStringLiteral("Valor a Pagar:"));
    dlg.lbAviso->setVisible(aAjustarValor);
    dlg.btnPagarTotal->setVisible(!aAjustarValor);
    dlg.cbRecibo->setChecked(gRecibo().ImpAuto(TipoDocRecibo::PgDebito));
    dlg.edValor->setText(QStringLiteral("0"));
    // setText does not trigger ValorAlterado, so the remaining balance that belongs to the
    // starting 0 is worked out here: 0 for an adjustment, the unchanged balance for a payment.
    dlg.edSaldoRestante->setText(MoedaStr(aAjustarValor ? Currency() : aSaldoAtual));
    dlg.edValor->setFocus();
    dlg.edValor->selectAll();
    return dlg.runModal();
}
