#pragma once
// What the editor's lines and commands reach in screens built elsewhere: the item edit, discount, contact,
// delivery and product dialogs, concluding, the editor's item-entry and totals panels, the purchase and
// transfer wizards. Each slot is filled by its screen's unit; until then a user action gets the message that
// names the dialog and nothing changes, and a start step writes one debug line.
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

class QWidget;
class TqzDebCredValidator;
class TqzEspecie;
class TqzItemMovEst;
class TqzPagEspecie;
class TqzMovEst;
class TFrmME2;
class TFrmPanVendaProdBase;

struct TGanchosVendas {
    // The item edit dialog; aFoco 0 quantity and price, 1 complement, 2 discount. True on OK.
    std::function<bool(TqzItemMovEst &aItem, int aFoco)> TFrmObsItem_Editar;
    // The transaction discount dialog over the transaction's DescRat, DescPerc and DescPorPerc; true on OK.
    std::function<bool(TqzMovEst &aME)> TFrmEditDesc_Editar;
    // The product editor on a product.
    std::function<void(std::uint32_t aProduto)> TFrmProduto_Editar;
    // The contact search of the contact line; true when a contact was chosen (aCliente takes it).
    std::function<bool(TqzMovEst &aME, std::int32_t &aCliente)> TFrmEditContato_Pesquisa;
    // The delivery dialog at a page (0 first, 2 "3. Taxa de Entrega / Frete").
    std::function<void(TFrmME2 &aEditor, int aPagina)> TFrmEntrega_Editar;
    // Concluding the editor (the editor's result is set by it).
    std::function<void(TFrmME2 &aEditor)> cmGravarClick;
    // The editor's item-entry panel; empty: the editor has none.
    std::function<std::unique_ptr<TFrmPanVendaProdBase>(QWidget *aParent)> CriaPanVendaProd;
    // The purchase NF-e XML wizard (message 1025) and the store-transfer file wizard (1026).
    std::function<void(TFrmME2 &aEditor)> AbreXMLCompra;
    std::function<void(TFrmME2 &aEditor)> AbreArquivoTransf;
    // The item-entry panel's scale reading, weight from a sale value, quantity box and automatic search.
    std::function<void(TFrmPanVendaProdBase &aPainel)> PanVendaProd_LePeso;
    std::function<void(TFrmPanVendaProdBase &aPainel)> PanVendaProd_CalcPeso;
    std::function<void(TFrmPanVendaProdBase &aPainel)> PanVendaProd_FocaQuant;
    std::function<void(TFrmPanVendaProdBase &aPainel, bool aLigada)> PanVendaProd_BuscaAuto;
    // The price lookup, modal over the editor.
    std::function<void(TFrmME2 &aEditor)> TFProdutoPesquisa;
    // The NF data of a sale (name=value lines "CPFNF", "EmailNF"); aEmpresa and aDoc describe the customer.
    // True on OK, with the edited lines in aLinhas.
    std::function<bool(QString &aLinhas, bool aEmpresa, const QString &aDoc)> TFrmDadosNFCe_Editar;
    // The card terminal's payment of one payment line of a kind that uses it (the terminal module looks at
    // whether the terminal is switched on); false when refused, the line then keeps the dialog open. Empty:
    // the line is a plain payment, as with the terminal off.
    std::function<bool(const QString &aTran, TqzPagEspecie &aLinha, const TqzEspecie &aEspecie)>
        TEF_PagaLinha;
    // The customer picker that shows why the debt and credit check refused; true when the customer now
    // passes. Empty: the payment dialog shows the check's message and stays open.
    std::function<bool(TqzDebCredValidator &aValidator)> TFrmEditContatoValidar_Editar;
};

// The program's slots.
TGanchosVendas &GanchosVendas();
