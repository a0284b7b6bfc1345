#pragma once
// The kit editor of the product editor's "Kit / Combo" page: the components with quantity, unit price and
// total, the kit total, and the apportioning of a typed kit total over the components. Components removed
// while it is open stay hidden until the product is saved; the editor writes what Itens() answers.
#include <functional>
#include <vector>

#include <QWidget>

#include "platform/core/Currency.h"
#include "platform/core/Guid.h"
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qz::widgets {
class DataGrid;
}

struct TItemCombo {
    qz::Guid Filho;
    QString Codigo, Descricao;
    double Qtd = 0; // a quantity: the schema keeps it as a double column
    qz::Currency Unitario, Total, TotalRateio;
    bool Del = false;
};

class TfrmCombo : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCombo(QWidget *AOwner = nullptr);

    // The components stored for the kit of that UID (none for a new product).
    void Carrega(const QString &aUID);
    // Sum of the components' totals into the total box.
    void Totaliza();
    // Refuses a component already in the kit ("O produto informado já existe no Kit / Combo").
    void Adiciona(const TItemCombo &aItem);
    void Altera(int aLinha, double aQtd, qz::Currency aUnitario, qz::Currency aTotal);
    void Exclui(int aLinha);
    // A typed kit total shared over the components in proportion to their totals; refused while they sum 0.
    void Rateia(qz::Currency aTotal);

    // The components to write: after an apportioning each unit price is its share per unit.
    std::vector<TItemCombo> Itens() const;
    // The rows shown, in order (removed ones left out).
    std::vector<int> Visiveis() const;
    const std::vector<TItemCombo> &Linhas() const { return FItens; }
    qz::Currency FTotal;
    bool usourateio = false;
    // After every change of the total: the product's price follows the total box.
    std::function<void(qz::Currency aTotal)> FOnAtualizaTotal;

    void cmIncluirClick();
    void cmEditarClick();
    void cmExcluirClick();

    qz::widgets::DataGrid *grid;
    QPushButton *btIncluir, *btEditar, *btExcluir;
    QLineEdit *edTotal;

private:
    void CarregaGrid();
    int LinhaAtual() const; // index into FItens, -1 when none
    void Avisa();

    std::vector<TItemCombo> FItens;
    bool FPreenchendo = false;
};

// "Incluir Item para o Kit / Combo": one component chosen with the picker (no kits), its quantity and price.
class TfrmComboInc : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmComboInc(QWidget *AOwner = nullptr);

    static bool IncluirItem(TItemCombo &aItem, QWidget *AOwner = nullptr);
    static bool EditarItem(TItemCombo &aItem, QWidget *AOwner = nullptr);

    // The product of that ID (its description, price and UID), or none when it is not found.
    void DefineProduto(std::uint32_t aID);
    void Recalcula();
    // "Incluir - F2": refuses a missing product, a quantity not above 0 and texts that are no numbers.
    bool Confirma();
    void Le(TItemCombo &aItem) const;

    QLineEdit *edProduto, *edQtd, *edUnitario, *edTotal;
    QPushButton *btPesquisar, *btIncluir, *btCancelar;
    bool FEditar = false;
    std::uint32_t FProdID = 0;
    QString FProdUID;
};
