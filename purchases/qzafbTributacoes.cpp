/*
 * Shows the BRTrib table in a grid and starts the work on it: TFrmBRTrib_nfe creates and edits a
 * rule, TFrmBRTribPesq deletes one, and ImportaArquivoIBPT runs the import. New, edit and delete
 * reload the grid only when the form called returns true. The ID of the current row is what edit
 * and delete pass on.
 */
#include "purchases/qzafbTributacoes.h"

#include <QLayout>
#include <QToolButton>

#include "platform/db/Table.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "purchases/DadosAbertos.h"
#include "purchases/IbptFileImport.h"
#include "purchases/TaxDataAccess.h"
#include "purchases/qzaFrmBRTribPesq.h"
#include "purchases/qzaFrmBRTrib_nfe.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::widgets::GridColumn;

TfbTributacoes::TfbTributacoes(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbTributacoes"));
    setWindowTitle(QStringLiteral("Tributações"));
    grid = new qz::widgets::DataGrid(panPri);
    grid->setObjectName(QStringLiteral("grid"));
    // Edit and delete look up ID by this column name, so it must stay even if its caption changes.
    grid->setColumns({GridColumn::make(QStringLiteral("ID"), QStringLiteral("Código"), 60),
                      GridColumn::make(QStringLiteral("Nome"), QStringLiteral("Nome"), 260),
                      GridColumn::make(QStringLiteral("Origem"), QStringLiteral("Origem"), 200),
                      GridColumn::make(QStringLiteral("Monofasico"), QStringLiteral("Monofásico"), 80)});
    grid->setGroupBoxVisible(false);
    panPri->layout()->addWidget(grid);
    cmImportarIBPT =
        BarMgrBar1->addLargeButton(QStringLiteral("cmImportarIBPT"), QStringLiteral("Importar IBPT"));
    cmNovo->setText(QStringLiteral("&Novo"));
    cmEditar->setText(QStringLiteral("&Editar"));
    cmApagar->setText(QStringLiteral("&Apagar"));
    connect(cmNovo, &QToolButton::clicked, this, [this] { protegido([this] { cmNovoClick(); }); });
    connect(cmEditar, &QToolButton::clicked, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(cmApagar, &QToolButton::clicked, this, [this] { protegido([this] { cmApagarClick(); }); });
    connect(cmImportarIBPT, &QToolButton::clicked, this,
            [this] { protegido([this] { cmImportarIBPTClick(); }); });
    connect(grid, &qz::widgets::DataGrid::rowActivated, this,
            [this] { protegido([this] { cmEditarClick(); }); });
    // Runs after the grid has its columns, since the reload fills them; inside the constructor the
    // virtual call reaches this class's version.
    protegido([this] { FiltraDados(); });
}

void TfbTributacoes::FiltraDados() {
    TDados *d = DadosAbertos();
    // Without open data the reload is skipped and the grid is left untouched.
    if (!d) return;
    qz::purchases::ReloadGrid(*grid, QStringLiteral("BRTrib"), QStringLiteral("IID"));
}

void TfbTributacoes::cmNovoClick() {
    std::uint16_t id = 0;
    if (TFrmBRTrib_nfe::Editar(true, id, this)) FiltraDados();
}

void TfbTributacoes::cmEditarClick() {
    const QVariant v = grid->currentValue(QStringLiteral("ID"));
    if (!v.isValid() || v.isNull()) return;
    // Rule IDs are handled as 16 bits, so they must not exceed 65535: the cast would turn 65537
    // into 1.
    std::uint16_t id = std::uint16_t(v.toUInt());
    if (TFrmBRTrib_nfe::Editar(false, id, this)) FiltraDados();
}

void TfbTributacoes::cmApagarClick() {
    const QVariant v = grid->currentValue(QStringLiteral("ID"));
    if (!v.isValid() || v.isNull()) return;
    // Same 16-bit limit as in cmEditarClick. The delete is shared with the picker form, not part
    // of the edit form.
    if (TFrmBRTribPesq::Apagar(std::uint16_t(v.toUInt()), this)) FiltraDados();
}

// Leaves the grid alone: the import's outcome is not looked at and no reload follows.
void TfbTributacoes::cmImportarIBPTClick() {
    ImportaArquivoIBPT(this);
}
