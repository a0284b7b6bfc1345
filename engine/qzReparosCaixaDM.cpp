// The repair steps of the cash and payments family: payment descriptions and split rows of transactions,
// cash breaks, payables, the payment-link kind, the card acquirers of card-terminal operations and the
// customers' codes. Each puts back the cursor views it changed.
#include <iterator>

#include <QMap>
#include <QSet>

#include "engine/AuxiliaresDM.h"
#include "engine/PassosReparo.h"
#include "engine/TranDM.h"
#include "engine/qzDerivados.h"
#include "platform/core/Guid.h"
#include "platform/db/TableGuards.h"

using dm::ids;
using dm::progresso;
using dm::vaiPara;
using qz::Currency;
using qz::Variant;
using qz::db::FieldType;
using qz::db::Query;
using qz::db::Table;
using qz::db::ViewGuard;

namespace {

// The acquirers in the order the table of a new store lists them.
const char *const kCredenciadoras[] = {
    "VISANET",  "REDECARD", "BANRISUL", "CSHOP",    "TRIBANCO", "POLICARD", "FANCARD", "BANCRED",  "BCARD",
    "ACCORD",   "COOPERCR", "ORGCARD",  "GETNET",   "REPOM",    "VLCARD",   "MUXX",    "TKTCAR",   "PREMMIA",
    "NEUS",     "ALGORIX",  "SENFF",    "VERYCARD", "FILLIP",   "ELAVON",   "LIBCARD", "RV",       "FSTDATA",
    "FDCORBAN", "CONDUCT",  "CREDSYST", "ICARDS",   "NDDCARGO", "GLOBAL",   "GAX",     "STONE",    "DMCARD",
    "CTF",      "TKTLOG",   "VCMAIS",   "SAFRA",    "PAGSEG",   "BEBLUE",   "MERCPAG", "HIPERCARD"};

// The acquirer of a card-terminal acquirer code; empty for a code without a name.
QString adquirente(int codigo) {
    // Built on the first call and kept for later ones. Several codes share a name (0 and 44 are
    // VISANET, 1 and 52 REDECARD, 4 and 57 BANRISUL, 17 and 64 GETNET), so a name cannot be turned
    // back into one code. The numbering has gaps, such as 2, 3 and 24, and a code in a gap gives
    // empty text.
    static const QMap<int, const char *> nomes = {
        {0, "VISANET"},   {1, "REDECARD"},  {4, "BANRISUL"}, {6, "CSHOP"},     {8, "TRIBANCO"},
        {9, "POLICARD"},  {11, "FANCARD"},  {12, "BANCRED"}, {13, "BCARD"},    {14, "ACCORD"},
        {15, "COOPERCR"}, {16, "ORGCARD"},  {17, "GETNET"},  {18, "REPOM"},    {19, "VLCARD"},
        {20, "MUXX"},     {21, "TKTCAR"},   {22, "PREMMIA"}, {23, "NEUS"},     {25, "ALGORIX"},
        {26, "SENFF"},    {27, "VERYCARD"}, {43, "FILLIP"},  {44, "VISANET"},  {45, "ELAVON"},
        {46, "LIBCARD"},  {47, "RV"},       {48, "FSTDATA"}, {49, "FDCORBAN"}, {50, "CONDUCT"},
        {52, "REDECARD"}, {53, "CREDSYST"}, {54, "ICARDS"},  {56, "NDDCARGO"}, {57, "BANRISUL"},
        {58, "GLOBAL"},   {59, "GAX"},      {60, "STONE"},   {61, "DMCARD"},   {62, "CTF"},
        {63, "TKTLOG"},   {64, "GETNET"},   {65, "VCMAIS"},  {66, "SAFRA"},    {67, "PAGSEG"},
        {68, "BEBLUE"},   {69, "MERCPAG"}};
    const auto it = nomes.constFind(codigo);
    return it == nomes.constEnd() ? QString() : QString::fromLatin1(*it);
}

// One denomination of a default set of the money counter.
struct MoedaPadrao {
    // The key of the set, stored as it stands in Moedas.Pais. It has to stay upper case, because
    // CriaMoedas compares it with stored values turned to upper case.
    const char *pais;
    // UTF-8 text, as it holds accents and currency signs; it must be read with fromUtf8, while
    // pais and valor are plain ASCII and go through fromLatin1.
    const char *descricao;
    const char *tipo;
    // Decimal text with a point, handed to Currency::fromString, so that an amount such as 0.1
    // does not pass through a double.
    const char *valor;
};

// Real notes and coins: "BR" for Brazil, and the sets of a store whose country has none, by the program's
// language (Portuguese and Spanish in euros, English in US dollars).
const MoedaPadrao kMoedas[] = {
    {"BR", "Cédula R$ 200,00", "Cédula", "200"},
    {"BR", "Cédula R$ 100,00", "Cédula", "100"},
    {"BR", "Cédula R$ 50,00", "Cédula", "50"},
    {"BR", "Cédula R$ 20,00", "Cédula", "20"},
    {"BR", "Cédula R$ 10,00", "Cédula", "10"},
    {"BR", "Cédula R$ 5,00", "Cédula", "5"},
    {"BR", "Cédula R$ 2,00", "Cédula", "2"},
    {"BR", "Moeda R$ 1,00", "Moeda", "1"},
    {"BR", "Moeda R$ 0,50", "Moeda", "0.5"},
    {"BR", "Moeda R$ 0,25", "Moeda", "0.25"},
    {"BR", "Moeda R$ 0,10", "Moeda", "0.1"},
    {"BR", "Moeda R$ 0,05", "Moeda", "0.05"},
    {"BR", "Moeda R$ 0,01", "Moeda", "0.01"},
    {"QELPT", "Nota de 500 €", "Nota", "500"},
    {"QELPT", "Nota de 200 €", "Nota", "200"},
    {"QELPT", "Nota de 100 €", "Nota", "100"},
    {"QELPT", "Nota de 50 €", "Nota", "50"},
    {"QELPT", "Nota de 20 €", "Nota", "20"},
    {"QELPT", "Nota de 10 €", "Nota", "10"},
    {"QELPT", "Nota de 5 €", "Nota", "5"},
    {"QELPT", "Moeda de 2 €", "Moeda", "2"},
    {"QELPT", "Moeda de 1 €", "Moeda", "1"},
    {"QELPT", "Moeda de 50 cêntimos", "Moeda", "0.5"},
    {"QELPT", "Moeda de 20 cêntimos", "Moeda", "0.2"},
    {"QELPT", "Moeda de 10 cêntimos", "Moeda", "0.1"},
    {"QELPT", "Moeda de 5 cêntimos", "Moeda", "0.05"},
    {"QELPT", "Moeda de 2 cêntimos", "Moeda", "0.02"},
    {"QELPT", "Moeda de 1 cêntimo", "Moeda", "0.01"},
    {"QELES", "Billete de 500 €", "Billete", "500"},
    {"QELES", "Billete de 200 €", "Billete", "200"},
    {"QELES", "Billete de 100 €", "Billete", "100"},
    {"QELES", "Billete de 50 €", "Billete", "50"},
    {"QELES", "Billete de 20 €", "Billete", "20"},
    {"QELES", "Billete de 10 €", "Billete", "10"},
    {"QELES", "Billete de 5 €", "Billete", "5"},
    {"QELES", "Moneda de 2 €", "Moneda", "2"},
    {"QELES", "Moneda de 1 €", "Moneda", "1"},
    {"QELES", "Moneda de 50 céntimos", "Moneda", "0.5"},
    {"QELES", "Moneda de 20 céntimos", "Moneda", "0.2"},
    {"QELES", "Moneda de 10 céntimos", "Moneda", "0.1"},
    {"QELES", "Moneda de 5 céntimos", "Moneda", "0.05"},
    {"QELES", "Moneda de 2 céntimos", "Moneda", "0.02"},
    {"QELES", "Moneda de 1 céntimo", "Moneda", "0.01"},
    {"QELEN", "$100 bill", "Bill", "100"},
    {"QELEN", "$50 bill", "Bill", "50"},
    {"QELEN", "$20 bill", "Bill", "20"},
    {"QELEN", "$10 bill", "Bill", "10"},
    {"QELEN", "$5 bill", "Bill", "5"},
    {"QELEN", "$2 bill", "Bill", "2"},
    {"QELEN", "$1 bill", "Bill", "1"},
    {"QELEN", "50¢ coin", "Coin", "0.5"},
    {"QELEN", "25¢ coin", "Coin", "0.25"},
    {"QELEN", "10¢ coin", "Coin", "0.1"},
    {"QELEN", "5¢ coin", "Coin", "0.05"},
    {"QELEN", "1¢ coin", "Coin", "0.01"},
};

} // namespace

