#pragma once
// One cheque or other payable document as its form edits it, and how it is written to and read from table
// CP, with its supplier found or created by name.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

namespace qz::db {
class Database;
}

class DadosCheque {
public:
    void Create() { Limpa(); }
    void Limpa() { *this = DadosCheque(); }
    // Every field but dcScan.
    void Assign(const DadosCheque &aOutro);

    // Reads row aID of CP; false when there is none.
    bool LeDataset(qz::db::Database &aDb, std::int64_t aID);
    // Writes the row dcID (inserting it, and setting dcID, when 0) with UAcesso now; aAnterior is the data
    // read before the edit (null for a new document).
    void SaveToDataset(const DadosCheque *aAnterior, qz::db::Database &aDb);

    // The supplier of that name among the suppliers (never a customer), created when missing; the previous
    // one when the name did not change.
    static std::int64_t AchaIncluiAlteraFornecedor(qz::db::Database &aDb, const QString &aNomeAnt,
                                                   std::int64_t aForAnt, const QString &aNomeNovo);

    std::int64_t dcID = 0;
    QString dcNum;
    int dcConta = 0;
    qz::Currency dcValor;
    qz::Currency dcValorPago;
    qz::DateTime dcBomPara;
    qz::DateTime dcDataComp;
    QString dcDescr;
    QString dcObs;
    QString dcCateg;
    QString dcCategNome;
    QString dcFavorecido;
    std::int64_t dcFavID = 0;
    bool dcOutras = false;
    qz::DateTime dcScan;
};

using TDCList = std::vector<std::unique_ptr<DadosCheque>>;

// The repetition of a document one or more months ahead.
namespace qz::payments {
// The same day j months ahead; a day the month lacks becomes its last day (31 Jan + 1 = 28/29 Feb).
qz::DateTime MesesAFrente(qz::DateTime aData, int aMeses);
// The number's digits counted on by j in its own pattern ("AB-0099", 1 gives "AB-0100"; "99", 1 gives "100");
// empty when the number has no digits above 0.
QString NumeroRepetido(const QString &aNumero, int j);
} // namespace qz::payments
