/*
 * Matches the items of an NF-e to products and unit conversion rules, using an in-memory table
 * with one row per item. AdicionaItemNFe fills a row and calls Casa, which finds a product or a
 * suggestion; BuscaConversao then looks for a rule, sets the row's state and recounts what is
 * pending. The editing methods work on the current row of mt, so the cursor is shared state.
 * SalvaConversoes, SalvaLinks and GravaReferencias later walk the rows and store what was learnt.
 * FFor, the supplier, must be set before items are added, since the matching and the saved links
 * depend on it.
 */
#include "purchases/LinhasXML.h"

#include "platform/core/Guid.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace {

using qz::db::FieldType;

// One column of the memory table. tam is the length of a text column and 0 for the other types.
struct LinhasXMLCampo {
    const char *nome;
    FieldType tipo;
    int tam;
};

// Supplier codes keep the 60 characters an NF-e allows, so that two long codes never meet on one link.
const LinhasXMLCampo LinhasXMLCampos[] = {
    {"item", FieldType::UInt16, 0},
    {"nItem", FieldType::UInt16, 0},
    {"DescrXML", FieldType::WideString, 100},
    {"Codigo", FieldType::WideString, 60},
    {"codebar", FieldType::WideString, 40},
    {"NCM", FieldType::WideString, 8},
    {"cest", FieldType::WideString, 15},
    {"cProdANP", FieldType::WideString, 15},
    {"descANP", FieldType::WideString, 30},
    {"pGLP", FieldType::Double, 0},
    {"pGNn", FieldType::Double, 0},
    {"pGNi", FieldType::Double, 0},
    {"vPart", FieldType::Double, 0},
    {"Quant", FieldType::Double, 0},
    {"UnidXML", FieldType::WideString, 30},
    {"Total", FieldType::Money, 0},
    {"TotalLiq", FieldType::Money, 0},
    {"Produto", FieldType::Int32, 0},
    {"NomeProd", FieldType::WideString, 100},
    {"UnidProd", FieldType::WideString, 10},
    {"Inativo", FieldType::Bool, 0},
    {"ProdutoSugerido", FieldType::Int32, 0},
    {"NomeProdSug", FieldType::WideString, 100},
    {"Fator", FieldType::Double, 0},
    {"FatorUniv", FieldType::Bool, 0},
    {"FatorInvertido", FieldType::Bool, 0},
    {"NewFator", FieldType::Double, 0},
    {"NewFatorUniv", FieldType::Bool, 0},
    {"NewFatorInvertido", FieldType::Bool, 0},
    // The row of the rule found, so that a changed rule edits that very row.
    {"RegraID", FieldType::Int64, 0},
    {"OK", FieldType::Bool, 0},
    {"Status", FieldType::UInt8, 0},
    {"DadosFiscais", FieldType::WideMemo, 0},
    {"NumSeq", FieldType::AutoInc, 0},
};

// Units are compared in this form, so " kg" and "KG" count as the same one.
QString unidadeNormal(const QString &u) {
    return u.trimmed().toUpper();
}

QString txt(const char *s) {
    return QString::fromLatin1(s);
}

} // namespace

// The columns are declared before the table opens, and it stays open from then on, so the other
// methods use mt without checking.
TLinhasXML::TLinhasXML(qz::db::Database &aDb) : mt(QStringLiteral("mt")), FDb(aDb) {
    for (const LinhasXMLCampo &c : LinhasXMLCampos)
        mt.addField(txt(c.nome), c.tipo, c.tam);
    mt.open();
}

bool TLinhasXML::MesmaUnidade(const QString &a, const QString &b) {
    return unidadeNormal(a) == unidadeNormal(b);
}

// Empties the rows and the pending count but keeps the supplier and the table's structure.
void TLinhasXML::Limpa() {
    mt.emptyTable();
    FPend = 0;
}

