#pragma once
// "Remover Itens por Código de Barras": products read by their codes are queued against the quantities
// launched in the transaction being entered, then all queued quantities leave it at once through the item
// lines' own removal, so that kit children, discounts and totals stay right.
#include <cstdint>
#include <vector>

#include <QHash>
#include <QString>

#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TFrmIME_Root;

namespace qz::widgets {
class DataGrid;
}

class TfbRemoveItens : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    struct Linha {
        QString Codigo; // as read
        std::uint32_t ID = 0;
        QString Produto;
        double qtd = 0;
    };

    explicit TfbRemoveItens(TFrmIME_Root &aRoot, QWidget *AOwner = nullptr);

    // Modal over the editor's item root; true when the queued items were removed.
    static bool Editar(TFrmIME_Root &aRoot, QWidget *AOwner = nullptr);

    // Enter in "Código" or "OK": the typed code and quantity join the list, or a refusal is raised.
    void LeCodigo();
    // "Apagar": the list row leaves, and its quantity may be read again.
    void ApagaLinha(int aLinha);
    // "Remover Itens - F2".
    void Remover();

    const std::vector<Linha> &Lista() const { return FLista; }

    QLineEdit *edCodigo;
    QSpinBox *edQtd;
    QCheckBox *cbExtra;
    qz::widgets::DataGrid *grid;
    QPushButton *btnOk, *btnApagar, *btnRemover, *btnCancelar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The product the code names: the repeated-code picker when several share it; 0 when none.
    std::uint32_t Produto(const QString &aCodigo);
    // What the transaction holds of the product, kit children left out.
    double Lancado(std::uint32_t aProduto) const;
    [[noreturn]] void Recusa(const QString &aMensagem);
    void CarregaGrid();

    TFrmIME_Root &FRoot;
    std::vector<Linha> FLista;
    // By product: the launched quantity and the quantity already queued.
    struct Qtd {
        double qtd = 0;
        double qtdRem = 0;
    };
    QHash<std::uint32_t, Qtd> tQtd;
};
