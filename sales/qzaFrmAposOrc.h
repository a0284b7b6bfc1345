#pragma once
// The dialog after a quote is saved ("Orçamento criado com sucesso!"), and the quote's e-mail: send it as a
// PDF to the customer and print it, each with the store's default choice; administrators may keep a choice
// or the text as the store's default.
#include <cstdint>
#include <functional>

#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TdmOrc;
namespace qz::ui {
class MessageTarget;
struct Message;
} // namespace qz::ui

class TFrmAposOrc : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    // Selects the whole text of "Para" (WParam 0) or of "De" (WParam 1); posted when either takes the focus,
    // so that the click that gave the focus does not undo the selection.
    static constexpr int MsgSelecionaTexto = 1024;

    TFrmAposOrc(TdmOrc &aDm, bool aSoEmail, QWidget *AOwner = nullptr);

    // The dialog over the quote aUID (full, or e-mail only); 1.
    static int Editar(TdmOrc &aDm, const QString &aUID, bool aSoEmail, QWidget *AOwner = nullptr);
    // The store's sender and subject dialogs; empty until the program has them (the user is told so).
    static std::function<bool(QWidget *aPai)> &EditaRemetente();
    static std::function<bool(QWidget *aPai)> &EditaAssunto();

    // The sender line: the user's own address when the user sends as himself, else the store's.
    void AtualizaRemetente();
    void AtualizaAssunto();
    void AtualizaImpressora();
    // "&Ok" / "Enviar": the checks, then print and send.
    void btnOkClick();
    // Where the dialog's posted messages go.
    std::uintptr_t Handle() const;

    QLabel *lbTitulo, *imgOk, *lbValor, *lbEnviar;
    QCheckBox *ckEnviar, *ckImprimir;
    QLabel *lbDe, *lkAssunto, *lbImpressora;
    QLineEdit *edPara, *edAssunto;
    QPlainTextEdit *edBody;
    QLabel *lkPadraoEnviar, *lkPadraoImprimir, *lkPadraoBody;
    QPushButton *btnOk, *btnCancelar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AtualizaVisual();
    void Mensagem(qz::ui::Message &M);
    // Stores one store default through the client component, then hides its link.
    void SalvaPadrao(QLabel *aLink, const std::function<void()> &aMuda);

    TdmOrc &FDm;
    bool FSoEmail;
    QString FUID;
    QString FRemNome, FRemEmail;
    qz::ui::MessageTarget *FMensagens;
};
