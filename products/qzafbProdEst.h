#pragma once
// "Produtos / Estoque", the main window's products tab: an inner form manager whose tabs are the product list
// and the stock screens (stock transactions, rejected fiscal documents, suppliers, expiry list, inventory
// counts, the Brazilian or the foreign tax table). The rejected-documents tab shows only while it lists
// something; the stock-transactions tab needs right 88, the suppliers tab right 64.
#include <vector>

#include "shell/ufmFormBase.h"

class TfbProdutos;

namespace qz::widgets {
class PageControl;
}

class TfbProdEst : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbProdEst(QWidget *AOwner = nullptr);
    ~TfbProdEst() override;
    static QString Descricao() { return QStringLiteral("Produtos / Estoque"); }

    void AtualizaDireitos() override;
    void Refresh() override;
    void FiltraDados() override;
    void ParentChanged() override;
    qz::widgets::DataGrid *GetGrid() override;
    qz::widgets::DataGrid *GetGridPrincipal() override { return GetGrid(); }
    // The main window's keys go on to the inner tab shown.
    void processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) override;

    // The main window's tab changed: the list's search box gets the focus when the list is shown.
    void AtivaTimerBusca();
    // Labels of a transaction's items through the product list.
    void GerarEtq(int aTran);
    // A table event of the sales: the stock screens and the list show what was posted.
    void RefreshTran();
    void HideShowRej(bool aRefresh);

    TfbProdutos *Lista() const;

    TFormManager *FM;
    qz::widgets::PageControl *Paginas;
    bool FFiltrou = false;
    bool FLoaded = false;

private:
    // The tax tab of the store's country shows, the other hides.
    void AjustaTaxas();
    void MostraAba(const TFrmBaseClass *aClasse, bool aVisivel);
    TFrmBase *Instancia(const TFrmBaseClass *aClasse) const;

    bool FRejLido = false;
    const TFrmBaseClass *FTran = nullptr, *FRej = nullptr, *FForn = nullptr, *FTribBR = nullptr,
                        *FTaxas = nullptr;
};
