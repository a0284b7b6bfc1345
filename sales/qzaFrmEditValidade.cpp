/*
 * Shows one quote validity in two linked forms, a length in days, months or years and an end date,
 * and keeps them in step while the user edits. Editar copies the validity into the widgets, runs
 * the dialog and copies the result back only on OK. A change on either side recalculates the other
 * and records in FUltimoData which side was edited last, and that decides the mode stored.
 * FAtualizando is held while code writes to the widgets, so their signals do not start a second
 * calculation.
 */
#include "sales/qzaFrmEditValidade.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "sales/qzValidadeOrcamento.h"

TFrmEditValidade::TFrmEditValidade(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmEditValidade"));
    setWindowTitle(QStringLiteral("Validade do Orçamento"));
    edTempo = new QSpinBox(this);
    edTempo->setObjectName(QStringLiteral("edTempo"));
    edTempo->setRange(1, 999);
    lbDias = new QRadioButton(QStringLiteral("dias"), this);
    lbMeses = new QRadioButton(QStringLiteral("&meses"), this);
    lbAnos = new QRadioButton(QStringLiteral("&anos"), this);
    lbDias->setObjectName(QStringLiteral("lbDias"));
    lbMeses->setObjectName(QStringLiteral("lbMeses"));
    lbAnos->setObjectName(QStringLiteral("lbAnos"));
    lbDias->setChecked(true);
    edAte = new QDateEdit(this);
    edAte->setObjectName(QStringLiteral("edAte"));
    edAte->setCalendarPopup(true);
    edAte->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    ckSemValidade = new QCheckBox(QStringLiteral("Esse orçamento não tem validade"), this);
    ckSemValidade->setObjectName(QStringLiteral("ckSemValidade"));
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    setConfirmButton(btnOk);

    auto *unidades = new QHBoxLayout;
    unidades->addWidget(edTempo);
    // The three buttons share the dialog as parent, so Qt keeps them mutually exclusive without a
    // button group.
    for (QRadioButton *r : {lbDias, lbMeses, lbAnos})
        unidades->addWidget(r);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Válido por"), unidades);
    form->addRow(QStringLiteral("Válido até"), edAte);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(ckSemValidade);
    lay->addLayout(botoes);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(edAte, &QDateEdit::dateChanged, this, [this] { DataAlterada(); });
    connect(edTempo, &QSpinBox::valueChanged, this, [this] { TempoAlterado(); });
    // Choosing another unit toggles two buttons, one off and one on; reacting only to the one
    // switched on gives a single recalculation.
    for (QRadioButton *r : {lbDias, lbMeses, lbAnos})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) TempoAlterado();
        });
    connect(ckSemValidade, &QCheckBox::toggled, this, [this] { Atualiza(); });
}

bool TFrmEditValidade::Editar(TqzValidadeOrcamento &aValidade, QWidget *parent) {
    TFrmEditValidade dlg(parent);
    dlg.Carrega(aValidade);
    if (!dlg.runModal()) return false;
    dlg.Grava(aValidade);
    return true;
}

std::uint8_t TFrmEditValidade::Unidade() const {
    return lbMeses->isChecked()  ? TqzValidadeOrcamento::vuMeses
           : lbAnos->isChecked() ? TqzValidadeOrcamento::vuAnos
                                 : TqzValidadeOrcamento::vuDias;
}

// Fills the widgets under FAtualizando, otherwise setting the date or the length would run the
// handlers and change FUltimoData before the user had touched anything.
void TFrmEditValidade::Carrega(const TqzValidadeOrcamento &aValidade) {
    FAtualizando = true;
    FInicio = aValidade.DataInicial;
    if (aValidade.Modo == TqzValidadeOrcamento::vmData) {
        FUltimoData = true;
        edAte->setDate(aValidade.Data.date());
        lbDias->setChecked(true);
        // The length shown for a fixed date is its distance from the start: a start on the 1st and
        // an end on the 11th give 10 days. The spin box holds it within 1 to 999.
        edTempo->setValue(int(aValidade.Data.datePart().value() - FInicio.datePart().value()));
    } else if (aValidade.Modo == TqzValidadeOrcamento::vmTempo) {
        (aValidade.UTempo == TqzValidadeOrcamento::vuMeses  ? lbMeses
         : aValidade.UTempo == TqzValidadeOrcamento::vuAnos ? lbAnos
                                                            : lbDias)
            ->setChecked(true);
        edTempo->setValue(aValidade.Tempo);
        edAte->setDate(aValidade.ValidoAte().date());
    } else {
        ckSemValidade->setChecked(true);
        edAte->setDate(FInicio.date());
    }
    FAtualizando = false;
    // Called by hand because toggled fires only when the box changes state, which it does not when
    // the validity has a term.
    Atualiza();
}

// Writes the length, the unit and the date whatever the mode, so both forms are stored as shown;
// DataInicial is left alone.
void TFrmEditValidade::Grava(TqzValidadeOrcamento &aValidade) const {
    aValidade.Modo = ckSemValidade->isChecked() ? TqzValidadeOrcamento::vmSemValidade
                     : FUltimoData              ? TqzValidadeOrcamento::vmData
                                                : TqzValidadeOrcamento::vmTempo;
    aValidade.UTempo = Unidade();
    aValidade.Tempo = edTempo->value();
    aValidade.Data = qz::DateTime::fromDate(edAte->date());
}

void TFrmEditValidade::DataAlterada() {
    if (FAtualizando) return;
    FAtualizando = true;
    FUltimoData = true;
    lbDias->setChecked(true);
    // Whole days from the start: the 10th to the 25th gives 15. A date on or before the start
    // would give 0 or less and shows as 1, while the date box keeps what was picked.
    const int dias = int(qz::DateTime::fromDate(edAte->date()).value() - FInicio.datePart().value());
    edTempo->setValue(dias < 1 ? 1 : dias);
    FAtualizando = false;
}

void TFrmEditValidade::TempoAlterado() {
    if (FAtualizando) return;
    FAtualizando = true;
    FUltimoData = false;
    // Without FAtualizando this would call DataAlterada, which would switch the unit back to days
    // and mark the date as the last change.
    edAte->setDate(TqzValidadeOrcamento::Calcula(FInicio, edTempo->value(), Unidade()).date());
    FAtualizando = false;
}

void TFrmEditValidade::Atualiza() {
    const bool ativo = !ckSemValidade->isChecked();
    // The list type is spelled out because the widgets have different pointer types, from which no
    // common type can be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{edTempo, lbDias, lbMeses, lbAnos, edAte})
        w->setEnabled(ativo);
}
