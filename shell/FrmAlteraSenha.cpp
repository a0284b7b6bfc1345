/*
 * Runs the modal dialog that creates or changes a password, with one set of widgets serving both
 * modes. Editar builds the dialog on the stack, Prepara sets the mode and stores the check and
 * save callbacks, and Confirma runs when the button is clicked. Confirma checks the current
 * password, compares the two new entries and calls the save, in that order; an exception from one
 * of these steps skips accept, so the dialog stays open. FTemSenha decides whether the current
 * password is asked for and checked.
 */
#include "shell/FrmAlteraSenha.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "objects/IVerificaSenha.h"
#include "objects/qzErros.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/MostraExcecao.h"

namespace {

// The limit is set by the caller because the fields differ: 30 characters for the current
// password, 10 for the new one and its repetition. The last two must share one limit, or a long
// entry could be cut in one field only and never match; lbTamanho states the same 10 to the user.
QLineEdit *CampoSenha(QWidget *pai, const char *nome, int maximo) {
    auto *ed = new QLineEdit(pai); // owned by the dialog
    ed->setObjectName(QString::fromLatin1(nome));
    ed->setEchoMode(QLineEdit::Password);
    ed->setMaxLength(maximo);
    return ed;
}

QLabel *Rotulo(QWidget *pai, const char *nome) {
    auto *l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

} // namespace

TFrmAlteraSenha::TFrmAlteraSenha(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmAlteraSenha"));
    setWindowTitle(QStringLiteral("Contas de Usuário"));

    lbTitulo = Rotulo(this, "lbTitulo");
    QFont negrito = lbTitulo->font();
    negrito.setBold(true);
    negrito.setPointSizeF(negrito.pointSizeF() * 1.2);
    lbTitulo->setFont(negrito);
    lbAtual = Rotulo(this, "lbAtual");
    lbNova = Rotulo(this, "lbNova");
    lbConfirma = Rotulo(this, "lbConfirma");
    edAtual = CampoSenha(this, "edAtual", 30);
    edNova = CampoSenha(this, "edNova", 10);
    edConfirma = CampoSenha(this, "edConfirma", 10);
    auto *lbMaiusculas = Rotulo(this, "lbMaiusculas");
    lbMaiusculas->setText(QStringLiteral("Se você usar letras maiúsculas na sua senha, terá que usá-las "
                                         "novamente toda vez que fizer logon. "));
    lbMaiusculas->setWordWrap(true);
    auto *lbTamanho = Rotulo(this, "lbTamanho");
    lbTamanho->setText(QStringLiteral("O tamanho máximo para a senha é de 10 caracteres."));

    btnAlterar = new QPushButton(this);
    btnAlterar->setObjectName(QStringLiteral("btnAlterar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Enter on a focused button presses it; on a field the filter below moves on instead.
    btnAlterar->setAutoDefault(true);
    btnCancelar->setAutoDefault(true);
    setConfirmButton(btnAlterar);

    // Routes the fields' key presses through eventFilter, which tells them apart by pointer; a
    // field added later needs both this call and a branch there.
    for (QLineEdit *ed : {edAtual, edNova, edConfirma})
        ed->installEventFilter(this);
    lbAtual->setBuddy(edAtual);
    lbNova->setBuddy(edNova);
    lbConfirma->setBuddy(edConfirma);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbTitulo);
    layout->addSpacing(8);
    for (auto [rotulo, campo] : {std::pair{lbAtual, edAtual}, {lbNova, edNova}, {lbConfirma, edConfirma}}) {
        layout->addWidget(rotulo);
        layout->addWidget(campo);
    }
    layout->addSpacing(8);
    layout->addWidget(lbMaiusculas);
    layout->addWidget(lbTamanho);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnAlterar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);

    connect(btnAlterar, &QPushButton::clicked, this, &TFrmAlteraSenha::Confirma);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Puts a dialog built directly into a defined state: change mode without a checker, in which
    // Confirma refuses to go on until Prepara supplies one.
    Prepara(QString(), true, nullptr, {});
}

// Can be called again on the same dialog, since it replaces the callbacks and empties all three
// fields. Verifica is kept as a bare pointer, so the checker has to outlive the dialog's use of
// it.
void TFrmAlteraSenha::Prepara(const QString &Username, bool TemSenha, IVerificaSenha *Verifica,
                              TSalvaSenha Salva) {
    FUsername = Username;
    FTemSenha = TemSenha;
    FVerifica = Verifica;
    FSalva = std::move(Salva);
    edAtual->clear();
    edNova->clear();
    edConfirma->clear();
    // In create mode the field stays visible but disabled; showEvent reads this enabled state to
    // choose where the focus starts.
    edAtual->setEnabled(TemSenha);
    if (TemSenha) {
        lbTitulo->setText(QStringLiteral("Alterar a senha de ") + Username);
        lbAtual->setText(QStringLiteral("1. Digite sua senha atual"));
        lbNova->setText(QStringLiteral("2. Digite uma nova senha"));
        lbConfirma->setText(QStringLiteral("3. Digite a nova senha novamente"));
        btnAlterar->setText(QStringLiteral("&Alterar Senha"));
    } else {
        lbTitulo->setText(QStringLiteral("Criar uma senha para ") + Username);
        lbAtual->setText(QStringLiteral("Digite sua senha atual"));
        lbNova->setText(QStringLiteral("Digite uma senha"));
        lbConfirma->setText(QStringLiteral("Digite a senha novamente para confirmá-la"));
        btnAlterar->setText(QStringLiteral("Criar Senha"));
    }
}

// Returns only after the modal loop ends, so Verifica needs to live just as long as this call.
// Salva is copied into the dialog and runs inside that loop, before this returns true.
bool TFrmAlteraSenha::Editar(QWidget *parent, const QString &Username, bool TemSenha,
                             IVerificaSenha &Verifica, const TSalvaSenha &Salva) {
    TFrmAlteraSenha dlg(parent);
    dlg.Prepara(Username, TemSenha, &Verifica, Salva);
    return dlg.runModal();
}

void TFrmAlteraSenha::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    (edAtual->isEnabled() ? edAtual : edNova)->setFocus();
}

