#pragma once
// The message dialog "Mensagem Qel": a text with the icon of its kind (0, 1, 2; other kinds none), "Ok"
// (also F2) and Esc close it; with "Cancelar" shown, the caller learns whether "Cancelar" closed it.
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QPushButton;

class TfrmMensagemQel : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmMensagemQel(QWidget *parent = nullptr);

    void setMessage(const QString &text, int kind);
    static void mostrarMensagem(const QString &text, int kind, QWidget *parent = nullptr);
    // False when "Cancelar" closed the dialog; true otherwise (Esc included).
    static bool mostrarMensagemCanc(const QString &text, int kind, QWidget *parent = nullptr);
    // The process-wide result: reset when a dialog is made, set by "Cancelar", cleared by "Ok".
    static bool cancelled();

    QLabel *lbIcone;
    QLabel *lbMensagem;
    QPushButton *btnOk;
    QPushButton *btnCancelar;
};
