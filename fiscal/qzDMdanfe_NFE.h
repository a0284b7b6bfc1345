#pragma once
// The NF-e module: LoadXML reads a processed NF-e (nfeProc) or a bare NFe into its memory tables, one row of
// identification, issuer, recipient, delivery place, carrier and totals, one row per item in document order
// and one per payment. It is the program's
// one NF-e reader: purchases, suppliers and the purchase duplicates read their notes through it. Amounts are
// money (four decimals, as the document's decimal text says); quantities are floats.
#include <functional>

#include <QDate>
#include <QList>
#include <QString>

#include "objects/qzEmitenteNFe.h"
#include "platform/core/Currency.h"
#include "platform/db/MemTable.h"

struct TDuplicataNFe {
    QString nDup;
    QDate dVenc;
    qz::Currency vDup;
};

struct TCobrancaNFe {
    QString nFat;
    QList<TDuplicataNFe> dup;
};

class TdmDanfe_nfe {
public:
    TdmDanfe_nfe();

    // (maximum, position) while the items are read.
    std::function<void(int aMax, int aPos)> OnProgresso;

    // Empties every table and reads aXML. A text that is too large, does not read as XML or holds no infNFe
    // raises EVeltrin and leaves the tables empty; so does a value a field cannot take (a letter in an
    // integer, a number beyond its field or beyond money).
    void LoadXML(const QString &aXML, const QString &aNomeFunc = {}, bool aCancelado = false,
                 const QString &aTran = {}, qz::Currency aTroco = {});
    const QString &XML() const { return FXML; }

    // The issuer of the loaded note, its CNPJ in digits.
    const TqzEmitenteNFe &Emitente() const { return FEmitente; }
    // The invoice number and the numbered duplicates of cobr; a due date or an amount that is not one raises
    // EVeltrin.
    TCobrancaNFe Cobranca() const;

    qz::db::MemTable mtIDE;
    qz::db::MemTable mtEmit;
    qz::db::MemTable mtDest;
    qz::db::MemTable mtItem;
    qz::db::MemTable mtTotal;
    qz::db::MemTable mtEntrega;
    qz::db::MemTable mtTransp;
    qz::db::MemTable mtPag;

private:
    void Esvazia();
    void Carrega(const QString &aXML, const QString &aNomeFunc, bool aCancelado, const QString &aTran,
                 qz::Currency aTroco);
    void CarregaItens(const QString &aInfNFe);
    void CarregaItem(int aN, const QString &aDet);
    void GuardaEmitente();
    void CarregaTransp();
    void CarregaPagamentos(const QString &aInfNFe, qz::Currency aTroco);

    QString FXML;
    bool FCancelado = false;
    // Taken before mtEmit shows the CNPJ masked.
    TqzEmitenteNFe FEmitente;
};
