#pragma once
// "Consulta de Produto": a read-only price and stock lookup. Part of a code, description or brand narrows the
// list; one product's code, description, stock and price show in large print. It changes nothing.
#include <vector>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qz::widgets {
class DataGrid;
}

class TFProdutoPesquisa : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    struct TLinha {
        QString Codigo;
        QString Descricao;
        qz::Currency Preco;
        double EstoqueAtual = 0;
        QString Categoria;
        QString Marca; // the brand's name
    };

    explicit TFProdutoPesquisa(QWidget *AOwner = nullptr);

    // Modal: opens the source lists and shows every product.
    static void Mostrar(QWidget *AOwner = nullptr);

    // Opening: the page "Lista", the source lists read, the list loaded with the (empty) search text.
    void Abre();
    // The list again for the search box's text.
    void Carrega();
    // The current row on the page "Produto".
    void MostraProduto();
    // The page "Produto" (0) or "Lista" (1).
    void Pagina(int aPagina);

    const std::vector<TLinha> &Dados() const { return FDados; }
    // "R$ " and the price with two decimals and a comma.
    static QString PrecoStr(qz::Currency aPreco);

    QLineEdit *edBusca;
    QTabWidget *Paginas;
    qz::widgets::DataGrid *grid;
    QLabel *lbCodigo, *lbDescricao, *lbEstoque, *lbPreco;
    QPushButton *btnFechar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Move(int aPasso);

    std::vector<TLinha> FDados;
};
