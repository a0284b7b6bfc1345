/*
 * Declares the customer columns and search indexes, and keeps three derived customer keys current
 * through database triggers. The rules for the keys are SQL expressions, written per dialect and
 * pasted into the trigger text. Trigger text already stored in the database is compared with what
 * would be created now, and a difference or an absence leads to a remake. After a remake every
 * customer row is touched once so that the triggers derive its keys again. The columns must exist
 * before the triggers are made.
 */
#include "engine/qzSchema.h"
#include "platform/db/Query.h"
#include "platform/db/WordIndex.h"

// Every column of a customer or supplier row that the record forms, the address screens and the fiscal
// documents read or write, beside the engine's own (balances, loyalty) defined with the engine tables.
void addCustomerTables(qz::db::Schema &s) {
    // Nome, Codigo, Cpf, Fornecedor and UltVisita are indexed here but not declared in this chain,
    // so the schema needs them from another group. CPF_sodig, Aniversario and TemDebito are filled
    // by the triggers below.
    s.table(QStringLiteral("Cliente"))
        .guid("UID")
        .str("CodigoKey", 15)
        .wstr("Endereco", 60)
        .wstr("Endereco2", 60)
        .wstr("End_Numero", 20)
        .wstr("End_CodMun", 7)
        .wstr("End_Dest", 40)
        .wstr("End_Obs", 40)
        .guid("endereco_id")
        .wstr("Pais", 2)
        .wstr("Bairro", 30)
        .wstr("Cidade", 40)
        .wstr("UF", 30)
        .wstr("CEP", 10)
        .boolean("NaoContribICMS")
        .boolean("IsentoIE")
        .boolean("NFE_CredIcms")
        .str("Sexo", 1)
        .wmemo("Obs")
        .wstr("CPF_sodig", 20)
        .wstr("Rg", 20)
        .wstr("Telefone", 15)
        .wstr("Celular", 15)
        .wstr("Pai", 40)
        .wstr("Mae", 40)
        .date("DataNasc")
        .str("Aniversario", 4)
        .dbl("Passaportes")
        .boolean("TemDebito")
        .boolean("TemCredito")
        .blob("Foto")
        .dateTime("IncluidoEm")
        .dateTime("AlteradoEm")
        .str("IncluidoPor", 20)
        .str("AlteradoPor", 20)
        .wstr("InfoExtra", 50)
        .u32("TranspEntPadrao")
        .boolean("ProdRural")
        .boolean("Inativo")
        .u32("RecVer")
        .rowVersion("RecVer")
        .str("Cedente", 15)
        .index("INome", "Nome")
        .index("ICodigo", "Codigo")
        .index("IFornecedorCodigoKey", "Fornecedor;CodigoKey")
        .index("IRG", "Rg")
        .index("ICPF", "Cpf")
        .index("ICPF_sodig", "CPF_sodig")
        .index("IFornecedorCPF_sodig", "Fornecedor;CPF_sodig")
        .index("ITelefone", "Telefone")
        .index("ICelular", "Celular")
        .index("IDebito", "TemDebito;Nome")
        .index("ICredito", "TemCredito;Nome")
        .index("IFornecedorAniversario", "Fornecedor;Aniversario")
        .index("IFornecedorUltVisita", "Fornecedor;UltVisita")
        .index("IFornecedorRG", "Fornecedor;Rg")
        .index("IFornecedorCPF", "Fornecedor;Cpf");
    // Names and documents are searched without case or accents ("jose" finds "JOSÉ") on either database.
    using qz::db::WordIndex;
    // INome and IRG are also declared as plain indexes above, so a renamed index or column has to
    // change in both places.
    WordIndex::defineWhole(s, QStringLiteral("Cliente"), QStringLiteral("INome"), QStringLiteral("Nome"));
    WordIndex::defineWhole(s, QStringLiteral("Cliente"), QStringLiteral("IRG"), QStringLiteral("Rg"));
    WordIndex::define(s, QStringLiteral("Cliente"), QStringLiteral("ISuperBusca"), QStringLiteral("Nome"));

    // The delivery picker finds an address by its id; the owner's main address is looked up the same way.
    s.table(QStringLiteral("endereco")).index("I_endereco_id", "endereco_id");

    // The loyalty statement of a customer, in time order.
    s.table(QStringLiteral("ITran")).index("IFidMovClienteDH", "FidMov;Cliente;DataHora");

    // UF leads both indexes, so a lookup gives the state first and then the name or the code.
    s.table(QStringLiteral("MunBr")).index("IUFNome", "UF;Nome").index("IUFCodigo", "UF;Codigo");
}

