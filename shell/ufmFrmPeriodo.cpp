/*
 * Lets the user type a period whose two ends each have a date and a time. setPeriod splits each
 * DateTime over a date editor and a time editor, and start and end put the two halves together
 * again. ObtemPeriodo runs the dialog between these two steps and changes the caller's variables
 * on confirmation only.
 */
#include "shell/ufmFrmPeriodo.h"

#include <cmath>

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "platform/core/DateTime.h"

namespace ufmFrmPeriodo {

using qz::DateTime;

TFrmPeriodo::TFrmPeriodo(QWidget *parent)
    : BaseDialog(parent), edInicio(new QDateEdit(this)), edFim(new QDateEdit(this)),
      edInicioH(new QTimeEdit(this)), edFimH(new QTimeEdit(this)),
      btnOk(new QPushButton(QStringLiteral("OK"), this)),
      btnCancelar(new QPushButton(QStringLiteral("Cancelar"), this)) {
    setWindowTitle(QStringLiteral("Período"));
    edInicio->setObjectName(QStringLiteral("edInicio"));
    edFim->setObjectName(QStringLiteral("edFim"));
    edInicioH->setObjectName(QStringLiteral("edInicioH"));
    edFimH->setObjectName(QStringLiteral("edFimH"));
    for (QDateEdit *e : {edInicio, edFim}) {
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
        e->setMinimumDate(QDate(1899, 12, 30));
    }
    for (QTimeEdit *e : {edInicioH, edFimH})
        e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Início:"), this), 0, 0);
    grid->addWidget(edInicio, 0, 1);
    grid->addWidget(edInicioH, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Fim:"), this), 1, 0);
    grid->addWidget(edFim, 1, 1);
    grid->addWidget(edFimH, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancelar);
    grid->addLayout(buttons, 2, 0, 1, 3);
    btnOk->setDefault(true);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

namespace {

// The whole-day part and the time of day cut (not rounded) to the millisecond, so that the end of a day
// (day + 0.999999999) stays on its day at 23:59:59.999.
QDate wholeDay(const DateTime &v) {
    // Truncation goes toward zero, so 45000.75 gives day 45000; dayFraction takes the other part
    // of the same cut, which keeps the two halves consistent.
    return DateTime(std::trunc(v.value())).date();
}

QTime dayFraction(const DateTime &v) {
    // For 45000.75 the fraction 0.75 gives 64800000 ms, which is 18:00. An end of day of
    // 0.999999999 gives 86399999.9, cut to 86399999; rounded it would be 86400000, which is not a
    // valid QTime. The absolute value makes -1.25 count as day -1 at 06:00.
    const double fraction = std::abs(v.value() - std::trunc(v.value()));
    const int ms = std::clamp(int(fraction * 86400000.0), 0, 86400000 - 1);
    return QTime::fromMSecsSinceStartOfDay(ms);
}

} // namespace

void TFrmPeriodo::setPeriod(const DateTime &s, const DateTime &e) {
    edInicio->setDate(wholeDay(s));
    edInicioH->setTime(dayFraction(s));
    edFim->setDate(wholeDay(e));
    edFimH->setTime(dayFraction(e));
}

DateTime TFrmPeriodo::start() const {
    return DateTime::fromParts(edInicio->date(), edInicioH->time());
}

DateTime TFrmPeriodo::end() const {
    // Anything finer than a millisecond was cut by dayFraction, so an end of day + 0.999999999
    // does not come back as exactly the same number.
    return DateTime::fromParts(edFim->date(), edFimH->time());
}

bool TFrmPeriodo::ObtemPeriodo(DateTime &start, DateTime &end, QWidget *parent) {
    return editWith<TFrmPeriodo>(
        parent, [&](TFrmPeriodo &d) { d.setPeriod(start, end); },
        [&](TFrmPeriodo &d) {
            start = d.start();
            end = d.end();
        });
}

} // namespace ufmFrmPeriodo
