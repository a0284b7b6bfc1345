// The loyalty handlers of the customer and line cursors: every post of a line moves its points between the
// customers of the stored and of the posted line, and every post of a customer records its points.
#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "platform/db/Query.h"

using qz::db::Table;

namespace {

// The points side of a line: its customer, its factor (0 when cancelled) and points, its type.
struct TLadoFid {
    std::uint32_t Cliente = 0;
    int Fator = 0;
    double Pontos = 0;
    std::uint8_t TipoTran = 0;
};

TLadoFid ladoDaLinha(qz::db::Dataset &L) {
    TLadoFid l;
    l.Cliente = std::uint32_t(L.field(QStringLiteral("Cliente")).asInt64());
    l.Fator = L.field(QStringLiteral("Cancelado")).asBool() ? 0 : L.field(QStringLiteral("FidFator")).asInt();
    // Loyalty points are double columns.
    l.Pontos = L.field(QStringLiteral("FidPontos")).asDouble();
    l.TipoTran = std::uint8_t(L.field(QStringLiteral("TipoTran")).asInt());
    return l;
}

// Puts the customer cursor back on its row, and back into edit mode when it was editing (its pending edit is
// posted first, as moving the cursor would).
class TRestauraCli {
public:
    explicit TRestauraCli(Table &aCli) : FCli(aCli) {
        FEditando = aCli.state() == Table::State::Edit || aCli.state() == Table::State::Insert;
        if (FEditando) aCli.post();
        if (!(aCli.eof() && aCli.bof())) FRowId = aCli.rowId();
    }
    ~TRestauraCli() {
        try {
            if (FCli.state() != Table::State::Browse) FCli.cancel();
            if (FRowId != 0 && FCli.gotoRowId(FRowId) && FEditando) FCli.edit();
        } catch (...) {
            // the handler's own error is the one that matters
        }
    }
    TRestauraCli(const TRestauraCli &) = delete;
    TRestauraCli &operator=(const TRestauraCli &) = delete;

private:
    Table &FCli;
    std::int64_t FRowId = 0;
    bool FEditando = false;
};

} // namespace

void TDM::tCliBeforePost(Table &T) {
    if (T.field(QStringLiteral("SemFidelidade")).asBool()) T.field(QStringLiteral("FidPontos")).setDouble(0);
    const std::int32_t id = T.field(QStringLiteral("ID")).asInt();
    qz::Variant antes = qz::Variant::null();
    if (T.state() == Table::State::Edit) {
        // The points as stored: the row being posted already holds the new ones.
        qz::db::Query q(FDB, QStringLiteral("SELECT FidPontos FROM Cliente WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), std::int64_t(std::uint32_t(id)));
        q.open();
        // Loyalty points are double columns.
        if (!q.isEmpty() && !q.field(0).isNull()) antes = q.field(0).asDouble();
    }
    FidControl.SaveChange(id, antes, T.field(QStringLiteral("FidPontos")).asDouble());
}

// aSinal -1 takes a line's points back, +1 gives them.
void TDM::aplicaPontosCli(std::uint32_t aCli, int aFator, double aPontos, std::uint8_t aTipoTran,
                          int aSinal) {
    if (aCli == 0) return;
    if (tCli.indexName() != QLatin1String("IID")) tCli.setIndex(QStringLiteral("IID"));
    if (!tCli.findKey({qz::Variant(std::int64_t(aCli))})) return;
    const double p = aSinal * aPontos;
    auto soma = [this](const char *campo, double v) {
        qz::db::Field f = tCli.field(QString::fromLatin1(campo));
        // Loyalty points are double columns.
        f.setDouble(f.asDouble() + v);
    };
    tCli.edit();
    soma("FidPontos", aFator * p);
    if (aFator == 1)
        soma("FidTotal", p);
    else if (aFator == -1) {
        // Points taken back by a return or a correction lower the total earned; a redemption is counted
        // apart.
        if (aTipoTran == ttCorrecaoFid || aTipoTran == ttDevolucao)
            soma("FidTotal", -p);
        else
            soma("FidResg", p);
    }
    tCli.post();
}

void TDM::tITranBeforePost(Table &T) {
    const TqzConfig &cfg = ConfigGlobal();
    if (T.field(QStringLiteral("FidFator")).isNull()) {
        T.field(QStringLiteral("FidFator")).setInt(0);
        const int tipoItem = T.field(QStringLiteral("TipoItem")).asInt();
        if (cfg.FidAtivo && (tipoItem == 1 || tipoItem == 2)) {
            switch (T.field(QStringLiteral("TipoTran")).asInt()) {
            case 18:
                T.field(QStringLiteral("FidFator")).setInt(-1);
                T.field(QStringLiteral("FidPontos"))
                    .setDouble(cfg.CalcPontos(T.field(QStringLiteral("Total")).asCurrency()));
                break;
            case 4:
            case 8: {
                const qz::Currency pago = T.field(QStringLiteral("Pago")).asCurrency();
                if (pago <= qz::Currency()) {
                    T.field(QStringLiteral("FidPontos")).setDouble(0);
                } else {
                    T.field(QStringLiteral("FidFator")).setInt(1);
                    T.field(QStringLiteral("FidPontos")).setDouble(cfg.CalcPontos(pago));
                }
                break;
            }
            default:
                T.field(QStringLiteral("FidPontos")).setDouble(0);
                break;
            }
        }
    }
    T.field(QStringLiteral("FidMov"))
        // Loyalty points are double columns.
        .setBool(T.field(QStringLiteral("FidPontos")).asDouble() != 0 &&
                 T.field(QStringLiteral("FidFator")).asInt() != 0);

    const std::int64_t tran = T.field(QStringLiteral("Tran")).asInt64();
    if (tran != 0 && tTran.isOpen() && !(tTran.eof() && tTran.bof()) &&
        tTran.field(QStringLiteral("ID")).asInt64() == tran)
        T.field(QStringLiteral("Cliente")).setInt64(tTran.field(QStringLiteral("Cliente")).asInt64());

    TLadoFid antigo;
    if (T.state() == Table::State::Edit) {
        qz::db::Query q(FDB,
                        QStringLiteral("SELECT Cliente, FidFator, FidPontos, Cancelado, TipoTran FROM ITran "
                                       "WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), T.field(QStringLiteral("ID")).asInt64());
        q.open();
        q.setFieldType(QStringLiteral("Cancelado"), qz::db::FieldType::Bool);
        if (!q.isEmpty()) antigo = ladoDaLinha(q);
    }
    const TLadoFid novo = ladoDaLinha(T);
    if ((antigo.Cliente == 0 && novo.Cliente == 0) || (antigo.Fator == 0 && novo.Fator == 0)) return;
    if (antigo.Cliente == novo.Cliente && antigo.Fator == novo.Fator && antigo.Pontos == novo.Pontos) return;
    TRestauraCli restaura(tCli);
    aplicaPontosCli(antigo.Cliente, antigo.Fator, antigo.Pontos, antigo.TipoTran, -1);
    aplicaPontosCli(novo.Cliente, novo.Fator, novo.Pontos, novo.TipoTran, +1);
}

void TDM::tITranBeforeDelete(Table &T) {
    const TLadoFid linha = ladoDaLinha(T);
    if (linha.Cliente == 0 || linha.Fator == 0 || linha.Pontos == 0) return;
    TRestauraCli restaura(tCli);
    aplicaPontosCli(linha.Cliente, linha.Fator, linha.Pontos, linha.TipoTran, -1);
}
