/*
 * Builds a list with the single column Nome and adds two buttons to the command bar inherited from
 * the base frame; it connects no signals and loads no rows.
 */
#include "shell/fbGrupoUsuarios.h"

#include <QLayout>
#include <QToolButton>

#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "shell/BotaoBarra.h"

TfbGrupoUsuarios::TfbGrupoUsuarios(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbGrupoUsuarios"));
    cmDesativar =
        BarMgrBar1->addLargeButton(QStringLiteral("cmDesativar"), QStringLiteral("Desativar Grupo"));
    cmReativar = BarMgrBar1->addLargeButton(QStringLiteral("cmReativar"), QStringLiteral("Reativar Grupo"));
    MostraBotaoBarra(cmPeriodo, false);
    grid = new qz::widgets::DataGrid(panPri);
    grid->setObjectName(QStringLiteral("gridGrupos"));
    // The base frame has already given panPri a layout; joining it makes the grid follow the
    // panel's size.
    panPri->layout()->addWidget(grid);
    grid->setColumns({qz::widgets::GridColumn::make(QStringLiteral("Nome"), QStringLiteral("Grupo"), 320)});
    grid->setGroupBoxVisible(false);
    grid->setFooterVisible(false);
}
