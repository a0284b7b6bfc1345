#pragma once
// The editor of one time-running-out notice ("Aviso de tempo acabando"). It works on a copy of the six
// fields and writes them to the table's row only on a save that passes its checks; a refused save keeps the
// dialog open with the values typed. Saving needs right 23 (administrators always).
#include <QPointer>

#include "platform/db/MemTable.h"
#include "platform/widgets/BaseDialog.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TSomAviso;

namespace qz::db {
class Table;
}

class TFrmAviso : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    static constexpr int DireitoSalvar = 23;

    explicit TFrmAviso(QWidget *AOwner = nullptr);
    ~TFrmAviso() override;

    // Each shows the dialog modally and frees it once closed.
    void Novo(qz::db::Table &aTabela);
    void Editar(qz::db::Table &aTabela);

    // Throws EVeltrin on the first check that fails, in the order of the dialog.
    void Gravar();
    void cmGravarClick();
    void btnSelecionarClick();
    void btnOuvirClick();
    // The type rules, on every change of Tipo.
    void AplicaTipo();

    qz::db::MemTable &Copia() { return FCopia; }

    QSpinBox *edMinutos;
    QGroupBox *grpTexto;
    QLineEdit *edTexto;
    QSpinBox *edSegundos;
    QCheckBox *cbPiscar;
    QGroupBox *rgTipo;
    QButtonGroup *FTipos;
    QGroupBox *grpSom;
    QToolButton *btnOuvir, *btnSelecionar;
    QToolButton *cmGravar, *cmCancelar;
    TSomAviso *FSom;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Mostra();
    void MostraCampos();
    bool Editando() const;

    qz::db::MemTable FCopia;
    qz::db::Table *FTabela = nullptr;
    bool FNovo = false;
    bool FMostrando = false; // the controls are being filled from the copy
};
