/*
 * Shows the tax table in a grid and hands new, edit and delete to TFrmTax, reloading through
 * FiltraDados when that form returns true. The grid's tax_id column links the two: edit and delete
 * take the record from the current row's value.
 */
#include "purchases/qzafbTax.h"

#include <QLayout>
#include <QToolButton>

#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"
#include "purchases/DadosAbertos.h"
#include "purchases/TaxDataAccess.h"
#include "purchases/qzaFrmTax.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::widgets::GridColumn;

TfbTax::TfbTax(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbTax"));
    setWindowTitle(QStringLiteral("Tax"));
    grid = new qz::widgets::DataGrid(panPri);
    grid->setObjectName(QStringLiteral("grid"));
    // tax_id and nome are read back by name in the click handlers, so renaming either column here
    // means changing those too.
    grid->setColumns({GridColumn::make(QStringLiteral("tax_id"), QStringLiteral("ID"), 50),
                      GridColumn::make(QStringLiteral("nome"), QStringLiteral("Nome"), 240),
                      GridColumn::make(QStringLiteral("perc"), QStringLiteral("%"), 70),
                      GridColumn::make(QStringLiteral("grupo"), QStringLiteral("Grupo"), 60)});
    grid->setGroupBoxVisible(false);
    panPri->layout()->addWidget(grid);
    cmNovo->setText(QStringLiteral("&Novo"));
    cmEditar->setText(QStringLiteral("&Editar"));
    cmApagar->setText(QStringLiteral("&Apagar"));
    connect(cmNovo, &QToolButton::clicked, this, [this] { protegido([this] { cmNovoClick(); }); });
    connect(cmEditar, &QToolButton::clicked, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(cmApagar, &QToolButton::clicked, this, [this] { protegido([this] { cmApagarClick(); }); });
    connect(grid, &qz::widgets::DataGrid::rowActivated, this,
            [this] { protegido([this] { cmEditarClick(); }); });
    // Comes last because the load needs the grid and its columns. During construction the virtual
    // call resolves to this class's own FiltraDados, even for a derived object.
    protegido([this] { FiltraDados(); });
}

void TfbTax::FiltraDados() {
    TDados *d = DadosAbertos();
    // With no open data the grid stays as it is, so the form can still be built.
    if (!d) return;
    grid->setColumnCaption(QStringLiteral("nome"), QStringLiteral("Nome"));
    grid->setColumnCaption(QStringLiteral("grupo"), QStringLiteral("Grupo"));
    qz::purchases::ReloadGrid(*grid, QStringLiteral("tax"), QStringLiteral("I_tax_id"));
}

void TfbTax::cmNovoClick() {
    std::uint32_t id = 0;
    if (TFrmTax::Editar(true, id, this)) FiltraDados();
}

void TfbTax::cmEditarClick() {
    const QVariant v = grid->currentValue(QStringLiteral("tax_id"));
    // An invalid or null tax_id means there is nothing to edit; row activation takes this path as
    // well as the button.
    if (!v.isValid() || v.isNull()) return;
    std::uint32_t id = v.toUInt();
    if (TFrmTax::Editar(false, id, this)) FiltraDados();
}

void TfbTax::cmApagarClick() {
    const QVariant v = grid->currentValue(QStringLiteral("tax_id"));
    if (!v.isValid() || v.isNull()) return;
    if (TFrmTax::Apagar(v.toUInt(), grid->currentValue(QStringLiteral("nome")).toString(), this))
        FiltraDados();
}