// Rebuilds ids_pagto of each transaction of Tipo 4 from what is stored: "d" when an amount is
// still open, "c" when credit was used, then the Especie of its payment rows in ID order. A sale
// with an open amount and payments of kinds 1 and 3 gets "d,1,3"; one with nothing open, no credit
// and no payment rows gets empty text.
void TDM::Ajusta_ids_pagto(const TProgressoEv &aProgresso) {
    progresso(aProgresso, QStringLiteral("Corrigindo descrição de meios de pagamento usado nas vendas ..."),
              0, 0);
    // The IDs are collected before the loop, so the posts below do not change a result set that is
    // still being walked.
    const auto vendas = ids(FDB, QStringLiteral("SELECT ID FROM Tran WHERE Tipo = 4 ORDER BY ID"));
    ViewGuard guarda(tTran2);
    for (const std::int64_t t : vendas) {
        if (!vaiPara(tTran2, t)) continue;
        QStringList partes;
        if (ValorAbertoTran(tTran2) > Currency()) partes << QStringLiteral("d");
        if (tTran2.field(QStringLiteral("CreditoUsado")).asCurrency() > Currency())
            partes << QStringLiteral("c");
        for (const std::int64_t e :
             ids(FDB, QStringLiteral("SELECT Especie FROM PagEspecies WHERE Tran = :t ORDER BY ID"),
                 {{QStringLiteral("t"), Variant(t)}}))
            partes << QString::number(e);
        const QString texto = partes.join(u',');
        // A row that already agrees is not posted, so a second run over correct data writes
        // nothing.
        if (tTran2.field(QStringLiteral("ids_pagto")).asString() == texto) continue;
        tTran2.edit();
        tTran2.field(QStringLiteral("ids_pagto")).setString(texto);
        tTran2.post();
    }
}

