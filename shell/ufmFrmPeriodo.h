#pragma once
// The period dialog of the list frames: start and end dates with their times.
#include "platform/widgets/BaseDialog.h"

namespace qz {
class DateTime;
}

class QDateEdit;
class QPushButton;
class QTimeEdit;

namespace ufmFrmPeriodo {

class TFrmPeriodo : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmPeriodo(QWidget *parent = nullptr);

    void setPeriod(const qz::DateTime &start, const qz::DateTime &end);
    qz::DateTime start() const;
    qz::DateTime end() const;

    // Shows the dialog from the given period; OK writes both back (date + time) and gives true; Cancel
    // leaves them.
    static bool ObtemPeriodo(qz::DateTime &start, qz::DateTime &end, QWidget *parent = nullptr);

    QDateEdit *edInicio;
    QDateEdit *edFim;
    QTimeEdit *edInicioH;
    QTimeEdit *edFimH;
    QPushButton *btnOk;
    QPushButton *btnCancelar;
};

} // namespace ufmFrmPeriodo
