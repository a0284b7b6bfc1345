/*
 * Edits the two per-state value lists of a product and the mode that says which of them is used.
 * Editar loads the combo and both grid columns from the caller's variables, runs the dialog and
 * writes all three back after a confirmation. The mode decides which column is visible, but both
 * are loaded and stored whatever the mode.
 */
#include "purchases/qzaFrmMVAPauta.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "purchases/PerStateGrid.h"
#include "shell/Protegido.h"

TFrmMVAPauta::TFrmMVAPauta(QWidget *aOwner) : BaseDialog(aOwner) {
    setObjectName(QStringLiteral("FrmMVAPauta"));
    setWindowTitle(QStringLiteral("MVA / Pauta"));
    setSwallowEnter(true);
    auto *l = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    cbModo = new QComboBox(this);
    cbModo->setObjectName(QStringLiteral("cbModo"));
    cbModo->addItem(QStringLiteral("Calcular por MVA - Margem de Valor Agregado"), ModoMVA);
    cbModo->addItem(QStringLiteral("Calcular por Pauta"), ModoPauta);
    // Qt makes the first item added to an empty combo current, so the index goes back to -1:
    // Confirma must be able to tell that no mode was chosen.
    cbModo->setCurrentIndex(-1);
    f->addRow(QStringLiteral("Base de cálculo do ICMS S.T. por:"), cbModo);
    l->addLayout(f);
    lbPrompt = new QLabel(QStringLiteral("Informe o MVA de cada estado:"), this);
    lbPrompt->setObjectName(QStringLiteral("lbPrompt"));
    l->addWidget(lbPrompt);
    grid = new PerStateGrid(this);
    colMVA = grid->addValueColumn(QStringLiteral("MVA"), PerStateGrid::Kind::Percent, false);
    colPauta = grid->addValueColumn(QStringLiteral("Pauta"), PerStateGrid::Kind::Money, true);
    l->addWidget(grid, 1);
    std::tie(btnOk, btnCancelar) = addConfirmRow(l, QStringLiteral("Ok - F2"), QStringLiteral("btnOk"));
    connect(btnOk, &QPushButton::clicked, this, [this] { protegido([this] { Confirma(); }); });
    // activated comes from the user's choice and not from setCurrentIndex, so the mode preset by
    // Editar is applied to the columns in showEvent.
    connect(cbModo, &QComboBox::activated, this, [this] {
        MostraColunas();
        grid->setFocus();
    });
    resize(380, 560);
}

void TFrmMVAPauta::MostraColunas() {
    // Without a chosen mode currentData is invalid and toInt gives 0, so the MVA column is the one
    // shown.
    const bool pauta = cbModo->currentData().toInt() == ModoPauta;
    grid->setColumnHidden(colMVA, pauta);
    grid->setColumnHidden(colPauta, !pauta);
    // The current cell must not stay in the column just hidden. The row is kept, and -1 (no
    // current cell yet) becomes row 0.
    grid->setCurrentCell(grid->currentRow() < 0 ? 0 : grid->currentRow(), pauta ? colPauta : colMVA);
}

void TFrmMVAPauta::showEvent(QShowEvent *aEvento) {
    BaseDialog::showEvent(aEvento);
    MostraColunas();
    if (cbModo->currentIndex() < 0)
        cbModo->setFocus();
    else
        grid->setFocus();
}

void TFrmMVAPauta::Confirma() {
    // Pending grid input goes in before the dialog can close, because Editar reads the grid once
    // runModal returns.
    grid->commitPending();
    if (cbModo->currentIndex() < 0) {
        cbModo->setFocus();
        throw EVeltrin(QStringLiteral("É necessário selecionar a base de cálculo do ICMS ST"));
    }
    accept();
}

bool TFrmMVAPauta::Editar(QString &aMVA, QString &aPauta, std::optional<int> &aModo, QWidget *aOwner) {
    TFrmMVAPauta f(aOwner);
    // findData gives -1 for a value that is not in the combo, so an unknown mode opens unselected
    // just as an empty one does; 5 selects index 1.
    f.cbModo->setCurrentIndex(aModo ? f.cbModo->findData(*aModo) : -1);
    f.grid->load(f.colMVA, aMVA);
    f.grid->load(f.colPauta, aPauta);
    if (!f.runModal()) return false;
    aMVA = f.grid->store(f.colMVA, aMVA);
    aPauta = f.grid->store(f.colPauta, aPauta);
    aModo = f.cbModo->currentData().toInt();
    return true;
}
