/*
 * Shows one payable in a modal dialog and sends its payment to the server. The static entry point
 * loads the row, fills the fields and runs the dialog; nothing is sent until the confirm button's
 * handler has passed its checks. That handler compares the amount with the bill, looks at the cash
 * session if the payment is to come out of it, builds the request and closes the dialog. A check
 * that refuses, or an exception on the way, leaves the dialog open with what the user typed.
 */
#include "payments/frmPagamentoCP.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/qzDMCaixa.h"
#include "objects/FormatSettings.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzCompCliente.h"
#include "objects/qzLancExtra.h"
#include "objects/qzPagamentoCP.h"
#include "payments/DadosAbertos.h"
#include "payments/frmAvisoBoleto.h"
#include "platform/db/Query.h"
#include "platform/report/BarcodeImage.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/CampoValor.h"
#include "shell/DialogosDados.h"

using qz::Currency;
using qz::DateTime;

namespace {

// Click focus keeps these fields out of the Tab order while their text can still be selected with
// the mouse.
QLineEdit *somenteLeitura(QWidget *pai, const char *nome) {
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

} // namespace

TfrmPagamentoCP::TfrmPagamentoCP(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmPagamentoCP"));
    setWindowTitle(QStringLiteral("Pagamento"));
    auto *lay = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    lay->addLayout(g);
    // Current grid row: the last widget placed on a row advances it with l++, so a widget added to
    // an existing row has to come before that increment.
    int l = 0;
    edFavorecido = somenteLeitura(this, "edFavorecido");
    g->addWidget(new QLabel(QStringLiteral("Favorecido"), this), l, 0);
    g->addWidget(edFavorecido, l++, 1, 1, 3);
    edNumDoc = somenteLeitura(this, "edNumDoc");
    edNumDoc->setMinimumWidth(420);
    btnCopiar = new QToolButton(this);
    btnCopiar->setObjectName(QStringLiteral("btnCopiar"));
    btnCopiar->setText(QStringLiteral("Copiar"));
    btnCopiar->setToolTip(QStringLiteral("Copiar o código do documento"));
    g->addWidget(new QLabel(QStringLiteral("Número Documento"), this), l, 0);
    g->addWidget(edNumDoc, l, 1, 1, 3);
    g->addWidget(btnCopiar, l++, 4);
    edValorDoc = somenteLeitura(this, "edValorDoc");
    edValorDoc->setAlignment(Qt::AlignRight);
    edVencimento = somenteLeitura(this, "edVencimento");
    g->addWidget(new QLabel(QStringLiteral("Valor Documento"), this), l, 0);
    g->addWidget(edValorDoc, l, 1);
    g->addWidget(new QLabel(QStringLiteral("Vencimento"), this), l, 2);
    g->addWidget(edVencimento, l++, 3);
    edValorPago = new TCampoValor(qz::programFormat().currencyDecimals, this);
    edValorPago->setObjectName(QStringLiteral("edValorPago"));
    edPagamento = new QDateEdit(this);
    edPagamento->setObjectName(QStringLiteral("edPagamento"));
    edPagamento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edPagamento->setCalendarPopup(true);
    g->addWidget(new QLabel(QStringLiteral("Valor Pago"), this), l, 0);
    g->addWidget(edValorPago, l, 1);
    g->addWidget(new QLabel(QStringLiteral("Pagamento"), this), l, 2);
    g->addWidget(edPagamento, l++, 3);
    cbAbaterCaixa = new QCheckBox(QStringLiteral("Abater este pagamento no caixa atual"), this);
    cbAbaterCaixa->setObjectName(QStringLiteral("cbAbaterCaixa"));
    g->addWidget(cbAbaterCaixa, l++, 1, 1, 3);
    auto *info = new QLabel(
        QStringLiteral("Esta opção irá abater do caixa atual o valor pago deste documento."), this);
    info->setEnabled(false);
    g->addWidget(info, l++, 1, 1, 3);
    edObs = new QPlainTextEdit(this);
    edObs->setObjectName(QStringLiteral("edObs"));
    edObs->setReadOnly(true);
    edObs->setMaximumHeight(60);
    g->addWidget(new QLabel(QStringLiteral("Observação"), this), l, 0);
    g->addWidget(edObs, l++, 1, 1, 3);
    lbCodBarTexto = new QLabel(
        QStringLiteral("Use o App do seu banco para ler o código de barras e pagar este boleto"), this);
    lbCodBarTexto->setObjectName(QStringLiteral("lbCodBarTexto"));
    imgCodBar = new QLabel(this);
    imgCodBar->setObjectName(QStringLiteral("imgCodBar"));
    imgCodBar->setAlignment(Qt::AlignCenter);
    lay->addWidget(lbCodBarTexto);
    lay->addWidget(imgCodBar);
    // The helper returns both buttons as a pair, unpacked here into the members; btnSalvar must be
    // set before the connect below uses it.
    std::tie(btnSalvar, btnCancelar) =
        addConfirmRow(lay, QStringLiteral("Pagar (F2)"), QStringLiteral("btnSalvar"));
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmPagamentoCP::btnSalvarClick);
    connect(btnCopiar, &QToolButton::clicked, this, &TfrmPagamentoCP::btnCopiarClick);
}

