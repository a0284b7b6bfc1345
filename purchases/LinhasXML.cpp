#include "purchases/LinhasXML.h"

#include "platform/core/Guid.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace {

using qz::db::FieldType;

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

QString unidadeNormal(const QString &u) {
    return u.trimmed().toUpper();
}

QString txt(const char *s) {
    return QString::fromLatin1(s);
}

} // namespace

TLinhasXML::TLinhasXML(qz::db::Database &aDb) : mt(QStringLiteral("mt")), FDb(aDb) {
    for (const LinhasXMLCampo &c : LinhasXMLCampos)
        mt.addField(txt(c.nome), c.tipo, c.tam);
    mt.open();
}

bool TLinhasXML::MesmaUnidade(const QString &a, const QString &b) {
    return unidadeNormal(a) == unidadeNormal(b);
}

void TLinhasXML::Limpa() {
    mt.emptyTable();
    FPend = 0;
}

void TLinhasXML::NovaLinha() {
    const int item = int(mt.recordCount()) + 1;
    mt.append();
    mt.field(QStringLiteral("item")).setInt(item);
    mt.field(QStringLiteral("OK")).setBool(false);
    mt.field(QStringLiteral("Inativo")).setBool(false);
    mt.field(QStringLiteral("Produto")).setInt(0);
    mt.field(QStringLiteral("ProdutoSugerido")).setInt(0);
}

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
    mt.field(QStringLiteral("Total"))
        .setCurrency(vProd + i.field(QStringLiteral("vICMSST")).asCurrency() +
                     i.field(QStringLiteral("vIPI")).asCurrency() - vDesc);
    mt.field(QStringLiteral("TotalLiq")).setCurrency(vProd - vDesc);
    Casa();
}

std::uint32_t TLinhasXML::produtoDe(const QString &aSql, const QString &aChave, bool aDoFornecedor) {
    qz::db::Query q(FDb, aSql);
    if (aDoFornecedor) q.setParam(QStringLiteral("f"), std::int64_t(FFor));
    q.setParam(QStringLiteral("c"), aChave);
    q.open();
    return q.eof() ? 0 : std::uint32_t(q.field(0).asInt64());
}

void TLinhasXML::Casa() {
    if (mt.state() != qz::db::MemTable::State::Browse) mt.post();
    const QString codigo = mt.field(QStringLiteral("Codigo")).asString();
    const QString codebar = mt.field(QStringLiteral("codebar")).asString().trimmed();
    std::uint32_t achado = 0;
    if (!codigo.isEmpty())
        achado = produtoDe(QStringLiteral("SELECT p.ID FROM LinkXML l JOIN Produto p ON p.ID = l.Produto "
                                          "WHERE l.Fornecedor = :f AND l.Link = :c"),
                           codigo);
    if (achado) {
        LeProduto(achado, false);
    } else {
        std::uint32_t sugerido = 0;
        if (!codigo.isEmpty())
            sugerido =
                produtoDe(QStringLiteral("SELECT p.ID FROM ProdFor r JOIN Produto p ON p.ID = r.Produto "
                                         "WHERE r.Fornecedor = :f AND r.Ref = :c"),
                          codigo);
        if (!sugerido && !codigo.isEmpty())
            sugerido = produtoDe(QStringLiteral("SELECT ID FROM Produto WHERE Codigo = :c"), codigo, false);
        if (!sugerido && !codebar.isEmpty())
            sugerido = produtoDe(QStringLiteral("SELECT ID FROM Produto WHERE EanGtin = :c"), codebar, false);
        if (sugerido) LeProduto(sugerido, true);
    }
    BuscaConversao();
}

