#pragma once
// "Cadastro de Usuários e Grupos": a tab container with its own form manager, hosting the user list and the
// group list; filtering, refresh and the export grid go to the frame shown.
#include <QString>

#include "shell/ufmFormBase.h"

namespace qz::widgets {
class PageControl;
}

class TfbUserGrupo : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbUserGrupo(QWidget *AOwner = nullptr);
    ~TfbUserGrupo() override;
    static QString Descricao() { return QStringLiteral("Cadastro de Usuários e Grupos"); }

    void FiltraDados() override;
    void Refresh() override;
    qz::widgets::DataGrid *GetGridPrincipal() override;

    TFormManager *FM;
    qz::widgets::PageControl *Paginas;
};
