#pragma once
// The user-group list: the user list's layout with "Desativar Grupo" and "Reativar Grupo"; groups are not
// kept yet, so its commands and filtering do nothing.
#include <QString>

#include "shell/ufmFormBase.h"

class QToolButton;

class TfbGrupoUsuarios : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbGrupoUsuarios(QWidget *AOwner = nullptr);
    static QString Descricao() { return QStringLiteral("Grupos de Usuários"); }

    qz::widgets::DataGrid *GetGridPrincipal() override { return grid; }

    qz::widgets::DataGrid *grid;
    QToolButton *cmDesativar;
    QToolButton *cmReativar;
};
