#pragma once
// The dialog in which a user creates or changes a password. The current password is checked by the store
// server (IVerificaSenha), never here; the new one goes to the caller's save, and the dialog closes only
// when that save went through.
#include <functional>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class IVerificaSenha;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmAlteraSenha : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    using TSalvaSenha = std::function<void(const QString &NovaSenha)>;

    explicit TFrmAlteraSenha(QWidget *parent = nullptr);

    // TemSenha: the user has a password, so it is a change that asks for the current one; otherwise the
    // password is created. True when the new password was saved; Cancelar saves nothing.
    static bool Editar(QWidget *parent, const QString &Username, bool TemSenha, IVerificaSenha &Verifica,
                       const TSalvaSenha &Salva);

    // Sets the mode with its texts, empties the fields and takes the check and the save; Editar calls it.
    void Prepara(const QString &Username, bool TemSenha, IVerificaSenha *Verifica, TSalvaSenha Salva);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Confirma();

    QLabel *lbTitulo;
    QLabel *lbAtual;
    QLabel *lbNova;
    QLabel *lbConfirma;
    QLineEdit *edAtual;
    QLineEdit *edNova;
    QLineEdit *edConfirma;
    QPushButton *btnAlterar;
    QPushButton *btnCancelar;

    QString FUsername;
    bool FTemSenha = true;
    IVerificaSenha *FVerifica = nullptr;
    TSalvaSenha FSalva;
};
