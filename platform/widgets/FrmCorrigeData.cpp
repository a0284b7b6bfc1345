/*
 * Lets the user edit a single date and time: Editar() loads the caller's value into the edit, has
 * editWith() run the dialog, and converts the edit's content back into the same reference on
 * confirmation. The value passes in and out through that reference alone.
 */
#include "platform/widgets/FrmCorrigeData.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/DateTime.h"

TFrmCorrigeData::TFrmCorrigeData(QWidget *parent)
    : BaseDialog(parent), edData(new QDateTimeEdit(this)),
      btnSalvar(new QPushButton(QStringLiteral("&Salvar"), this)),
      btnCancelar(new QPushButton(QStringLiteral("&Cancelar"), this)) {
    setWindowTitle(QStringLiteral("Corrige Data e Hora"));
    edData->setObjectName(QStringLiteral("edData"));
    // These are Qt's letters, where "MM" is the month and "mm" the minutes. Patterns for
    // qz::DateTime::format write "mm" and "nn" for them, so the two kinds cannot be exchanged.
    edData->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    edData->setCalendarPopup(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Data e Hora de Abertura do Caixa"), this));
    layout->addWidget(edData);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSalvar);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);
    setConfirmButton(btnSalvar);
    connect(btnSalvar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmCorrigeData::Editar(qz::DateTime &value, QWidget *parent) {
    return editWith<TFrmCorrigeData>(
        parent, [&](TFrmCorrigeData &d) { d.edData->setDateTime(value.toQDateTime()); },
        [&](TFrmCorrigeData &d) { value = qz::DateTime::fromDateTime(d.edData->dateTime()); });
}
