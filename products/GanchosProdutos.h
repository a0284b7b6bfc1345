#pragma once
// What the product list and the products/stock container reach in screens built elsewhere: labels, the scale
// export file, the purchase suggestion, the price and stock tools, the expiry lots and the container's stock
// and rejected-document tabs. Each slot is filled by its screen's unit; until then a user action gets the
// message that names the screen and nothing changes, and a start step writes one debug line.
#include <cstdint>
#include <functional>

#include <QString>

class QWidget;
class TFrmBase;
struct TFrmBaseClass;
class TfbProdutos;

namespace qz::db {
class Table;
}

struct TGanchosProdutos {
    // "Etiqueta": label mode of the list switched on or off; the list's Enter then adds a label line.
    std::function<void(TfbProdutos &aLista, bool aLigado)> ModoEtiqueta;
    // Label lines for the items of a stored transaction.
    std::function<void(TfbProdutos &aLista, int aTran)> EtiquetasTran;
    // A label line for the list's current product (Enter or a double click in label mode).
    std::function<void(TfbProdutos &aLista)> AdicionaEtiqueta;
    // "Gerar Arquivo TXITENS para balança externa".
    std::function<void(QWidget *aOwner)> GerarTXITENS;
    // "Sugestão de Compra", modal.
    std::function<void(QWidget *aOwner)> SugestaoCompra;
    // The tools of "Ferramentas", each over the products the list shows (its table's view).
    std::function<void(qz::db::Table &aTab)> ReprocessarEstoque;
    std::function<void(qz::db::Table &aTab)> ZerarEstoque;
    std::function<void(qz::db::Table &aTab)> ReajustarPreco;
    std::function<void(qz::db::Table &aTab)> EstornarPreco;
    // The container's inner frames made elsewhere, in their tab order after the product list: stock
    // transactions, rejected documents, suppliers, expiry list, inventory counts, the Brazilian tax rules and
    // the foreign taxes. An empty slot leaves its tab out.
    std::function<const TFrmBaseClass *()> TranProdEst;
    std::function<const TFrmBaseClass *()> Rejeitados;
    std::function<const TFrmBaseClass *()> Fornecedores;
    std::function<const TFrmBaseClass *()> Validades;
    std::function<const TFrmBaseClass *()> Inventarios;
    std::function<const TFrmBaseClass *()> TributacaoBR;
    std::function<const TFrmBaseClass *()> Taxas;
    // Whether the rejected-documents frame lists nothing (its tab is hidden then).
    std::function<bool(TFrmBase &aRejeitados)> RejeitadosVazio;
};

// The program's slots.
TGanchosProdutos &GanchosProdutos();