// Hands the transactions that move cash to the two routines that save their payment rows: types 9
// and 10 with their total, time and cancelled flag, then types 8 and 18 by ID, type and cash
// number only.
void TDM::Ajusta_pagesp_entrada_saida_caixa(const TProgressoEv &aProgresso) {
    progresso(aProgresso, QStringLiteral("Corrigindo dados de entrada e saída de dinheiro do caixa ..."), 0,
              0);
    Query q(FDB,
            QStringLiteral("SELECT ID, Tipo, Caixa, Total, DataHora, Cancelado FROM Tran WHERE Tipo IN (9, "
                           "10) ORDER BY Tipo, ID"));
    q.open();
    // The types are set after the query is open and before the first row is read, for the three
    // columns read below as money, date and flag.
    q.setFieldType(QStringLiteral("Total"), FieldType::Money);
    q.setFieldType(QStringLiteral("DataHora"), FieldType::DateTime);
    q.setFieldType(QStringLiteral("Cancelado"), FieldType::Bool);
    for (q.first(); !q.eof(); q.next())
        SavePagEspLE(q.field(0).asInt(), q.field(1).asInt(), q.field(2).asInt(), q.field(3).asCurrency(),
                     q.field(4).asDateTime(), q.field(5).asBool());
    // One query for each type, so every transaction of type 8 is handled before the first of type
    // 18.
    for (const int tipo : {8, 18}) {
        Query p(FDB, QStringLiteral("SELECT ID, Caixa FROM Tran WHERE Tipo = :tipo ORDER BY ID"));
        p.setParam(QStringLiteral("tipo"), tipo);
        p.open();
        for (p.first(); !p.eof(); p.next())
            SavePagEspTipoTran(p.field(0).asInt(), tipo, p.field(1).asInt());
    }
}