// The row is looked up before the dialog is built, so a payable that is gone raises to the caller
// and no window appears. Amount, due date, name and document come from the caller; UID, note and
// amount already paid come from the CP row.
void TfrmPagamentoCP::editar(std::uint32_t aId, std::uint8_t aTipoDoc, DateTime aVencimento, Currency aValor,
                             const QString &aNomeCli, const QString &aDoc, std::uint32_t) {
    qz::db::Query q(DadosAbertos().Db(), QStringLiteral("SELECT UID, OBS, ValorPago FROM CP WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), qz::Variant(std::int64_t(aId)));
    q.open();
    if (q.isEmpty()) throw std::runtime_error("Referencia ao documento selecionado não foi encontrado.");
    TfrmPagamentoCP dlg;
    dlg.FID = aId;
    dlg.FUIDConta = q.field(0).asString();
    // Kept as the lowest amount btnSalvarClick accepts, whatever the paid field is prefilled with.
    dlg.FValor = aValor;
    dlg.edFavorecido->setText(aNomeCli);
    dlg.edVencimento->setText(aVencimento.isZero() ? QString() : aVencimento.toDateText());
    dlg.edValorDoc->setText(MoedaStr(aValor));
    dlg.edPagamento->setDate(QDate::currentDate());
    dlg.edObs->setPlainText(q.field(1).asString());
    TzBoleto boleto;
    // Parsing is tried only for document type 0. Any other type, or a code whose digits do not
    // check, is shown exactly as received and gets no barcode.
    const bool ehBoleto = aTipoDoc == 0 && boleto.FromStr(aDoc);
    dlg.edNumDoc->setText(ehBoleto ? boleto.ToLinhaDig(true) : aDoc);
    if (ehBoleto) {
        // Interleaved 2 of 5 encodes digits in pairs, which the 44 digits of a bill satisfy.
        // Doubling the width is a whole factor, so the proportions between narrow and wide bars
        // survive the scaling; the height is simply set to 60.
        const QImage img =
            qz::report::BarcodeImage::render(qz::report::BarcodeKind::Interleaved2of5, boleto.ToCodBar());
        dlg.imgCodBar->setPixmap(QPixmap::fromImage(img.scaled(img.width() * 2, 60)));
    }
    dlg.imgCodBar->setVisible(ehBoleto);
    dlg.lbCodBarTexto->setVisible(ehBoleto);
    const Currency pago = q.field(2).asCurrency();
    // An amount already stored in the row wins over the bill's value: with ValorPago 0 and a bill
    // of 150.00 the field starts at 150.00, with ValorPago 160.00 it starts at 160.00.
    dlg.edValorPago->SetValor(pago > Currency() ? pago : aValor);
    // Created once per dialog and not per click, so a second attempt after an error carries the
    // same identifier in Envia.
    dlg.FPagamento = qz::Guid::create();
    dlg.edValorPago->setFocus();
    dlg.edValorPago->selectAll();
    dlg.runModal();
}

void TfrmPagamentoCP::btnSalvarClick() {
    if (FValor > edValorPago->Valor()) {
        MsgInfo(QStringLiteral("O valor pago não pode ser menor que o valor da conta."));
        return;
    }
    try {
        if (cbAbaterCaixa->isChecked()) {
            // Tested before the cash is counted, because DinheiroSuficiente asks for the money of
            // the open session.
            if (DadosAbertos().CaixaFechado()) return;
            if (!DinheiroSuficiente()) return;
        }
        // Must come before accept(): if the request throws, the catch shows the text and the
        // dialog stays open for another try.
        Envia();
    } catch (const std::exception &e) {
        MsgInfo(QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

// Answers false even after a deposit has been saved, so the payment goes out only on a later
// click, which counts the drawer again.
bool TfrmPagamentoCP::DinheiroSuficiente() {
    TDados &d = DadosAbertos();
    const Currency pago = edValorPago->Valor();
    const Currency dinheiro = d.DmCaixa().getDinheiroCaixa(d.Estado.CaixaAberto, nullptr);
    // The cash is rounded to the displayed decimals first, so a drawer of 99.996 shown as 100.00
    // covers a payment of 100.00 when two decimals are in use.
    if (pago <= dinheiro.rounded(qz::programFormat().currencyDecimals, qz::Rounding::HalfEven)) return true;
    Currency falta = pago - dinheiro;
    // The difference uses the unrounded cash, so its sign is dropped to keep the amount in the
    // question positive.
    if (falta < Currency()) falta = Currency() - falta;
    if (!SimNao(
            QStringLiteral("É necessario fazer um suprimento no caixa atual para que o saldo seja suficiente "
                           "para o pagamento desta conta.\nEstá faltando o valor de  ") +
            MoedaStr(falta) + QStringLiteral("\nDeseja adicionar o valor agora?")))
        return false;
    TqzLancExtra le;
    le.Tipo = 9;
    le.Func = d.CM().Username;
    le.Vendedor = d.CM().Username;
    // The deposit is saved only when its own dialog is confirmed; cancelling it changes nothing in
    // the drawer.
    if (Dialogo(DialogosDados().TFrmLancExtra_Editar, "TFrmLancExtra.Editar")(true, true, le))
        d.CM().SalvaLancExtra(le);
    return false;
}

void TfrmPagamentoCP::Envia() {
    TDados &d = DadosAbertos();
    TqzPagamentoCP p;
    p.UID = FUIDConta;
    p.Valor = edValorPago->Valor();
    p.Pagamento = DateTime::fromDate(edPagamento->date());
    p.AbaterCaixa = cbAbaterCaixa->isChecked();
    // A payment kind is sent only when the money leaves the cash session; otherwise it stays 0.
    p.Especie = p.AbaterCaixa ? d.IDEspecie() : 0;
    p.Func = d.CM().Username;
    p.Tran = FPagamento.toString();
    d.CM().PagaCP(p);
}

void TfrmPagamentoCP::btnCopiarClick() {
    CopiaCodigoBoleto(edNumDoc->text());
}
