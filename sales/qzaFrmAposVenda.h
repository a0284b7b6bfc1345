#pragma once
// The success screen after a sale or an order is saved: total, amount paid and the change, credit or debt
// left. Its answer tells the caller to close (1), start another sale (2) or reopen the saved one (3).
#include <cstdint>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QFrame;
class QLabel;
class QPushButton;
class TPanFalhaRecibo;
class TqzMovEst;
namespace qz::ui {
class MessageTarget;
struct Message;
} // namespace qz::ui

class TFrmAposVenda : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    static constexpr int MsgFoco = 1024;

    explicit TFrmAposVenda(QWidget *parent = nullptr);

    // aFalhaRecibo: why the receipt of the sale just stored did not print (empty when it did, or none was
    // asked); the screen then says so and offers to print it again.
    static std::uint8_t Editar(const TqzMovEst &aME, const QString &aFalhaRecibo = QString());

    QLabel *lbTitulo;
    QLabel *lbTotalCap;
    QLabel *lbTotal;
    QLabel *lbPagoCap;
    QLabel *lbPago;
    QFrame *panTroco;
    QLabel *lbTrocoCap;
    QLabel *lbTroco;
    QPushButton *btnNovaVenda;
    QPushButton *btnOk;
    QLabel *lbEditar;
    QLabel *lbConfigurar;
    TPanFalhaRecibo *panFalhaRecibo = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Prepara(const TqzMovEst &aME, const QString &aFalhaRecibo);
    void Mensagem(qz::ui::Message &M);
    void Configurar();

    std::uint8_t FRes = 1;
    bool FPedido = false;
    qz::ui::MessageTarget *FMensagens;
};