void TLinhasXML::LeProduto(std::uint32_t aProduto, bool aSugerido) {
    qz::db::Query q(FDb, QStringLiteral("SELECT Descricao, Unid, Inativo FROM Produto WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), std::int64_t(aProduto));
    q.open();
    if (q.eof()) return;
    mt.edit();
    if (aSugerido) {
        mt.field(QStringLiteral("ProdutoSugerido")).setInt64(aProduto);
        mt.field(QStringLiteral("NomeProdSug")).setString(q.field(0).asString());
    } else {
        mt.field(QStringLiteral("Produto")).setInt64(aProduto);
        mt.field(QStringLiteral("NomeProd")).setString(q.field(0).asString());
        mt.field(QStringLiteral("UnidProd")).setString(q.field(1).asString());
    }
    mt.field(QStringLiteral("Inativo")).setBool(q.field(2).asBool());
    mt.post();
}

void TLinhasXML::BuscaConversao() {
    mt.edit();
    for (const char *f : {"Fator", "NewFator", "RegraID"})
        mt.field(txt(f)).setNull();
    for (const char *f : {"FatorUniv", "FatorInvertido", "NewFatorUniv", "NewFatorInvertido"})
        mt.field(txt(f)).setBool(false);
    const std::int64_t produto = mt.field(QStringLiteral("Produto")).asInt64();
    const QString xml = unidadeNormal(mt.field(QStringLiteral("UnidXML")).asString());
    const QString prod = unidadeNormal(mt.field(QStringLiteral("UnidProd")).asString());
    if (produto != 0 && xml != prod) {
        struct Passo {
            bool invertido, universal;
        };
        // The product's own rule before a universal one, the direct orientation before the inverted one.
        for (const Passo p :
             {Passo{false, false}, Passo{true, false}, Passo{false, true}, Passo{true, true}}) {
            qz::db::Query q(
                FDb, p.universal ? QStringLiteral("SELECT qz_rid, Fator FROM ConvUnid WHERE UPPER(TRIM(A)) "
                                                  "= :a AND UPPER(TRIM(B)) = :b AND Universal = :u")
                                 : QStringLiteral("SELECT qz_rid, Fator FROM ConvUnid WHERE UPPER(TRIM(A)) "
                                                  "= :a AND UPPER(TRIM(B)) = :b AND Universal = :u AND "
                                                  "Produto = :p"));
            q.setParam(QStringLiteral("a"), p.invertido ? prod : xml);
            q.setParam(QStringLiteral("b"), p.invertido ? xml : prod);
            q.setParam(QStringLiteral("u"), p.universal);
            if (!p.universal) q.setParam(QStringLiteral("p"), produto);
            q.open();
            if (q.eof()) continue;
            const double fator = q.field(1).asDouble();
            mt.field(QStringLiteral("RegraID")).setInt64(q.field(0).asInt64());
            mt.field(QStringLiteral("Fator")).setDouble(fator);
            mt.field(QStringLiteral("NewFator")).setDouble(fator);
            for (const char *f : {"FatorUniv", "NewFatorUniv"})
                mt.field(txt(f)).setBool(p.universal);
            for (const char *f : {"FatorInvertido", "NewFatorInvertido"})
                mt.field(txt(f)).setBool(p.invertido);
            break;
        }
    }
    AtualizaEstado();
    mt.post();
    ContaPendentes();
}

// Called with the line in edit state.
void TLinhasXML::AtualizaEstado() {
    const bool comProduto = mt.field(QStringLiteral("Produto")).asInt64() >= 1;
    const QString unidProd = mt.field(QStringLiteral("UnidProd")).asString();
    const bool mesma = MesmaUnidade(mt.field(QStringLiteral("UnidXML")).asString(), unidProd);
    const bool ok = comProduto && (mesma || mt.field(QStringLiteral("NewFator")).asDouble() > 0);
    Status s;
    if (!comProduto)
        s = mt.field(QStringLiteral("ProdutoSugerido")).asInt64() != 0 &&
                    !mt.field(QStringLiteral("Inativo")).asBool()
                ? stSugestao
                : stSemProduto;
    else if (unidProd.trimmed().isEmpty())
        s = stSemUnidade;
    else if (mt.field(QStringLiteral("Inativo")).asBool())
        s = stSemProduto;
    else if (!ok)
        s = stConversao;
    else
        s = stOK;
    mt.field(QStringLiteral("OK")).setBool(ok);
    mt.field(QStringLiteral("Status")).setInt(s);
}

double TLinhasXML::QuantFator() const {
    auto &t = const_cast<qz::db::MemTable &>(mt);
    const double quant = t.field(QStringLiteral("Quant")).asDouble();
    if (MesmaUnidade(t.field(QStringLiteral("UnidXML")).asString(),
                     t.field(QStringLiteral("UnidProd")).asString()))
        return quant;
    const double fator = t.field(QStringLiteral("NewFator")).asDouble();
    if (t.field(QStringLiteral("NewFatorInvertido")).asBool()) return fator != 0 ? quant / fator : 0;
    return quant * fator;
}

bool TLinhasXML::Pendente() const {
    auto &t = const_cast<qz::db::MemTable &>(mt);
    return !(t.field(QStringLiteral("OK")).asBool() && !t.field(QStringLiteral("Inativo")).asBool());
}

int TLinhasXML::ContaPendentes() {
    const std::int64_t atual = mt.field(QStringLiteral("NumSeq")).asInt64();
    int n = 0;
    for (mt.first(); !mt.eof(); mt.next())
        if (Pendente()) ++n;
    if (!mt.locate(QStringLiteral("NumSeq"), {qz::Variant(atual)})) mt.first();
    FPend = n;
    return n;
}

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
    mt.field(QStringLiteral("Produto")).setInt64(aProduto);
    mt.post();
    LeProduto(aProduto, false);
    BuscaConversao();
}

void TLinhasXML::AceitaSugestao() {
    const std::int64_t sugerido = mt.field(QStringLiteral("ProdutoSugerido")).asInt64();
    if (sugerido <= 0) return;
    DefineProduto(std::uint32_t(sugerido));
    ProximoPendente();
}

void TLinhasXML::ProximoPendente() {
    const std::int64_t atual = mt.field(QStringLiteral("NumSeq")).asInt64();
    for (; !mt.eof(); mt.next())
        if (!mt.field(QStringLiteral("OK")).asBool()) return;
    mt.locate(QStringLiteral("NumSeq"), {qz::Variant(atual)});
}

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

void TLinhasXML::Inverte() {
    mt.edit();
    mt.field(QStringLiteral("NewFatorInvertido"))
        .setBool(!mt.field(QStringLiteral("NewFatorInvertido")).asBool());
    const qz::db::Field f = mt.field(QStringLiteral("NewFator"));
    if (!f.isNull() && f.asDouble() != 0 && f.asDouble() != 1)
        mt.field(QStringLiteral("NewFator")).setDouble(1.0 / f.asDouble());
    AtualizaEstado();
    mt.post();
}

void TLinhasXML::DefineUniversal(bool aUniversal) {
    mt.edit();
    mt.field(QStringLiteral("NewFatorUniv")).setBool(aUniversal);
    mt.post();
}

void TLinhasXML::SalvaConversoes() {
    for (mt.first(); !mt.eof(); mt.next()) {
        const QString xml = mt.field(QStringLiteral("UnidXML")).asString().trimmed();
        const QString prod = mt.field(QStringLiteral("UnidProd")).asString().trimmed();
        if (MesmaUnidade(xml, prod)) continue;
        const qz::db::Field fator = mt.field(QStringLiteral("Fator"));
        const qz::db::Field novo = mt.field(QStringLiteral("NewFator"));
        const bool inv = mt.field(QStringLiteral("NewFatorInvertido")).asBool();
        const bool univ = mt.field(QStringLiteral("NewFatorUniv")).asBool();
        if (novo.isNull()) continue;
        if (!fator.isNull() && fator.asDouble() == novo.asDouble() &&
            mt.field(QStringLiteral("FatorInvertido")).asBool() == inv &&
            mt.field(QStringLiteral("FatorUniv")).asBool() == univ)
            continue;
        const QString a = inv ? prod : xml, b = inv ? xml : prod;
        const std::int64_t produto = mt.field(QStringLiteral("Produto")).asInt64();
        std::int64_t linha = fator.isNull() ? 0 : mt.field(QStringLiteral("RegraID")).asInt64();
        if (linha == 0) {
            // Another line of this document may have taught the same rule already.
            qz::db::Query q(FDb,
                            univ ? QStringLiteral("SELECT qz_rid FROM ConvUnid WHERE A = :a AND B = :b AND "
                                                  "Universal = :u")
                                 : QStringLiteral("SELECT qz_rid FROM ConvUnid WHERE A = :a AND B = :b AND "
                                                  "Universal = :u AND Produto = :p"));
            q.setParam(QStringLiteral("a"), a);
            q.setParam(QStringLiteral("b"), b);
            q.setParam(QStringLiteral("u"), univ);
            if (!univ) q.setParam(QStringLiteral("p"), produto);
            q.open();
            if (!q.eof()) linha = q.field(0).asInt64();
        }
        qz::db::Query w(FDb, linha != 0
                                 ? QStringLiteral("UPDATE ConvUnid SET A = :a, B = :b, Universal = :u, "
                                                  "Produto = :p, Fator = :f WHERE qz_rid = :r")
                                 : QStringLiteral("INSERT INTO ConvUnid (UID, A, B, Universal, Produto, "
                                                  "Fator) VALUES (:g, :a, :b, :u, :p, :f)"));
        w.setParam(QStringLiteral("a"), a);
        w.setParam(QStringLiteral("b"), b);
        w.setParam(QStringLiteral("u"), univ);
        if (univ)
            w.setNull(QStringLiteral("p"));
        else
            w.setParam(QStringLiteral("p"), produto);
        w.setParam(QStringLiteral("f"), novo.asDouble());
        if (linha != 0)
            w.setParam(QStringLiteral("r"), linha);
        else
            w.setParam(QStringLiteral("g"), qz::Guid::create());
        w.exec();
    }
}

void TLinhasXML::SalvaLinks() {
    for (mt.first(); !mt.eof(); mt.next()) {
        const QString codigo = mt.field(QStringLiteral("Codigo")).asString();
        const std::int64_t produto = mt.field(QStringLiteral("Produto")).asInt64();
        if (produto <= 0) continue;
        qz::db::Query up(
            FDb, QStringLiteral("UPDATE LinkXML SET Produto = :p WHERE Fornecedor = :f AND Link = :c"));
        up.setParam(QStringLiteral("p"), produto);
        up.setParam(QStringLiteral("f"), std::int64_t(FFor));
        up.setParam(QStringLiteral("c"), codigo);
        if (up.exec() == 0) {
            qz::db::Query ins(FDb,
                              QStringLiteral("INSERT INTO LinkXML (UID, Produto, Fornecedor, Link) VALUES "
                                             "(:g, :p, :f, :c)"));
            ins.setParam(QStringLiteral("g"), qz::Guid::create());
            ins.setParam(QStringLiteral("p"), produto);
            ins.setParam(QStringLiteral("f"), std::int64_t(FFor));
            ins.setParam(QStringLiteral("c"), codigo);
            ins.exec();
        }
        qz::db::Query tem(
            FDb, QStringLiteral("SELECT COUNT(*) FROM ProdFor WHERE Produto = :p AND Fornecedor = :f"));
        tem.setParam(QStringLiteral("p"), produto);
        tem.setParam(QStringLiteral("f"), std::int64_t(FFor));
        tem.open();
        if (tem.field(0).asInt64() > 0) continue;
        qz::db::Query pos(FDb, QStringLiteral("SELECT MAX(Pos) FROM ProdFor WHERE Produto = :p"));
        pos.setParam(QStringLiteral("p"), produto);
        pos.open();
        qz::db::Query ins(FDb,
                          QStringLiteral("INSERT INTO ProdFor (UID, Produto, Fornecedor, Ref, Pos) VALUES "
                                         "(:g, :p, :f, :c, :n)"));
        ins.setParam(QStringLiteral("g"), qz::Guid::create());
        ins.setParam(QStringLiteral("p"), produto);
        ins.setParam(QStringLiteral("f"), std::int64_t(FFor));
        ins.setParam(QStringLiteral("c"), codigo);
        ins.setParam(QStringLiteral("n"),
                     pos.field(0).isNull() ? std::int64_t(1) : pos.field(0).asInt64() + 1);
        ins.exec();
    }
}

void TLinhasXML::GravaReferencias() {
    // Produto.Ref is the principal supplier's code: another supplier's code goes only to its ProdFor row.
    qz::db::Query up(
        FDb, QStringLiteral("UPDATE Produto SET Ref = :c, RecVer = COALESCE(RecVer, 0) + 1 WHERE ID = "
                            ":p AND (Fornecedor IS NULL OR Fornecedor = 0 OR Fornecedor = :f) AND "
                            "(Ref IS NULL OR Ref <> :c)"));
    for (mt.first(); !mt.eof(); mt.next()) {
        const std::int64_t produto = mt.field(QStringLiteral("Produto")).asInt64();
        if (produto <= 0) continue;
        up.setParam(QStringLiteral("c"), mt.field(QStringLiteral("Codigo")).asString());
        up.setParam(QStringLiteral("p"), produto);
        up.setParam(QStringLiteral("f"), std::int64_t(FFor));
        up.exec();
    }
}
