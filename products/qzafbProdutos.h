#pragma once
// The product list, the first tab of the products/stock container: the products of table Produto found by
// code, extra code, EAN/GTIN, numeric code or description, the views (below the minimum, inactive
// products, only products already sold), the financial footer over the rows shown, and every product
// action: new, edit, delete, inactivate, expiry lots, stock postings of each kind, labels, the scale export
// and the price and stock tools.
#include <memory>

#include <QHash>

#include "shell/ufmFormBase.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TBuscaProduto;

namespace qz::db {
class Table;
}

class TfbProdutos : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbProdutos(QWidget *AOwner = nullptr);
    ~TfbProdutos() override;

    static QString Descricao() { return QStringLiteral("Produtos"); }

    // Each takes the typed text and, when some product's key starts with it (case and accents aside), narrows
    // the list to those products and answers true; otherwise changes nothing.
    bool ECodigo(const QString &S);
    bool ECodigo2(const QString &S);
    bool EEanGtin(const QString &S);
    // The text as a whole number equal to some product's numeric code: the list shows exactly those.
    bool ECodigoNum(const QString &S);
    // The search routine: runs when the search text changes, on "Busca Avançada" and on Esc.
    void Busca();

    void FiltraDados() override;
    void Refresh() override;
    void AtualizaDireitos() override;
    void processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) override;
    void AjustaLayoutLargeButton(QToolButton *B) override;
    qz::widgets::DataGrid *GetGridPrincipal() override { return gridProdutos; }

    // The search box gets the focus 100 ms later, when the list is still on screen.
    void AtivaTimerFoco();
    // Labels for the items of a stored transaction.
    void GerarEtq(int aTran);

    void AjustaExibir();
    void AjustaFin();
    // "Mostrar Observações": each product's note under its row, or not.
    void MostraObs(bool aMostrar);
    void RefreshBotoes();

    void cmNovoClick();
    void cmEditarClick();
    // Refuses products with sales, purchases, returns or later kinds in their history and kit components;
    // otherwise, on confirmation, deletes the product with its kit items, supplier links and expiry lots
    // and records the deletion, in one transaction.
    void cmApagarClick();
    // Toggles Inativo on the product and on its supplier links (right 13).
    void cmInativarClick();
    void cmAdicionarValidadeClick();
    // A stock posting of the given kind through the transaction editor.
    void NovoMovEst(int aTipoTran);

    // The view as the list shows it; open once the rights were refreshed with a store database.
    qz::db::Table *Tab() const { return FTab.get(); }
    // The view's current description, after "Exibir: ".
    QString NomeVista() const;

    qz::widgets::DataGrid *gridProdutos;
    QLineEdit *edBusca;
    QLabel *lbPrompt;
    QToolButton *cmBuscaAvancada, *cmAgrupar;
    QToolButton *cmEstoque, *cmEtiqueta, *cmValidade, *cmInativar, *cmExibir, *cmImprimirLista;
    QMenu *pmEstoque, *pmEntrada, *pmSaida, *pmExibir, *pmFerramentas;
    QAction *cmTodos, *cmPoucoEstoque, *cmSugestao, *cmTXITENS, *cmFinanceiro, *cmVendidos, *cmInativos,
        *cmMostrarObs;
    QAction *cmReprocessar, *cmZerarEstoque, *cmReajustarPreco, *cmEstornarPreco;
    // The posting items by kind of transaction.
    QHash<int, QAction *> FItensEstoque;

private:
    void AbreTabelas();
    // Description range (or words of the description with "Busca Avançada").
    void BuscaDescricao(const QString &S);
    void AplicaFiltro();
    void CarregaGrid();
    // The table on the grid's current row; false when there is none.
    bool PosicionaAtual();
    bool ChecaDireito(int aDireito);
    QAction *ItemEstoque(QMenu *aMenu, const QString &aCaption, int aTipoTran);

    std::unique_ptr<qz::db::Table> FTab;
    std::unique_ptr<TBuscaProduto> FBusca;
    bool FAtualizando = false;
    bool FModoEtiqueta = false;
    QHash<QString, QString> FMarcas; // brand name by UID
};
