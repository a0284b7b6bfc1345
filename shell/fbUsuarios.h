#pragma once
// The user list: every cached user as "name (user name)", an icon for active or switched-off users, bold
// for administrators; new, edit, clone, delete, deactivate and reactivate. The list follows the server's
// user events.
#include <QString>

#include "shell/ufmFormBase.h"

class QToolButton;

class TfbUsuarios : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbUsuarios(QWidget *AOwner = nullptr);
    static QString Descricao() { return QStringLiteral("Usuários"); }

    void FiltraDados() override;
    void AtualizaDireitos() override;
    qz::widgets::DataGrid *GetGridPrincipal() override { return grid; }

    void cmNovoClick();
    void cmEditarClick();
    void cmApagarClick();
    void cmClonarClick();
    void cmDesativarClick();
    void cmReativarClick();

    // Puts the grid and the main data module's user table on the user (false when the list lacks it).
    bool Seleciona(const QString &aUsername);
    // The user name of the grid's current row; empty when none.
    QString UsernameAtual() const;

    qz::widgets::DataGrid *grid;
    QToolButton *cmClonar;
    QToolButton *cmDesativar;
    QToolButton *cmReativar;

private:
    // The main data module's user table stands on the grid's current user.
    bool PosicionaTabela();
    void AjustaComandosLinha();
    void MudaInativo(bool aInativo);
};
