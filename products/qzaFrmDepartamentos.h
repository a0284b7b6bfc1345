#pragma once
// The scale departments (table Departamento): the list and picker "Departamentos", its add/edit dialog and a
// pool of list forms. A department's number is what products keep in DepartamentoID and the scale file
// writes in two digits, so it is unique and from 1 to 99.
#include <cstdint>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QLineEdit;
class QPushButton;

namespace qz::widgets {
class DataGrid;
}

class TFrmDepartamentoInc : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmDepartamentoInc(QWidget *AOwner = nullptr);

    // Modal, for the row of that ID (0: a new department); true when it was written.
    static bool Editar(std::uint32_t aID, QWidget *AOwner = nullptr);
    void Prepara(std::uint32_t aID);
    // "&Salvar - F2": refuses a number out of 1..99 or another row's number, else writes and closes.
    bool Grava();

    QLineEdit *edDepartamento, *edDescricao;
    QPushButton *btSalvar, *btCancelar;
    bool FEditar = false;
    std::uint32_t iCod = 0;
};

class TfrmDepartamentos : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmDepartamentos(QWidget *AOwner = nullptr);

    // The picker on the number (when not 0); true on OK, with the current row's number (unchanged when the
    // list is empty).
    bool Pesquisar(std::uint16_t &aDepartamento);
    void Carrega();
    // "&Excluir": after the question; products keep the number.
    void cmExcluirClick();

    qz::widgets::DataGrid *grid;
    QPushButton *btOk, *btNovo, *btEditar, *btExcluir;
};

// The pool of list forms for the program's run.
class TFrmDepartamentosPesqList {
public:
    static TfrmDepartamentos *GetFrm();
    static void ReleaseFrm(TfrmDepartamentos *aFrm);
    static void Limpa();
};
