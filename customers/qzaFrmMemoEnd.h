#pragma once
// One address shown as its multi-line summary in a read-only memo; entering (or clicking) the memo opens the
// address dialog on the copy being edited. Hosts compare DadosAnt (as loaded) with DadosAtu (as edited).
#include <functional>

#include <QWidget>

#include "objects/qzEndereco.h"

class QTextEdit;
namespace qz::db {
class Dataset;
}

class TFrmMemoEnd : public QWidget {
    Q_OBJECT
public:
    explicit TFrmMemoEnd(QWidget *parent = nullptr);

    // DadosAnt := the dataset's current row, DadosAtu := a copy.
    void LoadFromDataset(qz::db::Dataset &aDataset);
    // A new empty address (new id).
    void Clear();
    // The address dialog on DadosAtu at position PosEnd; OnAfterEditar follows whether confirmed or not.
    bool Editar();
    const qz::Guid &ID() const { return DadosAnt.enID; }
    // The memo shows DadosAtu again.
    void Mostra();

    QTextEdit *M;
    TqzEndereco DadosAnt;
    TqzEndereco DadosAtu;
    bool ValidarNFe = false;
    int PosEnd = 0;
    QWidget *ParentFrm = nullptr;
    bool EditOnClick = false;
    bool MostrarRota = true;
    std::function<void(TFrmMemoEnd &)> OnAfterEditar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PedeEdicao();
};