void TLinhasXML::NovaLinha() {
    // Counted before the append, so the numbers start at 1: with two rows present the new one gets
    // 3.
    const int item = int(mt.recordCount()) + 1;
    // The row is left unposted for the caller to fill; Casa posts it. A product of 0 means none,
    // the value the later tests rely on.
    mt.append();
    mt.field(QStringLiteral("item")).setInt(item);
    mt.field(QStringLiteral("OK")).setBool(false);
    mt.field(QStringLiteral("Inativo")).setBool(false);
    mt.field(QStringLiteral("Produto")).setInt(0);
    mt.field(QStringLiteral("ProdutoSugerido")).setInt(0);
}

// Copies one item into a new row and matches it at once. Texts are cut to the length of their
// column, so a description of 120 characters keeps its first 100.
void TLinhasXML::AdicionaItemNFe(qz::db::MemTable &i) {
    const auto texto = [&](const char *aCampo, int aTam) {
        return i.field(txt(aCampo)).asString().left(aTam);
    };
    NovaLinha();
    mt.field(QStringLiteral("nItem")).setInt(int(i.field(QStringLiteral("nItem")).asInt64()));
    mt.field(QStringLiteral("DescrXML")).setString(texto("xProd", 100));
    mt.field(QStringLiteral("Codigo")).setString(texto("cProd", 60));
    mt.field(QStringLiteral("codebar")).setString(texto("cEAN", 40));
    mt.field(QStringLiteral("NCM")).setString(texto("NCM", 8));
    mt.field(QStringLiteral("cest")).setString(texto("CEST", 15));
    mt.field(QStringLiteral("cProdANP")).setString(texto("cProdANP", 15));
    mt.field(QStringLiteral("descANP")).setString(texto("descANP", 30));
    for (const char *c : {"pGLP", "pGNn", "pGNi", "vPart"})
        mt.field(txt(c)).setDouble(i.field(txt(c)).asCurrency().toDouble());
    mt.field(QStringLiteral("Quant")).setDouble(i.field(QStringLiteral("qCom")).asDouble());
    mt.field(QStringLiteral("UnidXML")).setString(texto("uCom", 30));
    const qz::Currency vProd = i.field(QStringLiteral("vProd")).asCurrency();
    const qz::Currency vDesc = i.field(QStringLiteral("vDesc")).asCurrency();
    // Total is what the item costs with ST and IPI, less the discount; TotalLiq leaves the two
    // taxes out. With products 100.00, ST 5.00, IPI 10.00 and discount 8.00, Total is 107.00 and
    // TotalLiq 92.00.
    mt.field(QStringLiteral("Total"))
        .setCurrency(vProd + i.field(QStringLiteral("vICMSST")).asCurrency() +
                     i.field(QStringLiteral("vIPI")).asCurrency() - vDesc);
    mt.field(QStringLiteral("TotalLiq")).setCurrency(vProd - vDesc);
    // Comes last because it reads Codigo and codebar back from the row.
    Casa();
}

namespace {

// Takes the first column of the first row, so the ORDER BY of the query decides between several
// hits. 0 means that nothing was found.
std::uint32_t linhasPrimeiroID(qz::db::Query &q) {
    q.open();
    return q.eof() ? 0 : std::uint32_t(q.field(0).asInt64());
}

} // namespace

