#pragma once
// The fiscal data of one item of a supplier's NF-e: a name=value memo with the item's values, amounts per
// product unit, and the DadosFiscais row kept per key and item for later returns to that supplier.
#include <cstdint>

#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/core/Currency.h"

namespace qz::db {
class Database;
}

struct TItemDadosFiscais {
    QString Chave;        // the key's digits
    QString CNPJEmitente; // as in the XML
    QString NomeFor;
    QDate DataNF;
    QString Det; // the raw det element of the item
    QString UnidProd;
    double QuantFator = 0; // the quantity in the product's unit
    std::uint16_t nItem = 0;
    std::uint32_t Produto = 0;
    qz::Currency TotalLiq;
};

class TDadosFiscaisXML {
public:
    // The raw det elements of an NF-e, in document order.
    static QStringList Itens(const QString &aXML);
    // The memo; an item whose units are the same and that has no qCom raises EVeltrin.
    static QString Memo(const TItemDadosFiscais &aItem);
    // The issue date of ide/dhEmi (ISO 8601); invalid when it holds no date.
    static QDate DataEmissao(const QString &aDhEmi);
    // The row of (key, item) written or updated with the memo.
    static void Grava(qz::db::Database &aDb, const TItemDadosFiscais &aItem, const QString &aMemo);
};
