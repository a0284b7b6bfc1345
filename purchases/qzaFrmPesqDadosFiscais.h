#pragma once
// "Selecione a compra que deseja devolver": for an item returned to its supplier, the purchase NF-e the
// product came from, among the item fiscal data kept when purchase XMLs were read; it gives that purchase's
// supplier, quantity, unit cost and item data. Only "&Ok" on a listed purchase chooses it.
#include <cstdint>
#include <functional>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QPushButton;
class QTableWidget;
namespace qz::db {
class Database;
}

class TFrmPesqDadosFiscais : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    TFrmPesqDadosFiscais(qz::db::Database &aDb, std::uint32_t aProduto, std::uint32_t aFor,
                         QWidget *parent = nullptr);

    // False when nothing was chosen. aFor: in, the transaction's supplier (0 for none); out, the chosen
    // purchase's. aQuant is the purchased quantity in the product's unit, aCustoU its unit cost.
    static bool ObtemDadosFiscais(std::uint32_t aProduto, std::uint32_t &aFor, double &aQuant,
                                  qz::Currency &aCustoU, QString &aDadosFiscais);

    // "Adicionar XML de compra": the purchase XML wizard that only records the fiscal data of an NF-e,
    // entered before or not. Empty until that wizard is in the program.
    using TAdicionaXML = std::function<void(QWidget *aDono)>;
    static TAdicionaXML &AdicionaXML();

    // The purchases of the product (of the supplier when there is one), by NF-e date.
    void Lista();
    void AdicionarXML();
    int Linhas() const;

    QLabel *lbHeader;
    QTableWidget *grid;
    QLabel *lbVazio;
    QPushButton *btnAdicionar, *btnOk;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    qz::db::Database &FDb;
    std::uint32_t FProduto;
    std::uint32_t FFor;
};

// The unit cost that the item memo gives (vUnCom less the unit discount, to the currency's decimals), or
// aCustoU when the memo has no unit price or no quantity to share its discount over.
qz::Currency CustoDoMemo(const QString &aDadosFiscais, qz::Currency aCustoU);
