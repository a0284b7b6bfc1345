#pragma once
// The period of the customer list's visit filters: a number of days, months or years back from today, or a
// given date. Each way has its own "Ok"; the date chosen separates recent from absent customers.
#include <QDate>

#include "platform/core/DateTime.h"
#include "platform/widgets/BaseDialog.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;

class TFrmDataAtivo : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    enum Modo { mDias, mMeses, mAnos, mDesde };

    explicit TFrmDataAtivo(QWidget *parent = nullptr);

    // aImageIndex 1: absent customers, 2: recent ones. True when one of the "Ok" was pressed, with its date.
    static bool ObtemData(qz::DateTime &aData, const QString &aCaption, const QString &aTit, int aImageIndex);
    // The date of a choice: aN days, months or years before aHoje (the day clamped to its month), or aDesde.
    static QDate Calcula(Modo aModo, int aN, const QDate &aHoje, const QDate &aDesde);

    QLabel *lbTitulo, *imgIcone;
    QSpinBox *edDias, *edMeses, *edAnos;
    QDateEdit *edDesde;
    QPushButton *btnOkDias, *btnOkMeses, *btnOkAnos, *btnOkDesde, *btnCancelar;

private:
    void Escolhe(Modo aModo);
    QDate FData;
};
