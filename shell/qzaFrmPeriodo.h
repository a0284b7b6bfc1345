#pragma once
// The period dialog of the XML exports: start and end dates (no time) and "Exportar NF's canceladas", whose
// state per document kind lives in the per-form settings (name: document key + "_expcanc").
#include <functional>

#include "platform/widgets/BaseDialog.h"

namespace qz {
class DateTime;
}

class QCheckBox;
class QDateEdit;
class QPushButton;

namespace qzaFrmPeriodo {

// The per-form boolean settings; filled by the main data module. Unset: read gives the default, write
// stores nothing.
struct FormBoolSettings {
    std::function<bool(const QString &name, bool defaultValue)> read;
    std::function<void(const QString &name, bool value)> write;
};

class TFrmPeriodo : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmPeriodo(QWidget *parent = nullptr);

    static void setFormSettings(FormBoolSettings settings);
    static const FormBoolSettings &formSettings();

    // The first failed check, in the dialog's order, with the field it focuses; empty when all pass.
    QString validate(QWidget **field = nullptr) const;

    // false when not confirmed; else start and end (dates only) and the check box go back, and with a
    // document key the check box is stored in its setting.
    static bool ObtemPeriodo(qz::DateTime &start, qz::DateTime &end, const QString &title,
                             const QString &document, bool &exportCancelled, QWidget *parent = nullptr);

    QDateEdit *edInicio;
    QDateEdit *edFim;
    QCheckBox *cbCanceladas;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

private:
    void tryAccept();
};

} // namespace qzaFrmPeriodo
