// The calculated fields of the engine's cursors, recomputed on every read and never stored.
#include "base/qzDebugLog.h"
#include "engine/qzDMServ.h"
#include "engine/qzDerivados.h"
#include "objects/TipoTran.h"

using qz::Currency;
using qz::db::Table;

namespace {

// Besides a null, a day count of zero or less is taken as no date.
bool semDataCalc(Table &T) {
    const qz::db::Field f = T.field(QStringLiteral("DataHora"));
    // A date is stored as a day count in a double.
    return f.isNull() || f.asDouble() <= 0;
}

} // namespace

void TDM::tTranCalcFields(Table &T) {
    T.field(QStringLiteral("Debito")).setCurrency(ValorAbertoTran(T));
}

void TDM::tITranCalcFields(Table &T) {
    T.field(QStringLiteral("Debito")).setCurrency(ValorAbertoITran(T));
}

void TDM::tAuxITranCalcFields(Table &T) {
    T.field(QStringLiteral("Debito")).setCurrency(ValorAbertoITran(T));
}

// An exception is logged instead of stopping the read of the row; fields set before it keep their
// values.
void TDM::tMovEstCalcFields(Table &T) {
    try {
        // Stays 0 for a cancelled or uncontrolled row, whose SaldoPost then equals EstoqueAnt.
        // Otherwise, 10 before and an exit of 3 give 7.
        int fator = 0;
        if (!T.field(QStringLiteral("Cancelado")).asBool() &&
            !T.field(QStringLiteral("NaoControlaEstoque")).asBool())
            fator = T.field(QStringLiteral("Entrada")).asBool() ? 1 : -1;
        // Quantities and balances are double columns.
        const double quant = T.field(QStringLiteral("Quant")).asDouble();
        T.field(QStringLiteral("Fator")).setInt(fator);
        T.field(QStringLiteral("SaldoPost"))
            .setDouble(T.field(QStringLiteral("EstoqueAnt")).asDouble() + fator * quant);
        const Currency liquido =
            T.field(QStringLiteral("Total")).asCurrency() - T.field(QStringLiteral("Desconto")).asCurrency();
        // Guards the division; with no quantity UnitarioLiq is not set here. A total of 50 less 5
        // over 3 units gives 15 each.
        if (quant > 0) T.field(QStringLiteral("UnitarioLiq")).setCurrency(liquido / quant);
        T.field(QStringLiteral("ValorProdLiq")).setCurrency(liquido);
    } catch (const std::exception &e) {
        LogException(
            this, QStringLiteral("tMovEstCalcFields - ID: ") + T.field(QStringLiteral("ID")).asString(), e);
    }
}

// Differs from tMovEstCalcFields in three ways: the sign comes from the transaction type and not
// from Entrada, a row without a date moves nothing, and an uncontrolled row shows a balance of 0
// instead of the earlier one.
void TDM::tAuxMECalcFields(Table &T) {
    const int tipo = T.field(QStringLiteral("TipoTran")).asInt();
    // The test keeps the text from being built for each row read while debugging is off.
    if (DebugLigado()) LogDebug(QStringLiteral("tAuxMECalcFields %1").arg(tipo));
    if (T.field(QStringLiteral("NaoControlaEstoque")).asBool()) {
        LogDebug(QStringLiteral("Sem controle estoque"));
        T.field(QStringLiteral("Fator")).setInt(0);
        T.field(QStringLiteral("SaldoPost")).setDouble(0);
        return;
    }
    LogDebug(QStringLiteral("Controle estoque"));
    const int fator = (T.field(QStringLiteral("Cancelado")).asBool() || semDataCalc(T))
                          ? 0
                          : FatorEstoqueTran(std::uint8_t(tipo));
    T.field(QStringLiteral("Fator")).setInt(fator);
    // Quantities and balances are double columns.
    T.field(QStringLiteral("SaldoPost"))
        .setDouble(T.field(QStringLiteral("EstoqueAnt")).asDouble() +
                   fator * T.field(QStringLiteral("Quant")).asDouble());
}

void TDM::tNFConfigCalcFields(Table &T) {
    const bool nfce = T.field(QStringLiteral("EmitirNFCe")).asBool();
    const bool nfe = T.field(QStringLiteral("EmitirNFE")).asBool();
    const bool venda = T.field(QStringLiteral("nfe_venda")).asBool();
    const bool sat = T.field(QStringLiteral("Tipo")).asInt() == 2;
    // Without EmitirNFCe the stored nfe_venda has no say and counts as true.
    T.field(QStringLiteral("nfe_venda_norm")).setBool(nfce ? venda : true);
    T.field(QStringLiteral("ESat")).setBool(sat);
    int tipo = 0;
    // The stored default decides only when all three flags are on; with both document kinds on but
    // nfe_venda off, the next branch applies. Results are 1, or 2 when Tipo is 2, on the NFCe
    // side, and 3 for NFE. For example, all flags on, tipodoc_padrao 1 and Tipo 2 give 2.
    if (nfce && nfe && venda) {
        switch (T.field(QStringLiteral("tipodoc_padrao")).asInt()) {
        case 1:
            tipo = sat ? 2 : 1;
            break;
        case 2:
            tipo = 3;
            break;
        // No usable default leaves 0, the same value as when neither kind is issued.
        default:
            tipo = 0;
        }
    } else if (nfce) {
        tipo = sat ? 2 : 1;
    } else if (nfe) {
        tipo = 3;
    }
    T.field(QStringLiteral("calc_tiponfe")).setInt(tipo);
}
