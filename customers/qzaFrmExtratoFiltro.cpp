/*
 * Lets the user choose a period and turns the choice into a pair of inclusive limits. The radio
 * buttons decide which inputs are enabled, and Filtrar checks those inputs, fills FFiltrou, FDI
 * and FDF and closes the dialog. On invalid input it shows a message and the dialog stays open.
 * The static editar hands the three values to the caller after a confirmation.
 */
#include "customers/qzaFrmExtratoFiltro.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/widgets/MessageBoxes.h"

namespace {

// The first day of the month and the first moment of the next one's eve: the whole month.
void mes(int aAno, int aMes, qz::DateTime &aDI, qz::DateTime &aDF) {
    // aMes counts from 1. QDate is invalid for a month outside 1 to 12, and the limits would be
    // meaningless.
    const QDate inicio(aAno, aMes, 1);
    aDI = qz::DateTime::fromDate(inicio);
    // Going one month forward and one day back finds the last day for any month length: February
    // 2024 goes to 1 March and back to 29 February. December passes through January of the next
    // year.
    aDF = qz::DateTime::fromParts(inicio.addMonths(1).addDays(-1), QTime(23, 59, 59, 999));
}

} // namespace

TfrmExtratoFiltro::TfrmExtratoFiltro(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmExtratoFiltro"));
    setWindowTitle(QStringLiteral("Extrato por"));
    auto *lay = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    rbMesAtual = new QRadioButton(QStringLiteral("Mês atual"), this);
    rbMesAtual->setObjectName(QStringLiteral("rbMesAtual"));
    rbOutroMes = new QRadioButton(QStringLiteral("Outro Mês"), this);
    rbOutroMes->setObjectName(QStringLiteral("rbOutroMes"));
    cbMes = new QComboBox(this);
    cbMes->setObjectName(QStringLiteral("cbMes"));
    cbMes->addItems({QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                     QStringLiteral("Abril"), QStringLiteral("Maio"), QStringLiteral("Junho"),
                     QStringLiteral("Julho"), QStringLiteral("Agosto"), QStringLiteral("Setembro"),
                     QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro")});
    edAno = new QLineEdit(this);
    edAno->setObjectName(QStringLiteral("edAno"));
    rbPorData = new QRadioButton(QStringLiteral("Por data: De"), this);
    rbPorData->setObjectName(QStringLiteral("rbPorData"));
    edDe = new QDateEdit(this);
    edDe->setObjectName(QStringLiteral("edDe"));
    edA = new QDateEdit(this);
    edA->setObjectName(QStringLiteral("edA"));
    for (QDateEdit *e : {edDe, edA}) {
        e->setCalendarPopup(true);
        // A date edit shows this text when it stands on its minimum date, so 1 January 1900 plays
        // the part of an empty field. The date is set to that minimum explicitly, because the
        // widget would otherwise start on a visible date.
        e->setSpecialValueText(QStringLiteral(" "));
        e->setMinimumDate(QDate(1900, 1, 1));
        e->setDate(e->minimumDate());
    }
    rbTodas = new QRadioButton(QStringLiteral("Todas as movimetações"), this);
    rbTodas->setObjectName(QStringLiteral("rbTodas"));
    g->addWidget(rbMesAtual, 0, 0);
    g->addWidget(rbOutroMes, 1, 0);
    g->addWidget(cbMes, 1, 1);
    g->addWidget(edAno, 1, 2);
    g->addWidget(rbPorData, 2, 0);
    g->addWidget(edDe, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("a"), this), 2, 2);
    g->addWidget(edA, 2, 3);
    g->addWidget(rbTodas, 3, 0);
    lay->addLayout(g);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar (F2)"), this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    botoes->addWidget(btnFiltrar);
    lay->addLayout(botoes);
    setConfirmButton(btnFiltrar);
    const QDate hoje = QDate::currentDate();
    // The combo index counts from 0 and the month from 1; Filtrar adds the 1 back.
    cbMes->setCurrentIndex(hoje.month() - 1);
    edAno->setText(QString::number(hoje.year()));
    rbMesAtual->setChecked(true);
    // Changing the choice toggles two buttons, so Habilita runs twice. That is harmless, as it
    // just derives the states from what is checked.
    for (QRadioButton *r : {rbMesAtual, rbOutroMes, rbPorData, rbTodas})
        connect(r, &QRadioButton::toggled, this, [this] { Habilita(); });
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    // Needed once by hand, because the initial choice was checked before the signals were
    // connected.
    Habilita();
}

void TfrmExtratoFiltro::Habilita() {
    cbMes->setEnabled(rbOutroMes->isChecked());
    edAno->setEnabled(rbOutroMes->isChecked());
    edDe->setEnabled(rbPorData->isChecked());
    edA->setEnabled(rbPorData->isChecked());
}

// Each failed check returns before accept, leaving the dialog open with the focus on the field to
// correct.
void TfrmExtratoFiltro::Filtrar() {
    if (rbPorData->isChecked()) {
        // The minimum date means that the field was left blank.
        if (edDe->date() == edDe->minimumDate()) {
            MsgInfo(QStringLiteral("Para o filtro escolhido a Data Inicial deve ser preenchida."), true);
            edDe->setFocus();
            return;
        }
        if (edA->date() == edA->minimumDate()) {
            MsgInfo(QStringLiteral("Para o filtro escolhido a Data Final deve ser preenchida."), true);
            edA->setFocus();
            return;
        }
        FDI = qz::DateTime::fromDate(edDe->date());
        // The whole last day counts.
        FDF = qz::DateTime::fromParts(edA->date(), QTime(23, 59, 59, 999));
        FFiltrou = true;
    } else if (rbOutroMes->isChecked()) {
        bool ok = false;
        const int ano = edAno->text().trimmed().toInt(&ok);
        // An empty or non-numeric text leaves ok false, so it gets the same message as a year out
        // of range.
        if (!ok || ano < 1900 || ano > 9999) {
            MsgInfo(QStringLiteral("O Ano informado é inválido."), true);
            edAno->setFocus();
            return;
        }
        mes(ano, cbMes->currentIndex() + 1, FDI, FDF);
        FFiltrou = true;
    } else if (rbMesAtual->isChecked()) {
        // Today is read at confirmation, so a dialog left open past midnight on the last day of a
        // month uses the new month.
        const QDate hoje = QDate::currentDate();
        mes(hoje.year(), hoje.month(), FDI, FDF);
        FFiltrou = true;
    } else {
        // The limits are not set in this case, so a caller has to look at the flag before using
        // them, as Monta does.
        FFiltrou = false;
    }
    accept();
}

// On cancel the arguments stay untouched. Each call creates a new dialog, so it opens on the
// current month and not on the period chosen before.
bool TfrmExtratoFiltro::editar(bool &aFiltrou, qz::DateTime &aDI, qz::DateTime &aDF) {
    TfrmExtratoFiltro dlg;
    if (!dlg.runModal()) return false;
    aFiltrou = dlg.FFiltrou;
    aDI = dlg.FDI;
    aDF = dlg.FDF;
    return true;
}
