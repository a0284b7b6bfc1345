#pragma once
// "Ajuste de Pontos Fidelidade": asks a manual correction of a customer's loyalty points, to add or to
// remove, or to bring the balance to zero. The store server posts the correction.
#include <cstdint>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace qz::widgets {
class DecimalSpinBox;
}

class TFrmAjustaFid : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmAjustaFid(QWidget *parent = nullptr);

    // True when saved, with Pontos, Obs and Fator (1 adds, -1 removes) as the user left them.
    static bool Editar(bool aSalvar, bool aNovo, const QString &aNomeCli, double &Pontos, QString &Obs,
                       std::int8_t &Fator, double aSaldo);

    QLabel *lbNome;
    QRadioButton *rbAdicionar, *rbRemover;
    QCheckBox *cbZerar;
    qz::widgets::DecimalSpinBox *edPontos;
    QPlainTextEdit *edObs;
    QPushButton *btnSalvar, *btnCancelar;

private:
    void Carrega(bool aSalvar, const QString &aNomeCli, double aPontos, const QString &aObs,
                 std::int8_t aFator, double aSaldo);
    void cbZerarClick();
    void DirecaoClick();
    void btnSalvarClick();

    double FSaldo = 0;
};
