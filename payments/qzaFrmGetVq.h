#pragma once
// "Link de pagamento gerado com sucesso!": creates a sale's payment link at the payment-link service, keeps
// it in table Tiluza, copies it and hands it out (again to the clipboard, by e-mail), or starts a new sale.
#include <cstdint>
#include <functional>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QLineEdit;
class QPushButton;

class TfrmGetVq : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmGetVq(QWidget *parent = nullptr);

    // True when a link was created; FRes is 2 when the user chose "Iniciar nova venda".
    static bool editar(const QString &aTran, std::int32_t aCli, qz::Currency aValor, std::uint8_t &FRes,
                       bool aMostrarPosVenda);

    // The UID of the Tiluza row just created, and the flag that a link dialog ended without starting a new
    // sale (the sales list then shows its payment-link tab).
    static QString &UltimoUID();
    static bool &LinkPendente();

    // The gateway's token page (the embedded browser): the text the page left. Tests replace it.
    static std::function<QString(const QString &aUrl)> &PaginaToken();
    // Asks an e-mail address with a caption; true when confirmed. Tests replace it.
    static std::function<bool(QString &aEmail, const QString &aCaption)> &PedeEmail();

    QLineEdit *edLink;
    QPushButton *btnCopiar;
    QPushButton *btnEmail;
    QPushButton *btnNovaVenda;
    QPushButton *btnConcluir;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void EnviaEmail();

    std::int32_t FCli = 0;
    std::uint8_t FRes = 0;
};

// "Aviso sobre o uso do Link de Pagamento": a sale made a payment link leaves the sales tab for the
// payment-link tab of the start screen.
class TfrmAvisoTiluza : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmAvisoTiluza(QWidget *parent = nullptr);

    // True on "Continuar"; with "Não mostrar mais" ticked the notice is hidden from then on.
    static bool confirma();

    class QCheckBox *cbNaoMostrar;
    QPushButton *btnContinuar;
    QPushButton *btnCancelar;
};