// Copies the cancelled flag of a transaction to its payment rows. The inner join leaves out
// payments whose transaction does not exist, so these keep their flag.
void TDM::CorrigeErroCancelamentoPagEsp() {
    // Both tables have a Cancelado; the alias TC lets setFieldType name the transaction's own.
    Query q(FDB,
            QStringLiteral("SELECT P.ID, P.Cancelado, T.Cancelado AS TC FROM PagEspecies P JOIN Tran T ON "
                           "T.ID = P.Tran ORDER BY P.ID"));
    q.open();
    q.setFieldType(QStringLiteral("Cancelado"), FieldType::Bool);
    q.setFieldType(QStringLiteral("TC"), FieldType::Bool);
    ViewGuard guarda(tPagEsp);
    for (q.first(); !q.eof(); q.next()) {
        const bool cancelada = q.field(2).asBool();
        // A null flag on the payment is not taken as equal to false: it is written out, even when
        // the transaction is not cancelled.
        if (!q.field(1).isNull() && q.field(1).asBool() == cancelada) continue;
        if (!vaiPara(tPagEsp, q.field(0).asInt64())) continue;
        tPagEsp.edit();
        tPagEsp.field(QStringLiteral("Cancelado")).setBool(cancelada);
        tPagEsp.post();
    }
}

void TDM::Corrige_Quebra_Cx(const TProgressoEv &) {
    // Written through the cursor so that the columns derived from Total follow; then marked to travel again.
    ViewGuard guarda(tTran2);
    // No comparison is made first: each row of Tipo 3 that is found gets a zero Total and Troco,
    // whatever it held.
    for (const std::int64_t t : ids(FDB, QStringLiteral("SELECT ID FROM Tran WHERE Tipo = 3 ORDER BY ID"))) {
        if (!vaiPara(tTran2, t)) continue;
        tTran2.edit();
        tTran2.field(QStringLiteral("Total")).setCurrency({});
        tTran2.field(QStringLiteral("Troco")).setCurrency({});
        tTran2.post();
    }
    // Runs after the loop, so that this RecVer is the last one written to the rows; a post made
    // later through the cursor could replace it. It also reaches rows that vaiPara did not find.
    // The number is 2^32 - 1, too large for a signed 32-bit integer, hence the 64-bit variant.
    ExecuteSQL(
        QStringLiteral("UPDATE Tran SET Total = 0, Troco = 0, RecVer = :rv WHERE Tipo = :tipo"),
        {{QStringLiteral("rv"), Variant(std::int64_t(4294967295))}, {QStringLiteral("tipo"), Variant(3)}});
}

