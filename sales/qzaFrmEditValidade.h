#pragma once
// "Validade do Orçamento": how long the quote holds, as a length of time in days, months or years from its
// creation, or as an end date; or no validity at all. Changes reach the validity only on OK.
#include <cstdint>

#include <QDialog>

#include "platform/core/DateTime.h"
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TqzValidadeOrcamento;

class TFrmEditValidade : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmEditValidade(QWidget *parent = nullptr);

    static bool Editar(TqzValidadeOrcamento &aValidade, QWidget *parent = nullptr);

    void Carrega(const TqzValidadeOrcamento &aValidade);
    void Grava(TqzValidadeOrcamento &aValidade) const;

    QSpinBox *edTempo;
    QRadioButton *lbDias, *lbMeses, *lbAnos;
    QDateEdit *edAte;
    QCheckBox *ckSemValidade;
    QPushButton *btnOk, *btnCancelar;

private:
    std::uint8_t Unidade() const;
    void DataAlterada();
    void TempoAlterado();
    void Atualiza();

    qz::DateTime FInicio;
    bool FUltimoData = false; // the last change was the date
    bool FAtualizando = false;
};
