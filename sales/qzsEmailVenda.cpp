/*
 * Editar is the way in: it builds the dialog on the stack, fills it from the caller's sale row and
 * the customer's record, and runs it modally. The constructor only lays out the fields and sets
 * the sender and default texts, so what Editar sets afterwards wins. btnOkClick checks the fields,
 * sends through the receipt module and leaves the outcome in EmailEnviado, which Editar reads once
 * the dialog has closed to decide whether the body is written back to the row.
 */
#include "sales/qzsEmailVenda.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/TipoTran.h"
#include "objects/qzBaseDocumentos.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "platform/db/Table.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaDMComp.h"
#include "sales/ConfereEmail.h"
#include "shell/Dados.h"

namespace {

const QString CorpoPadrao = QStringLiteral("Olá,\n\nSegue venda solicitada em anexo.\n\nObrigado!");

} // namespace

TfrmEmailVenda::TfrmEmailVenda(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmEmailVenda"));
    setWindowTitle(QStringLiteral("Enviar por E-mail"));
    resize(520, 420);
    auto *lay = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    lbNome = new QLabel(QStringLiteral("Transação Loja"), this);
    lbNome->setObjectName(QStringLiteral("lbNome"));
    // The caption and the total share this one font, so both grow together: a 9-point default
    // becomes 12.
    QFont negrito = lbNome->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 3);
    lbNome->setFont(negrito);
    lbValor = new QLabel(this);
    lbValor->setObjectName(QStringLiteral("lbValor"));
    lbValor->setFont(negrito);
    topo->addWidget(lbNome);
    topo->addStretch();
    topo->addWidget(lbValor);
    lay->addLayout(topo);

    auto *campos = new QFormLayout;
    edFrom = new QLineEdit(this);
    edFrom->setObjectName(QStringLiteral("edFrom"));
    edFrom->setReadOnly(true);
    edTo = new QLineEdit(this);
    edTo->setObjectName(QStringLiteral("edTo"));
    edAssunto = new QLineEdit(QStringLiteral("Venda Realizada"), this);
    edAssunto->setObjectName(QStringLiteral("edAssunto"));
    campos->addRow(QStringLiteral("De"), edFrom);
    campos->addRow(QStringLiteral("Para"), edTo);
    campos->addRow(QStringLiteral("Assunto"), edAssunto);
    lay->addLayout(campos);
    edBody =
        new QPlainTextEdit(QStringLiteral("Olá,\n\nSegue venda solicitado em anexo.\n\nObrigado, "), this);
    edBody->setObjectName(QStringLiteral("edBody"));
    // The stretch of 1 gives the extra height of a resized window to the message body.
    lay->addWidget(edBody, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("&Ok - F2"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    lay->addLayout(botoes);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, &TfrmEmailVenda::btnOkClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    const TqzConfig &cfg = ConfigGlobal();
    // The sender is built from the store's configuration and the field is read-only, so it can't
    // be changed here.
    edFrom->setText(FormataEmailNome(cfg.RecNomeLoja, cfg.Conta));
    if (edBody->toPlainText().trimmed().isEmpty()) edBody->setPlainText(CorpoPadrao);
}

void TfrmEmailVenda::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    // Editar fills the recipient after construction, so whether it is empty is only known when the
    // dialog shows. With an address already there the default focus stays.
    if (edTo->text().isEmpty()) edTo->setFocus();
}

void TfrmEmailVenda::btnOkClick() {
    const TqzConfig &cfg = ConfigGlobal();
    try {
        // A field that fails the check throws EVeltrin. The message is shown and the dialog stays
        // open with everything typed still in it.
        ConfereCamposEmail({edFrom, cfg.Conta, edTo, edAssunto, edBody});
    } catch (const EVeltrin &e) {
        MsgInfo(QString::fromUtf8(e.what()));
        return;
    }
    // If the sending throws, the assignment to EmailEnviado never happens. It keeps its false, the
    // dialog closes before the message appears, and Editar leaves the sale row as it was.
    try {
        if (!dmComp()) CriaDmComp();
        TdmComp *comp = dmComp();
        EmailEnviado = comp && comp->EnviarEmail(FTab->field(QStringLiteral("UID")).asString(),
                                                 edFrom->text(), cfg.Conta, QString(), edTo->text().trimmed(),
                                                 edAssunto->text(), edBody->toPlainText());
        accept();
    } catch (const std::exception &e) {
        accept();
        MsgInfo(QString::fromUtf8(e.what()));
    }
}

// The dialog keeps a pointer to aTab, not a copy: the UID is read when OK is clicked and the body
// is posted afterwards, so the cursor must stay on the same sale throughout.
std::uint8_t TfrmEmailVenda::Editar(qz::db::Table &aTab, bool aSomenteEmail) {
    (void)aSomenteEmail;
    TfrmEmailVenda dlg;
    dlg.FTab = &aTab;
    // Types other than sale and return keep the constructor's neutral caption.
    const int tipo = aTab.field(QStringLiteral("Tipo")).asInt();
    if (tipo == ttVenda)
        dlg.lbNome->setText(QStringLiteral("Venda"));
    else if (tipo == ttDevolucao)
        dlg.lbNome->setText(QStringLiteral("Devolução"));
    dlg.lbValor->setText(QStringLiteral("Total: ") +
                         MoedaStr(aTab.field(QStringLiteral("TotLiq")).asCurrency()));
    if (TDados *d = TDados::Dados()) {
        qz::db::Table tClientes(d->Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
        tClientes.open();
        const std::int64_t cliente = aTab.field(QStringLiteral("Cliente")).asInt64();
        // A sale with customer 0 is not looked up. Then, or when the key isn't found, the
        // recipient stays blank for the user to type.
        if (cliente > 0 && tClientes.findKey({qz::Variant(cliente)}))
            dlg.edTo->setText(tClientes.field(QStringLiteral("Email")).asString());
    }
    const QString ultimo = aTab.field(QStringLiteral("EmailEnviadoMsg")).asString().trimmed();
    // A stored body that is empty or only blanks leaves the default text in place.
    if (!ultimo.isEmpty()) dlg.edBody->setPlainText(ultimo);
    dlg.runModal();
    // The row enters edit mode only after a successful send, so cancelling never touches it.
    if (dlg.EmailEnviado) {
        aTab.edit();
        aTab.field(QStringLiteral("EmailEnviadoMsg")).setString(dlg.edBody->toPlainText());
        aTab.post();
    }
    return 1;
}
