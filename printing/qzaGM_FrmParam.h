#pragma once
// The template parameter editor: the store data print templates show (name, address, phones, logos, free
// texts and three receipt options), one grid row each, over a one-row copy of the store configuration.
// It runs alone as a modal dialog or as a page of another window; saving sends the changed settings to the
// store server and writes the row, and does nothing when nothing changed.
#include <memory>

#include <QString>
#include <QStringList>

#include "shell/frmBaseNew.h"

class QPushButton;
class QWidget;

namespace qz::db {
class MemTable;
}
namespace qz::widgets {
class VerticalGrid;
}

class TFrmGMParam : public TfrmBaseNew {
    Q_OBJECT
public:
    explicit TFrmGMParam(QWidget *AOwner = nullptr);
    ~TFrmGMParam() override;

    // Shows only the rows of the listed fields, modally; true when it closed by saving.
    static bool Editar(const QStringList &aCampos, QWidget *AOwner = nullptr);
    // Shows only the rows of the listed fields (names in any case).
    void VisCampos(const QStringList &aCampos);
    // Stores the values when any changed; true when it stored them. Store-server and database errors pass
    // on, and the configuration in memory then stays as the store keeps it.
    bool Save();
    // A logo was changed or removed, or another field differs from the configuration row.
    bool Alterou();
    // Places the buttons over the visible logo rows.
    void AjustaPos();
    // Becomes a page of another window: no buttons of its own, and Esc or Enter do not close it.
    void Embute(QWidget *aPagina);

    // The picture of logo 1 or 2 from a file the user chooses, and its removal.
    void SelecionaLogo(int aLogo);
    void ApagaLogo(int aLogo);

    qz::db::MemTable &MT() { return *FMT; }

    qz::widgets::VerticalGrid *Grid;
    QWidget *panBotoes;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;
    // Per logo (index 0 for the first): select, delete and change.
    QPushButton *btnSelLogo[2];
    QPushButton *btnApagaLogo[2];
    QPushButton *btnAlteraLogo[2];

    bool FAlterouLogo = false;
    bool FAlterouLogo2 = false;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CriaMT();
    void CriaBotoesLogo();
    void btnSalvarClick();
    void AjustaTamanho();
    bool &AlterouLogo(int aLogo) { return aLogo == 1 ? FAlterouLogo : FAlterouLogo2; }

    std::unique_ptr<qz::db::MemTable> FMT;
    bool FEmbutido = false;
};
