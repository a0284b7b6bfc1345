// The main data module's address and supplier services over `endereco` and `Cliente`.
#include "objects/qzBaseTexto.h"
#include "objects/qzEndereco.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "shell/Dados.h"
#include "shell/TabelasDados.h"

namespace {

bool usadoEmEntrega(qz::db::Database &aDb, const QString &aID) {
    qz::db::Query q(aDb, QStringLiteral("SELECT COUNT(*) FROM Tran WHERE endereco_entrega = :e"));
    q.setParam(QStringLiteral("e"), aID);
    q.open();
    return q.field(0).asInt64() > 0;
}

qz::Currency somaClientes(qz::db::Database &aDb, const QString &aSql) {
    qz::db::Query q(aDb, aSql);
    q.open();
    q.setFieldType(QStringLiteral("S"), qz::db::FieldType::Money);
    return q.isEmpty() ? qz::Currency() : q.field(0).asCurrency();
}

} // namespace

void TDados::ApagaEnd(const qz::Guid &aID, bool aCheckEndPri) {
    if (AchaEnd(aID)) ApagaEndAtual(aCheckEndPri);
}

void TDados::ApagaEndAtual(bool aCheckEndPri) {
    qz::db::Table &end = Tab().tbEnd;
    const QString id = end.field(QStringLiteral("endereco_id")).asString();
    const std::int64_t dono = end.field(QStringLiteral("cliente_id")).asInt64();
    qz::db::Table cli(Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    cli.open();
    bool eraPrincipal = false;
    if (aCheckEndPri && dono > 0 && cli.findKey({qz::Variant(dono)}) &&
        cli.field(QStringLiteral("endereco_id")).asString().compare(id, Qt::CaseInsensitive) == 0) {
        cli.edit();
        cli.field(QStringLiteral("endereco_id")).setNull();
        cli.post();
        eraPrincipal = true;
    }
    // A sale that was delivered there still prints it: the row stays, without its owner.
    if (dono > 0 && usadoEmEntrega(Db(), id)) {
        end.edit();
        end.field(QStringLiteral("cliente_id")).setInt64(0);
        end.post();
    } else {
        end.deleteRecord();
    }
    if (!eraPrincipal) return;
    qz::db::Table outro(Db(), QStringLiteral("endereco"), QStringLiteral("I_cliente_pos"));
    outro.open();
    outro.setRange({qz::Variant(dono)}, {qz::Variant(dono)});
    if (outro.isEmpty()) return;
    TqzEndereco e;
    e.LoadFromDataset(outro);
    if (!cli.findKey({qz::Variant(dono)})) return;
    cli.edit();
    e.SaveToDataset(cli);
    cli.post();
}

QString TDados::ObtemCNPJFor(std::int32_t aFornecedor) {
    qz::db::Table cli(Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    cli.open();
    if (!cli.findKey({qz::Variant(aFornecedor)})) return QString();
    return SoDigitos(cli.field(QStringLiteral("Cpf")).asString());
}

qz::Currency TDados::TotalDebitos() {
    return somaClientes(Db(), QStringLiteral("SELECT SUM(Debito) AS S FROM Cliente"));
}

qz::Currency TDados::TotalCredValor() {
    return somaClientes(Db(), QStringLiteral("SELECT SUM(ValorCred) AS S FROM Cliente WHERE ValorCred > 0"));
}