// Gives each payable the cash number of the transaction it came from. CP.Tran is matched with the
// transaction's UID, not its ID as in PagEspecies and ITran. Payables without a transaction, or
// whose transaction is not found, keep their number.
void TDM::AjustaCP_Nro_Caixa(const TProgressoEv &aProgresso) {
    progresso(aProgresso, QStringLiteral("Reprocessando ajustes de creditos."), 0, 0);
    Query q(FDB,
            QStringLiteral("SELECT C.ID, T.Caixa FROM CP C JOIN Tran T ON T.UID = C.Tran WHERE C.Tran IS NOT "
                           "NULL ORDER BY C.ID"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        ExecQuery(QStringLiteral("UPDATE CP SET Caixa = :cx WHERE ID = :id"),
                  {{QStringLiteral("cx"), Variant(q.field(1).asInt64())},
                   {QStringLiteral("id"), Variant(q.field(0).asInt64())}});
}

// Refreshes the supplier name and the category text that CP keeps as copies, from the Cliente and
// CategoriaCP rows it points to. The left joins keep a payable in the list when only one of the
// two exists, so each copy is corrected on its own.
void TDM::CorrigeFor_Categ_CP(const TProgressoEv &aProgresso) {
    Query q(FDB,
            QStringLiteral("SELECT C.ID, F.ID AS FID, F.Nome, G.ID AS GID, G.Descricao FROM CP C LEFT JOIN "
                           "Cliente F ON F.ID = C.Fornecedor LEFT JOIN CategoriaCP G ON G.ID = C.Categoria "
                           "ORDER BY C.ID"));
    q.open();
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    for (q.first(); !q.eof(); q.next()) {
        progresso(aProgresso, QStringLiteral("Reprocessando CP - Ajustando Fornecedor e Categoria"), ++pos,
                  total);
        // The same id parameter serves both updates as id[0]; each adds its own value to it.
        const TParamsSQL id = {{QStringLiteral("id"), Variant(q.field(0).asInt64())}};
        // The test is on the joined ID, not on the name: a missing supplier leaves Cedente as it
        // was, while a supplier that exists with a null name still overwrites it. The category
        // below works in the same way.
        if (!q.field(1).isNull())
            ExecQuery(QStringLiteral("UPDATE CP SET Cedente = :nome WHERE ID = :id"),
                      {id[0], {QStringLiteral("nome"), q.field(2).asVariant()}});
        if (!q.field(3).isNull())
            ExecQuery(QStringLiteral("UPDATE CP SET Catg = :d WHERE ID = :id"),
                      {id[0], {QStringLiteral("d"), q.field(4).asVariant()}});
    }
}

// Adds the payment-link kind, Tipo 4, when the store has none. Any row of that type is enough to
// stop, whatever its name, so a renamed kind is not added a second time.
void TDM::Add_Especie_Vq(const TProgressoEv &) {
    // Both values come back in one row even when Especie is empty; the count is then 0 and MAX(ID)
    // is null.
    Query q(FDB, QStringLiteral("SELECT (SELECT COUNT(*) FROM Especie WHERE Tipo = 4), (SELECT MAX(ID) FROM "
                                "Especie)"));
    q.open();
    if (q.field(0).asInt64() > 0) return;
    ViewGuard guarda(tEspecie);
    tEspecie.append();
    // The ID is assigned here: one above the highest, so 10 after 9, and 1 in an empty table.
    tEspecie.field(QStringLiteral("ID")).setInt64(q.field(1).isNull() ? 1 : q.field(1).asInt64() + 1);
    tEspecie.field(QStringLiteral("Nome")).setString(QStringLiteral("Link de Pagamento"));
    for (const char *c : {"PermiteTroco", "PermiteVarios", "PermiteCred"})
        tEspecie.field(QString::fromLatin1(c)).setBool(false);
    tEspecie.field(QStringLiteral("Tipo")).setInt(4);
    tEspecie.field(QStringLiteral("TipoPagNFE")).setInt(3);
    tEspecie.field(QStringLiteral("Img")).setInt(7);
    tEspecie.post();
}

void TDM::CriaTefCredenciadora(const TProgressoEv &aProgresso) {
    // All or nothing, and a name already there is not added again: a start stopped half-way leaves no
    // duplicates behind it.
    ViewGuard guarda(tTefCredenciadora);
    // Declared after the view guard and so destroyed before it: the transaction object ends first,
    // and then the cursor view is put back.
    TTranDM tr(*this, {&tTefCredenciadora});
    QSet<QString> presentes;
    {
        // The inner block ends this query before the first append.
        Query q(FDB, QStringLiteral("SELECT Nome FROM TefCredenciadora"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            presentes.insert(q.field(0).asString().trimmed().toUpper());
    }
    std::uint32_t n = 0;
    for (const char *nome : kCredenciadoras) {
        // The stored names were trimmed and turned to upper case, and the constants are upper case
        // already, so a stored " Stone " counts as STONE and is not added again.
        if (!presentes.contains(QString::fromLatin1(nome))) {
            tTefCredenciadora.append();
            tTefCredenciadora.field(QStringLiteral("Nome")).setString(QString::fromLatin1(nome));
            tTefCredenciadora.post();
        }
        progresso(aProgresso, QStringLiteral("Corrige TEF"), ++n, 70);
    }
    tr.Commit();
}

// Adds the missing denominations of all the sets in kMoedas, not just the one of the store's
// country. It works on a table object of its own, so there is no shared cursor view to put back.
void TDM::CriaMoedas(const TProgressoEv &aProgresso) {
    Table t(FDB, QStringLiteral("Moedas"), QStringLiteral("IID"));
    t.open();
    // All or nothing; a value a set already holds is not added again.
    TTranDM tr(*this, {&t});
    // The keys are the set and the raw money value joined by "|". The description is left out on
    // purpose of matching: a denomination that was renamed still counts as present, and 5 in "BR"
    // does not hide 5 in "QELPT".
    QSet<QString> presentes;
    {
        Query q(FDB, QStringLiteral("SELECT Pais, Valor FROM Moedas"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            presentes.insert(q.field(0).asString().trimmed().toUpper() + u'|' +
                             QString::number(q.field(1).asCurrency().raw()));
    }
    const auto total = std::uint32_t(std::size(kMoedas));
    std::uint32_t n = 0;
    for (const MoedaPadrao &m : kMoedas) {
        // Parsed to Currency before the comparison, so that both sides of the key are raw money
        // values and "0.5" matches a stored 0.50.
        const Currency valor = Currency::fromString(QString::fromLatin1(m.valor));
        const QString pais = QString::fromLatin1(m.pais);
        if (!presentes.contains(pais + u'|' + QString::number(valor.raw()))) {
            t.append();
            t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
            t.field(QStringLiteral("Pais")).setString(pais);
            t.field(QStringLiteral("Descricao")).setString(QString::fromUtf8(m.descricao));
            t.field(QStringLiteral("TipoMoeda")).setString(QString::fromUtf8(m.tipo));
            t.field(QStringLiteral("Valor")).setCurrency(valor);
            t.post();
        }
        progresso(aProgresso, QStringLiteral("Moedas"), ++n, total);
    }
    tr.Commit();
}

// Writes the acquirer's name in the card-terminal operations, from the code held as text in
// IndiceBandeira. A code of 60 gives STONE; a code that adquirente does not know leaves the stored
// name untouched.
void TDM::AcertaTefCredenciadora(const TProgressoEv &aProgresso) {
    Query q(FDB, QStringLiteral("SELECT ID, IndiceBandeira FROM TEF_Tran ORDER BY ID"));
    q.open();
    ViewGuard guarda(tAuxTef);
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    for (q.first(); !q.eof(); q.next()) {
        progresso(aProgresso, QStringLiteral("Corrige TEF"), ++pos, total);
        // The progress is counted before this test, so skipped rows count too and the bar reaches
        // its total.
        if (!vaiPara(tAuxTef, q.field(0).asInt64())) continue;
        const QString nome = adquirente(q.field(1).asString().trimmed().toInt());
        // A row that already names its acquirer keeps its record version.
        if (nome.isEmpty() || tAuxTef.field(QStringLiteral("Adquirente")).asString() == nome) continue;
        tAuxTef.edit();
        tAuxTef.field(QStringLiteral("Adquirente")).setString(nome);
        tAuxTef.post();
    }
}

// Gives a code to each customer without one, in ID order. With the codes "7", "A12" and "0031" in
// the store, the first new one is "32".
void TDM::AjustaCod_Cli(const TProgressoEv &) {
    // The next code follows the highest numeric code the store has.
    std::int64_t ultimo = 0;
    {
        // The codes are text, so a MAX in SQL could put "9" above "10"; they are converted and
        // compared as numbers here instead.
        Query q(FDB, QStringLiteral("SELECT Codigo FROM Cliente WHERE Codigo IS NOT NULL AND Codigo <> ''"));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            bool ok = false;
            const std::int64_t c = q.field(0).asString().trimmed().toLongLong(&ok);
            // Codes that are not whole numbers fail the conversion and do not count. With no
            // positive numeric code at all, ultimo stays 0 and numbering starts at 1.
            if (ok && c > ultimo) ultimo = c;
        }
    }
    ViewGuard guarda(tAuxCli);
    // Lives through all the posts below and ends before guarda puts the view back, since locals
    // are destroyed in reverse order.
    THandlersFidDesligados semFid(*this);
    for (const std::int64_t c :
         ids(FDB, QStringLiteral("SELECT ID FROM Cliente WHERE Codigo IS NULL OR Codigo = '' ORDER BY ID"))) {
        if (!vaiPara(tAuxCli, c)) continue;
        tAuxCli.edit();
        // Raised only for a customer that was found, so one skipped above uses up no number.
        tAuxCli.field(QStringLiteral("Codigo")).setString(QString::number(++ultimo));
        tAuxCli.post();
    }
}

// True from the twentieth rejection on: 19 gives false and 20 gives true. An unknown UID gives
// false.
bool TDM::consultaQtdRej(const qz::Guid &aUID) {
    Query q(FDB, QStringLiteral("SELECT ContRej FROM Tran WHERE UID = :uid"));
    q.setParam(QStringLiteral("uid"), aUID);
    q.open();
    return !q.isEmpty() && q.field(0).asInt() > 19;
}
