/*
 * Edits the amount and remark of one cash deposit or withdrawal and hands them back only after a
 * confirmed save. Editar fills the dialog from the entry; typing raises FDigitou, and leaving the
 * field or saving parses the text into FValor and shows it again formatted. Saving then checks in
 * order that the text is readable, that the drawer covers a withdrawal and that the amount is not
 * zero. Any failure leaves the dialog open with a message.
 */
#include "customers/qzaFrmLancExtra.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/qzDMCaixa.h"
#include "objects/CatalogoDireitos.h"
#include "objects/FormatSettings.h"
#include "objects/TipoTran.h"
#include "objects/qzErros.h"
#include "objects/qzLancExtra.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/ValorDigitado.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

namespace {

const qz::Currency kValorMinimo = qz::Currency::fromRaw(10); // 0.001

// The currency symbol, then the amount with the currency decimals and no thousands separators.
QString textoValor(qz::Currency v) {
    const qz::FormatSettings f = qz::programFormat();
    QString s = v.toString(f.currencyDecimals);
    // The separator is replaced in the number alone, before the symbol goes in front, so a point
    // inside the symbol survives. With "R$", a comma and two decimals, 1234.56 becomes
    // "R$1234,56".
    return f.currencySymbol + s.replace(u'.', f.decimalSeparator);
}

// A symbol may hold a point ("S/."), which is no separator of the amount.
QString semSimbolo(QString texto) {
    const QString simbolo = qz::programFormat().currencySymbol;
    if (!simbolo.isEmpty()) texto.remove(simbolo);
    return texto;
}

} // namespace

TFrmLancExtra::TFrmLancExtra(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmLancExtra"));
    auto *raiz = new QVBoxLayout(this);
    auto *lay = new QGridLayout;
    raiz->addLayout(lay);
    lbValor = new QLabel(QStringLiteral("Valor"), this);
    edValor = new QLineEdit(this);
    edValor->setObjectName(QStringLiteral("edValor"));
    edValor->setAlignment(Qt::AlignRight);
    edValor->setMinimumWidth(160);
    lbValor->setBuddy(edValor);
    lbObs = new QLabel(QStringLiteral("Observações"), this);
    edObs = new QLineEdit(this);
    edObs->setObjectName(QStringLiteral("edObs"));
    edObs->setMinimumWidth(320);
    lbObs->setBuddy(edObs);
    lay->addWidget(lbValor, 0, 0);
    lay->addWidget(edValor, 0, 1);
    lay->addWidget(lbObs, 1, 0);
    lay->addWidget(edObs, 1, 1);
    const auto [salvar, cancelar] =
        addConfirmRow(raiz, QStringLiteral("&Salvar"), QStringLiteral("btnSalvar"));
    btnSalvar = salvar;
    btnCancelar = cancelar;
    connect(btnSalvar, &QPushButton::clicked, this, &TFrmLancExtra::btnSalvarClick);
    // textEdited fires for the user's typing but not for setText, so setValor does not mark its
    // own text as typed.
    connect(edValor, &QLineEdit::textEdited, this, [this] { FDigitou = true; });
    // Leaving the field shows the amount as it will be saved; an unreadable text is refused on saving.
    connect(edValor, &QLineEdit::editingFinished, this, [this] {
        // Passing through the field without typing must not read the shown text back, as it may
        // carry fewer decimals than FValor.
        if (!FDigitou) return;
        if (const auto v = LeValorDigitadoEstrito(semSimbolo(edValor->text()))) setValor(*v);
    });
}

// Sets the amount and its text together and clears FDigitou, which means that FValor is the
// authority until the user types again.
void TFrmLancExtra::setValor(qz::Currency aValor) {
    FValor = aValor;
    FDigitou = false;
    edValor->setText(textoValor(aValor));
}

bool TFrmLancExtra::leValor() {
    if (!FDigitou) return true;
    // Only digits and separators count, so a minus sign is dropped.
    const std::optional<qz::Currency> v = LeValorDigitadoEstrito(semSimbolo(edValor->text()));
    if (!v) {
        MsgInfo(MsgValorIlegivel(edValor->text()));
        edValor->setFocus();
        return false;
    }
    setValor(*v);
    return true;
}

// Refusals in salva are thrown as exceptions and shown here, so none leaves the click handler;
// accept() is the last step of salva, so the dialog stays open after one.
void TFrmLancExtra::btnSalvarClick() {
    try {
        salva();
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("TFrmLancExtra.Salvar"), e);
    }
}

void TFrmLancExtra::salva() {
    if (!leValor()) return;
    if (FChecaSaldo) {
        TDados *d = TDados::Dados();
        if (!d) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto"));
        // The cash of the drawer, not the session's final balance: card and other kinds cannot be withdrawn.
        const qz::Currency saldo = d->DmCaixa().getDinheiroCaixa(d->Estado.CaixaAberto, nullptr);
        // What the entry took out when opened is added back, since the drawer balance already
        // lacks it. With 100 in the drawer and an entry opened at 30, a new amount of 130 passes
        // and 131 is refused.
        if (saldo + FValorInicial < FValor)
            throw EVeltrin(
                QStringLiteral("O valor a ser retirado do caixa é maior que o saldo atual do caixa aberto."));
    }
    // An entry may be loaded with a negative total, which stays in FValor if nothing is typed, so
    // the size is tested without the sign: -5 passes, 0 is refused.
    const qz::Currency absoluto = FValor < qz::Currency() ? qz::Currency() - FValor : FValor;
    if (absoluto < kValorMinimo) throw EVeltrin(QStringLiteral("É necessário informar o valor"));
    accept();
}

bool TFrmLancExtra::Editar(bool aNovo, bool aPodeSalvar, TqzLancExtra &aLE) {
    TFrmLancExtra dlg;
    // Every type other than ttSuprimento is handled as a withdrawal, here and in the branch below.
    const int direito = aLE.Tipo == ttSuprimento ? drSuprimento : drSangria;
    TDados *d = TDados::Dados();
    // Without an open store this is false, so a stored entry cannot be saved, while a new one
    // depends on aPodeSalvar alone.
    const bool temDireitos = d && d->TemDireitoAtual(direito) && d->TemDireitoAtual(drAlterarTransacoes);
    dlg.btnSalvar->setEnabled(aPodeSalvar && (aNovo || temDireitos));
    dlg.setValor(aLE.Total);
    dlg.edObs->setText(aLE.Obs);
    if (aLE.Tipo == ttSuprimento) {
        dlg.setWindowTitle(QStringLiteral("Adicionar dinheiro ao caixa (Suprimento)"));
    } else {
        dlg.setWindowTitle(QStringLiteral("Retirar dinheiro do caixa (Sangria)"));
        dlg.FChecaSaldo = true;
        dlg.FValorInicial = aLE.Total;
    }
    dlg.edValor->setFocus();
    dlg.edValor->selectAll();
    // Leaving without confirming returns before aLE is written, so the caller's entry keeps its
    // values.
    if (!dlg.runModal()) return false;
    aLE.Total = dlg.FValor;
    aLE.Obs = dlg.edObs->text();
    return true;
}
