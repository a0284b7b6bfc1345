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
class TfbProdutos;

namespace qz::db {
class Table;
}

struct TGanchosProdutos {
    // "Etiqueta": label mode of the list switched on or off; the list's Enter then adds a label line.
    std::function<void(TfbProdutos &aLista, bool aLigado)> ModoEtiqueta;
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
    // The container's inner frames made elsewhere: stock transactions, rejected documents, expiry list,
    // inventory counts. Each makes its frame for the container; empty: the tab is left out.
    std::function<TFrmBase *(QWidget *aOwner)> CriaTranProdEst;
    std::function<TFrmBase *(QWidget *aOwner)> CriaRejeitados;
    std::function<TFrmBase *(QWidget *aOwner)> CriaValidades;
    std::function<TFrmBase *(QWidget *aOwner)> CriaInventarios;
    // Whether the rejected-documents frame lists nothing (its tab is hidden then).
    std::function<bool(TFrmBase &aRejeitados)> RejeitadosVazio;
};

// The program's slots.
TGanchosProdutos &GanchosProdutos();
