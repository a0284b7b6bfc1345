/*
 * Asks for the start and end dates of an XML export and, for a given document key, whether
 * cancelled notes are included. ObtemPeriodo fills the dialog from the caller's variables and
 * copies the values back once the user confirms. tryAccept stands between the OK button and
 * closing: it lets the dialog go when validate finds nothing wrong. The remembered check box state
 * passes through a pair of callbacks in one slot shared by the whole process, so setFormSettings
 * has to run before a choice can be kept.
 */
#include "shell/qzaFrmPeriodo.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/core/DateTime.h"
#include "platform/widgets/MessageBoxes.h"

namespace qzaFrmPeriodo {

using qz::DateTime;

namespace {
FormBoolSettings &settingsSlot() {
    // Made at the first call, so it does not depend on the order in which static objects of other
    // sources are built.
    static FormBoolSettings s;
    return s;
}
const QDate kFirstDay(1980, 1, 1);
} // namespace

void TFrmPeriodo::setFormSettings(FormBoolSettings settings) {
    settingsSlot() = std::move(settings);
}

const FormBoolSettings &TFrmPeriodo::formSettings() {
    return settingsSlot();
}

TFrmPeriodo::TFrmPeriodo(QWidget *parent)
    : BaseDialog(parent), edInicio(new QDateEdit(this)), edFim(new QDateEdit(this)),
      cbCanceladas(new QCheckBox(QStringLiteral("Exportar NF's canceladas"), this)),
      btnOk(new QPushButton(QStringLiteral("Ok"), this)),
      btnCancelar(new QPushButton(QStringLiteral("Cancelar"), this)) {
    setWindowTitle(QStringLiteral("Exportar XML's"));
    edInicio->setObjectName(QStringLiteral("edInicio"));
    edFim->setObjectName(QStringLiteral("edFim"));
    cbCanceladas->setObjectName(QStringLiteral("cbCanceladas"));
    for (QDateEdit *e : {edInicio, edFim}) {
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
        // The minimum lies below kFirstDay. If it were 01/01/1980, the editor would raise an older
        // date to it and validate would accept it as filled in.
        e->setMinimumDate(QDate(1899, 12, 30));
    }
    cbCanceladas->setChecked(true);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Data Inicial:"), this), 0, 0);
    grid->addWidget(edInicio, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data Final:"), this), 1, 0);
    grid->addWidget(edFim, 1, 1);
    grid->addWidget(cbCanceladas, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancelar);
    grid->addLayout(buttons, 3, 0, 1, 2);
    btnOk->setDefault(true);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, &TFrmPeriodo::tryAccept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmPeriodo::validate(QWidget **field) const {
    auto fail = [&](QWidget *w, const char *message) {
        if (field) *field = w;
        return QString::fromUtf8(message);
    };
    // Presence is tested before order: a start in 2024 with an end of 30/12/1899 reports the
    // missing end date, not the wrong order. Equal dates pass and give a one-day period.
    if (edInicio->date() < kFirstDay) return fail(edInicio, "É necessário informar uma data inicial");
    if (edFim->date() < kFirstDay) return fail(edFim, "É necessário informar a data final");
    if (edInicio->date() > edFim->date())
        return fail(edInicio, "A data final deve ser maior ou igual a data inicial");
    if (field) *field = nullptr;
    return {};
}

void TFrmPeriodo::tryAccept() {
    QWidget *field = nullptr;
    const QString message = validate(&field);
    if (message.isEmpty()) {
        accept();
        return;
    }
    if (field) field->setFocus();
    MsgInfo(message); // the dialog stays open
}

bool TFrmPeriodo::ObtemPeriodo(DateTime &start, DateTime &end, const QString &title, const QString &document,
                               bool &exportCancelled, QWidget *parent) {
    const QString setting = document + QStringLiteral("_expcanc");
    const FormBoolSettings &settings = settingsSlot();
    return editWith<TFrmPeriodo>(
        parent,
        [&](TFrmPeriodo &d) {
            if (!title.isEmpty()) d.setWindowTitle(title);
            d.edInicio->setDate(start.date());
            d.edFim->setDate(end.date());
            // Without a document key there is no setting name to use, so the box is hidden and
            // keeps the checked state from the constructor; exportCancelled then comes back true.
            if (document.isEmpty())
                d.cbCanceladas->hide();
            else
                d.cbCanceladas->setChecked(settings.read ? settings.read(setting, true) : true);
        },
        [&](TFrmPeriodo &d) {
            if (!document.isEmpty() && settings.write) settings.write(setting, d.cbCanceladas->isChecked());
            start = DateTime::fromDate(d.edInicio->date());
            end = DateTime::fromDate(d.edFim->date());
            exportCancelled = d.cbCanceladas->isChecked();
        });
}

} // namespace qzaFrmPeriodo
