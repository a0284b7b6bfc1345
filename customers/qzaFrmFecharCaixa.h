#pragma once
// The close-cash dialog: asks the counted final balance, a remark and an extra identification, and, for a
// user who may see it, compares the counted balance with the session's final balance the system computes.
#include <QString>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

class TFrmFecharCaixa : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmFecharCaixa(QWidget *parent = nullptr);

    // True when confirmed, with the counted balance, the remark and the extra identification.
    static bool Fechar(qz::Currency &Saldo, QString &Obs, QString &IDLoja);

    QLabel *lbSaldoF;
    QLineEdit *edSaldoF;
    QLabel *lbObs;
    QPlainTextEdit *meObs;
    QLabel *lbIDLoja;
    QLineEdit *edIDLoja;
    QWidget *panTotal;
    QLabel *lbTotSis;
    QLineEdit *edTotSis;
    QLabel *lbCalculando;
    QLabel *lbDif;
    QPushButton *btnEmail;
    QPushButton *btnCfg;
    QPushButton *btnFechar;
    QPushButton *btnCancelar;
    QTimer *Timer;

    qz::Currency Dif() const { return FDif; }
    bool TotalCalculado() const { return FCalculado; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Refresh();
    bool MostraTotal() const;
    // The absolute difference in the currency format, empty below 0.01.
    QString TextoDif() const;
    void CalculaTotal();
    void AtualizaDif();
    void btnFecharClick();

    qz::Currency FDif;
    qz::Currency FTotSis;
    bool FDigitou = false;
    bool FCalculado = false;
    bool FTimerIniciado = false;
};