namespace {

// Names the PostgreSQL function and its trigger, and is the stem of the two SQLite trigger names.
// Triggers made under a former name would not be dropped if this changed.
const QString kChavesCliente = QStringLiteral("qz_cliente_chaves");
// Lists the derived columns beside their sources, so a direct write to a derived column also fires
// the trigger and is put right.
const QString kColunasChaves = QStringLiteral("Cpf, CPF_sodig, DataNasc, Aniversario, Debito, TemDebito");

// One SQL expression per derived key, each reading the row as NEW, so they are valid only inside a
// trigger.
struct RegraChaves {
    QString sodig, aniversario, temDebito;
};

RegraChaves regraChaves(bool aPg) {
    RegraChaves r;
    // A debt counts from 0.0009 up, in the money column's 1/10000.
    r.temDebito = QStringLiteral("(COALESCE(NEW.Debito, 0) > 9)");
    if (aPg) {
        r.sodig = QStringLiteral("regexp_replace(COALESCE(NEW.Cpf, ''), '[^0-9]', '', 'g')");
        // DataNasc counts days from 1899-12-30: 2 gives 1900-01-01, hence '0101'. The floor drops
        // a time of day first, since the cast alone would round 2.75 up to 3.
        r.aniversario = QStringLiteral("to_char(DATE '1899-12-30' + floor(NEW.DataNasc)::integer, 'MMDD')");
        return r;
    }
    // SQLite has no pattern replace: one test per character of the column's 20.
    QStringList partes;
    // SQL substr counts from 1, and a position past the end adds nothing: "12.3" yields 1, 2,
    // nothing, 3, joined as "123".
    for (int i = 1; i <= 20; ++i)
        partes << QStringLiteral("CASE WHEN substr(NEW.Cpf, %1, 1) GLOB '[0-9]' THEN substr(NEW.Cpf, %1, 1) "
                                 "ELSE '' END")
                      .arg(i);
    r.sodig = QStringLiteral("COALESCE(") + partes.join(QStringLiteral(" || ")) + QStringLiteral(", '')");
    r.aniversario = QStringLiteral("strftime('%m%d', julianday('1899-12-30') + NEW.DataNasc)");
    return r;
}

// Gives the first column of the first row, or an empty string when there is none, which callers
// take as "not there yet". The query must name its parameter :n.
QString primeiraLinha(qz::db::Database &db, const QString &sql, const QString &nome) {
    qz::db::Query q(db, sql);
    q.setParam(QStringLiteral("n"), nome);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

// True when the triggers were made or remade.
bool chavesSqlite(qz::db::Database &db, const RegraChaves &r) {
    // A SQLite trigger cannot assign to NEW, so the keys are written by a second UPDATE on the
    // same row.
    const QString linha =
        QStringLiteral(
            "UPDATE Cliente SET CPF_sodig = %1, Aniversario = %2, TemDebito = %3 WHERE rowid = NEW.rowid")
            .arg(r.sodig, r.aniversario, r.temDebito);
    // The trigger's own write changes nothing more, so it stops there.
    const QString quando =
        QStringLiteral("WHEN %1 IS NOT NEW.CPF_sodig OR %2 IS NOT NEW.Aniversario OR %3 IS NOT NEW.TemDebito")
            .arg(r.sodig, r.aniversario, r.temDebito);
    // Each template takes the trigger name, the WHEN condition and the statement, in that order.
    const std::pair<QString, QString> gatilhos[] = {
        {kChavesCliente + QStringLiteral("_i"),
         QStringLiteral("CREATE TRIGGER \"%1\" AFTER INSERT ON Cliente %2 BEGIN %3; END")},
        {kChavesCliente + QStringLiteral("_u"), QStringLiteral("CREATE TRIGGER \"%1\" AFTER UPDATE OF ") +
                                                    kColunasChaves +
                                                    QStringLiteral(" ON Cliente %2 BEGIN %3; END")}};
    bool refeito = false;
    for (const auto &[nome, modelo] : gatilhos) {
        // The three-argument arg() fills all places in one pass, so percent signs in the inserted
        // SQL are not searched again.
        const QString sql = modelo.arg(nome, quando, linha);
        // SQLite keeps the text of the CREATE statement, so any change to a rule, the column list
        // or the template shows up as a difference.
        if (primeiraLinha(
                db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = :n"),
                nome) == sql)
            continue;
        // CREATE TRIGGER fails on a name already taken, so the outdated one goes first.
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(nome));
        db.execute(sql);
        refeito = true;
    }
    return refeito;
}

bool chavesPostgres(qz::db::Database &db, const RegraChaves &r) {
    const QString corpo =
        QStringLiteral(
            " BEGIN NEW.CPF_sodig := %1; NEW.Aniversario := %2; NEW.TemDebito := %3; RETURN NEW; END ")
            .arg(r.sodig, r.aniversario, r.temDebito);
    // prosrc holds the body exactly as given between the $qz$ marks, so the same string, outer
    // spaces included, serves for comparing and creating.
    const bool funcao = primeiraLinha(db,
                                      QStringLiteral("SELECT prosrc FROM pg_proc WHERE proname = :n AND "
                                                     "pronamespace = current_schema()::regnamespace"),
                                      kChavesCliente) == corpo;
    // Trigger names are unique only within a table in PostgreSQL, hence the filter on cliente.
    // Only its presence is tested, not its definition.
    const bool gatilho = !primeiraLinha(db,
                                        QStringLiteral("SELECT tgname FROM pg_trigger WHERE tgname = :n AND "
                                                       "tgrelid = 'cliente'::regclass"),
                                        kChavesCliente)
                              .isEmpty();
    if (funcao && gatilho) return false;
    // The function comes first because the trigger refers to it; OR REPLACE covers the case where
    // just one of them is missing.
    db.execute(
        QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $qz$%2$qz$")
            .arg(kChavesCliente, corpo));
    // Running BEFORE the write, the function changes NEW itself, so no second UPDATE or WHEN guard
    // is needed here.
    db.execute(
        QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE INSERT OR UPDATE OF %2 ON Cliente FOR EACH "
                       "ROW EXECUTE FUNCTION %1()")
            .arg(kChavesCliente, kColunasChaves));
    return true;
}

} // namespace

void ensureCustomerKeyTriggers(qz::db::Database &db) {
    const bool pg = db.dialect().isPostgres();
    // Setting Cpf to itself changes no value, but Cpf is a watched column, so the triggers fire
    // for each row. With nothing remade, that full-table write is skipped.
    const bool refeito = pg ? chavesPostgres(db, regraChaves(true)) : chavesSqlite(db, regraChaves(false));
    // Rows written before the keeper (or under an older rule) are derived again, once.
    if (refeito) db.execute(QStringLiteral("UPDATE Cliente SET Cpf = Cpf"));
}
