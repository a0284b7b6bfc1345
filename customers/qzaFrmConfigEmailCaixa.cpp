/*
 * Page for mailing the cash report: a check box inherited from the base page switches the
 * recipients and the store identification on or off. Ler fills the fields from the global
 * configuration, Salvar checks them and stores them, and Alterou compares them as raw text.
 * CBClick keeps the enabled state of the fields in step with the box.
 */
#include "customers/qzaFrmConfigEmailCaixa.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "objects/qzConfig.h"
#include "objects/qzErros.h"

TFrmConfigEmailCaixa::TFrmConfigEmailCaixa(QWidget *AOwner) : TFrmBaseOpcaoImgTxtCheckBox(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigEmailCaixa"));
    setWindowTitle(QStringLiteral("E-mail de fechamento de caixa"));
    CB->setText(QStringLiteral("&Enviar relatório de fechamento de caixa por E-mail,"));
    // The base page has to have given panConteudo a QVBoxLayout by now; the rows below are
    // appended to it.
    auto *l = qobject_cast<QVBoxLayout *>(panConteudo->layout());
    lbEmailDestino = new QLabel(QStringLiteral("Enviar o caixa para os seguintes emails:"), panConteudo);
    edEmailDestino = new QPlainTextEdit(panConteudo);
    edEmailDestino->setObjectName(QStringLiteral("edEmailDestino"));
    // Tab moves to the next field instead of typing a tab character into the recipients.
    edEmailDestino->setTabChangesFocus(true);
    edEmailDestino->setMaximumHeight(80);
    lbEmailIdent = new QLabel(
        QStringLiteral("Identificação da loja no assunto do E-mail (útil se você possui várias lojas)"),
        panConteudo);
    edEmailIdent = new QLineEdit(panConteudo);
    edEmailIdent->setObjectName(QStringLiteral("edEmailIdent"));
    l->addWidget(lbEmailDestino);
    l->addWidget(edEmailDestino);
    l->addWidget(lbEmailIdent);
    l->addWidget(edEmailIdent);
    connect(CB, &QCheckBox::toggled, this, [this] { CBClick(); });
}

// Only the enabled state changes; text typed before the box was cleared stays and is still saved.
void TFrmConfigEmailCaixa::CBClick() {
    HabilitaControles({lbEmailDestino, edEmailDestino, lbEmailIdent, edEmailIdent}, CB->isChecked());
}

void TFrmConfigEmailCaixa::Ler() {
    const TqzConfig &c = ConfigGlobal();
    CB->setChecked(c.EmailEnviarCaixa);
    edEmailDestino->setPlainText(c.EmailDestino);
    edEmailIdent->setText(c.EmailIdent);
    // toggled is not emitted when the stored value equals the box's current state, so the fields
    // are set here in any case.
    CBClick();
}

void TFrmConfigEmailCaixa::Salvar() {
    // Runs before the first assignment, so a refusal leaves the configuration as it was. Blanks
    // and line breaks alone count as empty; with the box cleared, an empty list is accepted.
    if (CB->isChecked() && edEmailDestino->toPlainText().trimmed().isEmpty()) {
        edEmailDestino->setFocus();
        throw EVeltrin(QStringLiteral(
            "Você esqueceu de informar um e-mail para onde deve ser enviado o relatório de caixa :-)"));
    }
    TqzConfig &c = ConfigGlobal();
    c.EmailEnviarCaixa = CB->isChecked();
    c.EmailDestino = edEmailDestino->toPlainText();
    c.EmailIdent = edEmailIdent->text();
}

bool TFrmConfigEmailCaixa::Alterou() {
    const TqzConfig &c = ConfigGlobal();
    return CB->isChecked() != c.EmailEnviarCaixa || edEmailDestino->toPlainText() != c.EmailDestino ||
           edEmailIdent->text() != c.EmailIdent;
}

void TFrmConfigEmailCaixa::Renumera() {
    NumeraCheckBox(CB, 0);
    NumeraLabel(lbEmailDestino, 1);
    NumeraLabel(lbEmailIdent, 2);
}