// Tries four sources from the most to the least certain and stops at the first hit. A link saved
// for this supplier and code gives produto. The supplier's reference, the product's own code and
// the barcode give sugerido, which the user still has to accept. The result has one of the two at
// most.
TLinhasXML::Casamento TLinhasXML::CasaCodigo(qz::db::Database &aDb, std::uint32_t aFor,
                                             const QString &aCodigo, const QString &aCodebar,
                                             bool aSoAtivos) {
    // Fills the %1 of each query. A null Inativo counts as active, and without the filter inactive
    // products are found too.
    const QString ativo =
        aSoAtivos ? QStringLiteral(" AND (p.Inativo IS NULL OR p.Inativo = :nao)") : QString();
    const auto busca = [&](const QString &aSql, const QString &aChave, bool aDoFornecedor) {
        qz::db::Query q(aDb, aSql.arg(ativo));
        // A parameter is bound only where the SQL names it: the last two searches do not look at
        // the supplier.
        if (aDoFornecedor) q.setParam(QStringLiteral("f"), std::int64_t(aFor));
        if (aSoAtivos) q.setParam(QStringLiteral("nao"), false);
        q.setParam(QStringLiteral("c"), aChave);
        return linhasPrimeiroID(q);
    };
    Casamento r;
    const QString codebar = aCodebar.trimmed();
    if (!aCodigo.isEmpty())
        r.produto = busca(QStringLiteral("SELECT p.ID FROM LinkXML l JOIN Produto p ON p.ID = l.Produto "
                                         "WHERE l.Fornecedor = :f AND l.Link = :c%1 ORDER BY p.ID"),
                          aCodigo, true);
    if (r.produto) return r;
    // An empty code is not searched, since it would match records that have an empty reference.
    if (!aCodigo.isEmpty())
        r.sugerido = busca(QStringLiteral("SELECT p.ID FROM ProdFor r JOIN Produto p ON p.ID = r.Produto "
                                          "WHERE r.Fornecedor = :f AND r.Ref = :c%1 ORDER BY r.Pos, p.ID"),
                           aCodigo, true);
    if (!r.sugerido && !aCodigo.isEmpty())
        r.sugerido = busca(QStringLiteral("SELECT p.ID FROM Produto p WHERE p.Codigo = :c%1 ORDER BY p.ID"),
                           aCodigo, false);
    if (!r.sugerido && !codebar.isEmpty())
        r.sugerido = busca(QStringLiteral("SELECT p.ID FROM Produto p WHERE p.EanGtin = :c%1 ORDER BY p.ID"),
                           codebar, false);
    return r;
}