// In change mode, Enter goes from edAtual to edNova, edConfirma and then btnAlterar, so three
// presses move the focus and a fourth, now on the button, confirms.
bool TFrmAlteraSenha::eventFilter(QObject *watched, QEvent *event) {
    // Enter moves on from the dialog's own fields only; on the button it presses it.
    if (event->type() == QEvent::KeyPress &&
        (watched == edAtual || watched == edNova || watched == edConfirma)) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (watched == edAtual)
                edNova->setFocus();
            else if (watched == edNova)
                edConfirma->setFocus();
            else
                btnAlterar->setFocus();
            // Consuming the key keeps it from the line edit and the dialog, which could otherwise
            // press the default button while fields are still empty.
            return true;
        }
    }
    return BaseDialog::eventFilter(watched, event);
}

void TFrmAlteraSenha::Confirma() {
    try {
        // In create mode there is no current password to check.
        if (FTemSenha) {
            // Without a checker a change is refused outright instead of being saved unchecked.
            if (!FVerifica)
                throw EVeltrin(
                    QStringLiteral("A verificação da senha atual pelo servidor não está disponível"));
            // Checked before the new entries are compared, so a wrong current password is the
            // error reported even when the new ones differ too.
            if (!FVerifica->Verifica(FUsername, edAtual->text()))
                throw EVeltrin(QStringLiteral(
                    "Você digitou sua senha ATUAL incorretamente. Certifique-se que está digitando 100% "
                    "igual a "
                    "senha original, respeitando letras maiúsculas e minúsculas e também espaços."));
        }
        // The comparison is exact, counting case and spaces: "Abc1" and "abc1" are refused.
        if (edNova->text() != edConfirma->text())
            throw EVeltrin(QStringLiteral(
                "A NOVA senha do campo 2 e 3 tem que ser exatamente iguais. Favor re-digitar corretamente"));
        // The save comes before accept: if it throws, accept is skipped and the typed values
        // remain for another try.
        if (FSalva) FSalva(edNova->text());
        accept();
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("Confirma"), e);
    }
}
