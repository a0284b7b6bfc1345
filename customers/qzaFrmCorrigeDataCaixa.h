#pragma once
// "Correção de dados do caixa": the times, balances, remarks and free identifier of a session of the
// closed-sessions list. A session that was never closed gives back only its opening time.
#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/widgets/BaseDialog.h"

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmCorrigeDataCaixa : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmCorrigeDataCaixa(QWidget *parent = nullptr);

    // Every value in and out; true when confirmed. aCaixa names the session in the caption.
    static bool Editar(std::int32_t aCaixa, qz::DateTime &aAbertura, QString &aIDLivre, QString &aObs,
                       qz::Currency &aSaldoF, qz::Currency &aSaldoI, qz::DateTime &aFechamento,
                       QWidget *aDono = nullptr);

    QDateTimeEdit *edAbert;
    QDateTimeEdit *edFecha;
    QLabel *lbSaldoI;
    QLineEdit *edSaldoI;
    QLabel *lbSaldoF;
    QLineEdit *edSaldoF;
    QPlainTextEdit *edObs;
    QLineEdit *edIDLoja;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void btnSalvarClick();
    qz::Currency FSaldoI;
    qz::Currency FSaldoF;
};