// Gives nullopt when the product no longer exists, which the caller must tell apart from a product
// with empty texts.
std::optional<TLinhasXML::ProdutoLido> TLinhasXML::LeProdutoDe(qz::db::Database &aDb,
                                                               std::uint32_t aProduto) {
    qz::db::Query q(aDb, QStringLiteral("SELECT Descricao, Unid, Inativo FROM Produto WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), std::int64_t(aProduto));
    q.open();
    if (q.eof()) return std::nullopt;
    return ProdutoLido{q.field(0).asString(), q.field(1).asString(), q.field(2).asBool()};
}

// Looks for a rule from the more specific to the more general: the product's own rule, the same
// rule written the other way round, then a universal rule in each direction. With CX in the XML
// and UN in the product, a direct rule has A = CX and B = UN, and an inverted one has A = UN and B
// = CX. The id returned lets SalvaRegra update that same row.
std::optional<TLinhasXML::Regra> TLinhasXML::AchaRegra(qz::db::Database &aDb, std::int64_t aProduto,
                                                       const QString &aUnidXML, const QString &aUnidProd) {
    const QString xml = unidadeNormal(aUnidXML);
    const QString prod = unidadeNormal(aUnidProd);
    // Without a product there is no unit to convert to, and equal units need no rule.
    if (aProduto == 0 || xml == prod) return std::nullopt;
    for (const Regra p : {Regra{0, 0, false, false}, Regra{0, 0, false, true}, Regra{0, 0, true, false},
                          Regra{0, 0, true, true}}) {
        // A null Universal is read as a rule of one product. The universal query has no :p, which
        // is why the parameter is set conditionally below.
        qz::db::Query q(aDb, p.universal
                                 ? QStringLiteral("SELECT qz_rid, Fator FROM ConvUnid WHERE UPPER(TRIM(A)) "
                                                  "= :a AND UPPER(TRIM(B)) = :b AND Universal = :u")
                                 : QStringLiteral("SELECT qz_rid, Fator FROM ConvUnid WHERE UPPER(TRIM(A)) "
                                                  "= :a AND UPPER(TRIM(B)) = :b AND (Universal = :u OR "
                                                  "Universal IS NULL) AND Produto = :p"));
        q.setParam(QStringLiteral("a"), p.invertido ? prod : xml);
        q.setParam(QStringLiteral("b"), p.invertido ? xml : prod);
        q.setParam(QStringLiteral("u"), p.universal);
        if (!p.universal) q.setParam(QStringLiteral("p"), aProduto);
        q.open();
        if (q.eof()) continue;
        return Regra{q.field(0).asInt64(), q.field(1).asDouble(), p.universal, p.invertido};
    }
    return std::nullopt;
}

// 12 becomes 0.0833... and back again. 0 stays 0, which avoids a division by zero, and 1 is its
// own inverse.
double TLinhasXML::InverteFator(double aFator) {
    return aFator != 0 && aFator != 1 ? 1.0 / aFator : aFator;
}

// With equal units the factor does not matter; otherwise it has to be above 0. An inactive product
// does not count here; Pendente and EstadoDe look at that.
bool TLinhasXML::LinhaOK(bool aComProduto, bool aMesmaUnidade, double aNovoFator) {
    return aComProduto && (aMesmaUnidade || aNovoFator > 0);
}

// The order of the tests is the rule. A missing product unit comes before aOK because two empty
// units compare equal and LinhaOK would accept them. An inactive product is shown as no product,
// and an inactive suggestion is not offered.
TLinhasXML::Status TLinhasXML::EstadoDe(bool aComProduto, bool aSugerido, bool aInativo, bool aSemUnidade,
                                        bool aOK) {
    if (!aComProduto) return aSugerido && !aInativo ? stSugestao : stSemProduto;
    if (aSemUnidade) return stSemUnidade;
    if (aInativo) return stSemProduto;
    return aOK ? stOK : stConversao;
}

// A direct factor multiplies and an inverted one divides: 3 CX at 12 are 36 UN, and 36 at an
// inverted 12 are 3. An inverted factor of 0 gives 0 instead of a division by zero.
double TLinhasXML::QuantNaUnidade(double aQuant, bool aMesmaUnidade, double aFator, bool aInvertido) {
    if (aMesmaUnidade) return aQuant;
    if (aInvertido) return aFator != 0 ? aQuant / aFator : 0;
    return aQuant * aFator;
}

void TLinhasXML::Casa() {
    // A row coming from AdicionaItemNFe is still being inserted; it is posted first because
    // LeProduto and BuscaConversao open their own edit.
    if (mt.state() != qz::db::MemTable::State::Browse) mt.post();
    // Inactive products are included, so that a link to one shows up as such in the row instead of
    // looking like an unknown item.
    const Casamento c = CasaCodigo(FDb, FFor, mt.field(QStringLiteral("Codigo")).asString(),
                                   mt.field(QStringLiteral("codebar")).asString(), false);
    if (c.produto)
        LeProduto(c.produto, false);
    else if (c.sugerido)
        LeProduto(c.sugerido, true);
    // Runs even without a match, because this step also sets OK, Status and the pending count.
    BuscaConversao();
}

// A suggestion fills its own two columns and leaves Produto alone, so the row stays pending until
// it is accepted. Inativo is shared by both cases and describes whichever product was read last. A
// product that is not found changes nothing.
void TLinhasXML::LeProduto(std::uint32_t aProduto, bool aSugerido) {
    const std::optional<ProdutoLido> p = LeProdutoDe(FDb, aProduto);
    if (!p) return;
    mt.edit();
    if (aSugerido) {
        mt.field(QStringLiteral("ProdutoSugerido")).setInt64(aProduto);
        mt.field(QStringLiteral("NomeProdSug")).setString(p->nome);
    } else {
        mt.field(QStringLiteral("Produto")).setInt64(aProduto);
        mt.field(QStringLiteral("NomeProd")).setString(p->nome);
        mt.field(QStringLiteral("UnidProd")).setString(p->unid);
    }
    mt.field(QStringLiteral("Inativo")).setBool(p->inativo);
    mt.post();
}

// Starts from a clean row, so that a rule for the previous product does not linger. Fator and its
// flags keep the rule as stored, while the New columns hold the copy the user edits;
// SalvaConversoes compares the two sets to see what changed.
void TLinhasXML::BuscaConversao() {
    mt.edit();
    for (const char *f : {"Fator", "NewFator", "RegraID"})
        mt.field(txt(f)).setNull();
    for (const char *f : {"FatorUniv", "FatorInvertido", "NewFatorUniv", "NewFatorInvertido"})
        mt.field(txt(f)).setBool(false);
    // A row with just a suggestion has Produto 0, so no rule is looked up until the suggestion is
    // accepted.
    if (const std::optional<Regra> r = AchaRegra(FDb, mt.field(QStringLiteral("Produto")).asInt64(),
                                                 mt.field(QStringLiteral("UnidXML")).asString(),
                                                 mt.field(QStringLiteral("UnidProd")).asString())) {
        mt.field(QStringLiteral("RegraID")).setInt64(r->id);
        mt.field(QStringLiteral("Fator")).setDouble(r->fator);
        mt.field(QStringLiteral("NewFator")).setDouble(r->fator);
        for (const char *f : {"FatorUniv", "NewFatorUniv"})
            mt.field(txt(f)).setBool(r->universal);
        for (const char *f : {"FatorInvertido", "NewFatorInvertido"})
            mt.field(txt(f)).setBool(r->invertido);
    }
    AtualizaEstado();
    mt.post();
    // Comes after the post because counting moves the cursor through the table.
    ContaPendentes();
}

// Called with the line in edit state.
void TLinhasXML::AtualizaEstado() {
    // Recomputes OK and Status together from the row's current values, so they cannot drift apart;
    // it has to run after a change to product, units or factor.
    const bool comProduto = mt.field(QStringLiteral("Produto")).asInt64() >= 1;
    const QString unidProd = mt.field(QStringLiteral("UnidProd")).asString();
    const bool ok =
        LinhaOK(comProduto, MesmaUnidade(mt.field(QStringLiteral("UnidXML")).asString(), unidProd),
                mt.field(QStringLiteral("NewFator")).asDouble());
    mt.field(QStringLiteral("OK")).setBool(ok);
    mt.field(QStringLiteral("Status"))
        .setInt(EstadoDe(comProduto, mt.field(QStringLiteral("ProdutoSugerido")).asInt64() != 0,
                         mt.field(QStringLiteral("Inativo")).asBool(), unidProd.trimmed().isEmpty(), ok));
}

// Uses the edited factor and not the stored one, so the quantity follows the user's changes before
// they are saved. The const_cast is there to call field(); nothing is written.
double TLinhasXML::QuantFator() const {
    auto &t = const_cast<qz::db::MemTable &>(mt);
    return QuantNaUnidade(t.field(QStringLiteral("Quant")).asDouble(),
                          MesmaUnidade(t.field(QStringLiteral("UnidXML")).asString(),
                                       t.field(QStringLiteral("UnidProd")).asString()),
                          t.field(QStringLiteral("NewFator")).asDouble(),
                          t.field(QStringLiteral("NewFatorInvertido")).asBool());
}

// A row is settled when it is OK and its product is active. A linked but inactive product
// therefore keeps counting as pending.
bool TLinhasXML::Pendente() const {
    auto &t = const_cast<qz::db::MemTable &>(mt);
    return !(t.field(QStringLiteral("OK")).asBool() && !t.field(QStringLiteral("Inativo")).asBool());
}

int TLinhasXML::ContaPendentes() {
    // The count walks the whole table, so the row is remembered by its NumSeq and found again
    // afterwards. In an empty table the search fails and the cursor goes to the start.
    const std::int64_t atual = mt.field(QStringLiteral("NumSeq")).asInt64();
    int n = 0;
    for (mt.first(); !mt.eof(); mt.next())
        if (Pendente()) ++n;
    if (!mt.locate(QStringLiteral("NumSeq"), {qz::Variant(atual)})) mt.first();
    FPend = n;
    return n;
}

// A single pending item has two texts: out of one item it is simply stated, while out of five it
// reads as nearly done. aItens matters in that case alone.
QString TLinhasXML::TextoPendentes(int aPend, int aItens) {
    if (aPend == 0) return QStringLiteral("Parabéns! Agora só clicar em avançar.");
    if (aPend == 1)
        return aItens < 2 ? QStringLiteral("1 item pendente")
                          : QStringLiteral("Quase lá! Apenas 1 item pendente :-)");
    return QString::number(aPend) + QStringLiteral(" itens pendentes");
}

QColor TLinhasXML::CorPendentes(int aPend) {
    return aPend == 0 ? QColor(0, 128, 0) : QColor(Qt::red);
}

void TLinhasXML::DefineProduto(std::uint32_t aProduto) {
    mt.edit();
    // Set here as well, because LeProduto leaves the row untouched when it cannot find the
    // product.
    mt.field(QStringLiteral("Produto")).setInt64(aProduto);
    mt.post();
    LeProduto(aProduto, false);
    // The new product may have another unit, so the rule, the state and the pending count are all
    // worked out again.
    BuscaConversao();
}

// Turns the suggestion into the product and moves on, so that the user can accept one row after
// another. A row without a suggestion is left alone and the cursor stays.
void TLinhasXML::AceitaSugestao() {
    const std::int64_t sugerido = mt.field(QStringLiteral("ProdutoSugerido")).asInt64();
    if (sugerido <= 0) return;
    DefineProduto(std::uint32_t(sugerido));
    ProximoPendente();
}

// Searches from the current row down and does not wrap to the top. If no row there lacks OK, the
// cursor returns to where it was.
void TLinhasXML::ProximoPendente() {
    const std::int64_t atual = mt.field(QStringLiteral("NumSeq")).asInt64();
    for (; !mt.eof(); mt.next())
        if (!mt.field(QStringLiteral("OK")).asBool()) return;
    mt.locate(QStringLiteral("NumSeq"), {qz::Variant(atual)});
}

// Returns whether the row's OK changed. The count goes through all rows, so it is repeated only in
// that case: going from 12 to 24 skips it, going from 0 to 12 does not.
bool TLinhasXML::DefineFator(double aFator) {
    const bool antes = mt.field(QStringLiteral("OK")).asBool();
    mt.edit();
    mt.field(QStringLiteral("NewFator")).setDouble(aFator);
    AtualizaEstado();
    mt.post();
    const bool mudou = antes != mt.field(QStringLiteral("OK")).asBool();
    if (mudou) ContaPendentes();
    return mudou;
}

// Flips the direction and inverts the factor together, so the converted quantity stays the same: 5
// at 12 is 60, and 5 divided by 1/12 is 60 too. The inverse of a positive factor is positive, so
// OK does not change and no recount is needed.
void TLinhasXML::Inverte() {
    mt.edit();
    mt.field(QStringLiteral("NewFatorInvertido"))
        .setBool(!mt.field(QStringLiteral("NewFatorInvertido")).asBool());
    const qz::db::Field f = mt.field(QStringLiteral("NewFator"));
    // A null factor stays null, so that SalvaConversoes still sees a row without a rule.
    if (!f.isNull()) mt.field(QStringLiteral("NewFator")).setDouble(InverteFator(f.asDouble()));
    AtualizaEstado();
    mt.post();
}

// The scope of the rule affects neither quantity nor OK, so the state is not recomputed; the flag
// matters when the rule is saved.
void TLinhasXML::DefineUniversal(bool aUniversal) {
    mt.edit();
    mt.field(QStringLiteral("NewFatorUniv")).setBool(aUniversal);
    mt.post();
}

// Stores a new or changed rule. Equal units and a rule that is just as it was found write nothing.
// The exact comparison of the factors works because BuscaConversao copied one from the other.
void TLinhasXML::SalvaRegra(qz::db::Database &aDb, std::int64_t aProduto, const QString &aUnidXML,
                            const QString &aUnidProd, const std::optional<Regra> &aAchada,
                            const Regra &aNova) {
    const QString xml = aUnidXML.trimmed();
    const QString prod = aUnidProd.trimmed();
    if (MesmaUnidade(xml, prod)) return;
    if (aAchada && aAchada->fator == aNova.fator && aAchada->invertido == aNova.invertido &&
        aAchada->universal == aNova.universal)
        return;
    const bool univ = aNova.universal;
    // The same swap as in AchaRegra, so that a saved rule is found again: inverted, with CX in the
    // XML and UN in the product, A is UN and B is CX.
    const QString a = aNova.invertido ? prod : xml, b = aNova.invertido ? xml : prod;
    // A universal rule has no product: the lookup leaves it out, the write stores it empty.
    const auto regra = [&](qz::db::Query &q, bool aGrava) {
        q.setParam(QStringLiteral("a"), a);
        q.setParam(QStringLiteral("b"), b);
        q.setParam(QStringLiteral("u"), univ);
        if (!univ)
            q.setParam(QStringLiteral("p"), aProduto);
        else if (aGrava)
            q.setNull(QStringLiteral("p"));
    };
    // A rule that was found is updated in its own row even when its units or scope change, so
    // making a product's rule universal does not leave the old one behind.
    std::int64_t linha = aAchada ? aAchada->id : 0;
    if (linha == 0) {
        // Another line of this document may have taught the same rule already.
        qz::db::Query q(aDb, univ ? QStringLiteral("SELECT qz_rid FROM ConvUnid WHERE A = :a AND B = :b AND "
                                                   "Universal = :u")
                                  : QStringLiteral("SELECT qz_rid FROM ConvUnid WHERE A = :a AND B = :b AND "
                                                   "Universal = :u AND Produto = :p"));
        regra(q, false);
        q.open();
        if (!q.eof()) linha = q.field(0).asInt64();
    }
    qz::db::Query w(aDb, linha != 0 ? QStringLiteral("UPDATE ConvUnid SET A = :a, B = :b, Universal = :u, "
                                                     "Produto = :p, Fator = :f WHERE qz_rid = :r")
                                    : QStringLiteral("INSERT INTO ConvUnid (UID, A, B, Universal, Produto, "
                                                     "Fator) VALUES (:g, :a, :b, :u, :p, :f)"));
    regra(w, true);
    // The factor is set outside the shared lambda because the lookup query has no :f; :r and :g
    // likewise belong to one of the two statements each.
    w.setParam(QStringLiteral("f"), aNova.fator);
    if (linha != 0)
        w.setParam(QStringLiteral("r"), linha);
    else
        w.setParam(QStringLiteral("g"), qz::Guid::create());
    w.exec();
}

// Remembers which product the supplier's code stands for, so that CasaCodigo finds it directly
// next time. Rows without a product are skipped.
void TLinhasXML::SalvaLink(qz::db::Database &aDb, std::uint32_t aFor, std::int64_t aProduto,
                           const QString &aCodigo) {
    if (aProduto <= 0) return;
    qz::db::Query up(aDb,
                     QStringLiteral("UPDATE LinkXML SET Produto = :p WHERE Fornecedor = :f AND Link = :c"));
    up.setParam(QStringLiteral("p"), aProduto);
    up.setParam(QStringLiteral("f"), std::int64_t(aFor));
    up.setParam(QStringLiteral("c"), aCodigo);
    // exec() gives the number of rows changed; 0 means that the link does not exist yet and has to
    // be inserted.
    if (up.exec() == 0) {
        qz::db::Query ins(aDb, QStringLiteral("INSERT INTO LinkXML (UID, Produto, Fornecedor, Link) VALUES "
                                              "(:g, :p, :f, :c)"));
        ins.setParam(QStringLiteral("g"), qz::Guid::create());
        ins.setParam(QStringLiteral("p"), aProduto);
        ins.setParam(QStringLiteral("f"), std::int64_t(aFor));
        ins.setParam(QStringLiteral("c"), aCodigo);
        ins.exec();
    }
    qz::db::Query tem(aDb,
                      QStringLiteral("SELECT COUNT(*) FROM ProdFor WHERE Produto = :p AND Fornecedor = :f"));
    tem.setParam(QStringLiteral("p"), aProduto);
    tem.setParam(QStringLiteral("f"), std::int64_t(aFor));
    tem.open();
    // COUNT returns a row even without matches, so no end test is needed. A product that already
    // has this supplier keeps its reference and position.
    if (tem.field(0).asInt64() > 0) return;
    qz::db::Query pos(aDb, QStringLiteral("SELECT MAX(Pos) FROM ProdFor WHERE Produto = :p"));
    pos.setParam(QStringLiteral("p"), aProduto);
    pos.open();
    qz::db::Query ins(aDb, QStringLiteral("INSERT INTO ProdFor (UID, Produto, Fornecedor, Ref, Pos) VALUES "
                                          "(:g, :p, :f, :c, :n)"));
    ins.setParam(QStringLiteral("g"), qz::Guid::create());
    ins.setParam(QStringLiteral("p"), aProduto);
    ins.setParam(QStringLiteral("f"), std::int64_t(aFor));
    ins.setParam(QStringLiteral("c"), aCodigo);
    // MAX over no rows gives null, so the first supplier gets position 1; with positions 1 and 2
    // taken, the next is 3.
    ins.setParam(QStringLiteral("n"), pos.field(0).isNull() ? std::int64_t(1) : pos.field(0).asInt64() + 1);
    ins.exec();
}

// Changes the product's reference if the product has no supplier or has this one; a product of
// another supplier is left as it is. The test on Ref skips a value that is already there, so
// RecVer moves only on a real change. RecVer starts at 1 when null and goes back to 1 after
// 4294967295.
void TLinhasXML::GravaReferencia(qz::db::Database &aDb, std::uint32_t aFor, std::int64_t aProduto,
                                 const QString &aCodigo) {
    if (aProduto <= 0) return;
    qz::db::Query up(aDb, QStringLiteral("UPDATE Produto SET Ref = :c, RecVer = CASE WHEN RecVer IS NULL OR "
                                         "RecVer >= 4294967295 THEN 1 ELSE RecVer + 1 END WHERE ID = :p AND "
                                         "(Fornecedor IS NULL OR Fornecedor = 0 OR Fornecedor = :f) AND "
                                         "(Ref IS NULL OR Ref <> :c)"));
    up.setParam(QStringLiteral("c"), aCodigo);
    up.setParam(QStringLiteral("p"), aProduto);
    up.setParam(QStringLiteral("f"), std::int64_t(aFor));
    up.exec();
}

// The rows are saved one by one, so a rule inserted for one row is found by SalvaRegra when a
// later row brings the same one. The cursor ends past the last row, as it does in the two methods
// below.
void TLinhasXML::SalvaConversoes() {
    for (mt.first(); !mt.eof(); mt.next()) {
        const qz::db::Field fator = mt.field(QStringLiteral("Fator"));
        const qz::db::Field novo = mt.field(QStringLiteral("NewFator"));
        // No factor means that no rule was found and none was entered.
        if (novo.isNull()) continue;
        std::optional<Regra> achada;
        // A null Fator tells SalvaRegra that the rule is new; otherwise it gets the stored values
        // to compare with, and the row to update.
        if (!fator.isNull())
            achada = Regra{mt.field(QStringLiteral("RegraID")).asInt64(), fator.asDouble(),
                           mt.field(QStringLiteral("FatorUniv")).asBool(),
                           mt.field(QStringLiteral("FatorInvertido")).asBool()};
        SalvaRegra(FDb, mt.field(QStringLiteral("Produto")).asInt64(),
                   mt.field(QStringLiteral("UnidXML")).asString(),
                   mt.field(QStringLiteral("UnidProd")).asString(), achada,
                   Regra{0, novo.asDouble(), mt.field(QStringLiteral("NewFatorUniv")).asBool(),
                         mt.field(QStringLiteral("NewFatorInvertido")).asBool()});
    }
}

void TLinhasXML::SalvaLinks() {
    for (mt.first(); !mt.eof(); mt.next())
        SalvaLink(FDb, FFor, mt.field(QStringLiteral("Produto")).asInt64(),
                  mt.field(QStringLiteral("Codigo")).asString());
}

// When several rows have the same product under different codes, the last row's code remains as
// its reference.
void TLinhasXML::GravaReferencias() {
    for (mt.first(); !mt.eof(); mt.next())
        GravaReferencia(FDb, FFor, mt.field(QStringLiteral("Produto")).asInt64(),
                        mt.field(QStringLiteral("Codigo")).asString());
}
