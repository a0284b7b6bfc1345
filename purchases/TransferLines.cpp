#include "purchases/TransferLines.h"

#include "objects/TipoTran.h"
#include "objects/qzTransfLojas.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"

namespace qz::purchases {

namespace {

QString transfUnidNormal(const QString &aUnid) {
    return aUnid.trimmed().toCaseFolded();
}

struct TransfProdutoLido {
    std::uint32_t id = 0;
    QString nome, unid;
};

// An active product found by the statement's first row (ID, Descricao, Unid).
std::optional<TransfProdutoLido> transfPrimeiroProduto(db::Query &q) {
    q.setParam(QStringLiteral("nao"), false);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    return TransfProdutoLido{std::uint32_t(q.field(0).asInt64()), q.field(1).asString(),
                             q.field(2).asString()};
}

const QString kTransfAtivo = QStringLiteral("(p.Inativo is null or p.Inativo = :nao)");

// The rule the user left on a line whose units differ, when it is not the one found: the found row is edited,
// else a new one is added. A universal rule has no product.
void transfSalvaRegra(db::Database &aDb, const TransferLine &l) {
    if (l.UnidadesIguais() || !l.NewFator) return;
    if (l.Fator && *l.Fator == *l.NewFator && l.FatorInvertido == l.NewFatorInvertido &&
        l.FatorUniv == l.NewFatorUniv)
        return;
    const bool edita = l.Fator && !l.FatorUID.isEmpty();
    db::Query q(
        aDb,
        edita ? QStringLiteral("update ConvUnid set A = :a, B = :b, Universal = :uv, Produto = :p, Fator = "
                               ":ft where UID = :u")
              : QStringLiteral("insert into ConvUnid (UID, A, B, Universal, Produto, Fator) values (:u, :a, "
                               ":b, :uv, :p, :ft)"));
    q.setParam(QStringLiteral("u"), edita ? Guid::parse(l.FatorUID) : Guid::create());
    q.setParam(QStringLiteral("a"), (l.NewFatorInvertido ? l.UnidProd : l.UnidXML).trimmed());
    q.setParam(QStringLiteral("b"), (l.NewFatorInvertido ? l.UnidXML : l.UnidProd).trimmed());
    q.setParam(QStringLiteral("uv"), l.NewFatorUniv);
    if (l.NewFatorUniv)
        q.setNull(QStringLiteral("p"));
    else
        q.setParam(QStringLiteral("p"), std::int64_t(l.Produto));
    q.setParam(QStringLiteral("ft"), *l.NewFator);
    q.exec();
}

} // namespace

bool TransferLine::UnidadesIguais() const {
    return transfUnidNormal(UnidXML) == transfUnidNormal(UnidProd);
}

bool TransferLine::OK() const {
    return Produto >= 1 && (UnidadesIguais() || (NewFator && *NewFator > 0));
}

std::uint8_t TransferLine::Status() const {
    if (Produto == 0) return ProdutoSugerido != 0 ? 0 : 1;
    if (UnidProd.trimmed().isEmpty()) return 2;
    return OK() ? 4 : 3;
}

double TransferLine::QuantFator() const {
    if (UnidadesIguais() || !NewFator) return Quant;
    return NewFatorInvertido ? Quant / *NewFator : Quant * *NewFator;
}

void TransferLines::Constroi(const TqzTransfLojas &aDoc) {
    FLinhas.clear();
    std::uint16_t n = 0;
    for (const auto &it : aDoc.Itens()) {
        TransferLine l;
        l.item = ++n;
        l.DescrXML = it->imProdutoDescr;
        l.Codigo = QString::number(it->imID);
        l.nItem = it->imItem;
        l.Quant = it->imQuant;
        l.UnidXML = it->imUnid;
        l.Total = it->imTotalSemDesc - it->imDescItem;
        l.TotalLiq = l.Total;
        l.TipoTran = ttTransfEntrada;
        l.UID_Ref = aDoc.UID();
        FLinhas.push_back(std::move(l));
    }
}

void TransferLines::Casa(db::Database &aDb, std::uint32_t aFor) {
    for (int i = 0; i < int(FLinhas.size()); ++i) {
        TransferLine &l = FLinhas[std::size_t(i)];
        l.Produto = 0;
        l.NomeProd.clear();
        l.UnidProd.clear();
        l.ProdutoSugerido = 0;
        l.NomeProdSug.clear();
        db::Query link(aDb,
                       QStringLiteral("select p.ID, p.Descricao, p.Unid from LinkXML k join Produto p on "
                                      "p.ID = k.Produto where k.Fornecedor = :f and k.Link = :l and ") +
                           kTransfAtivo + QStringLiteral(" order by p.ID"));
        link.setParam(QStringLiteral("f"), std::int64_t(aFor));
        link.setParam(QStringLiteral("l"), l.Codigo);
        if (const auto ligado = transfPrimeiroProduto(link)) {
            DefineProduto(aDb, i, ligado->id);
            continue;
        }
        db::Query ref(aDb, QStringLiteral("select p.ID, p.Descricao, p.Unid from ProdFor f join Produto p on "
                                          "p.ID = f.Produto where f.Fornecedor = :f and f.Ref = :r and ") +
                               kTransfAtivo + QStringLiteral(" order by f.Pos, p.ID"));
        ref.setParam(QStringLiteral("f"), std::int64_t(aFor));
        ref.setParam(QStringLiteral("r"), l.Codigo);
        auto achado = transfPrimeiroProduto(ref);
        if (!achado) {
            db::Query cod(aDb,
                          QStringLiteral("select p.ID, p.Descricao, p.Unid from Produto p where p.Codigo = "
                                         ":c and ") +
                              kTransfAtivo + QStringLiteral(" order by p.ID"));
            cod.setParam(QStringLiteral("c"), l.Codigo);
            achado = transfPrimeiroProduto(cod);
        }
        if (achado) {
            l.ProdutoSugerido = achado->id;
            l.NomeProdSug = achado->nome;
        }
    }
}

bool TransferLines::DefineProduto(db::Database &aDb, int aLinha, std::uint32_t aProduto) {
    if (aLinha < 0 || aLinha >= int(FLinhas.size()) || aProduto == 0) return false;
    db::Query q(aDb, QStringLiteral("select p.ID, p.Descricao, p.Unid from Produto p where p.ID = :id and ") +
                         kTransfAtivo);
    q.setParam(QStringLiteral("id"), std::int64_t(aProduto));
    const auto achado = transfPrimeiroProduto(q);
    if (!achado) return false;
    TransferLine &l = FLinhas[std::size_t(aLinha)];
    l.Produto = achado->id;
    l.NomeProd = achado->nome;
    l.UnidProd = achado->unid;
    BuscaRegra(aDb, l);
    return true;
}

void TransferLines::BuscaRegra(db::Database &aDb, TransferLine &aLinha) const {
    aLinha.Fator.reset();
    aLinha.FatorUID.clear();
    aLinha.FatorUniv = false;
    aLinha.FatorInvertido = false;
    if (aLinha.Produto != 0 && !aLinha.UnidadesIguais()) {
        db::Query q(
            aDb, QStringLiteral("select A, B, Fator, Universal, UID from ConvUnid where Universal = :sim or "
                                "(Produto = :p and (Universal is null or Universal = :nao))"));
        q.setParam(QStringLiteral("sim"), true);
        q.setParam(QStringLiteral("nao"), false);
        q.setParam(QStringLiteral("p"), std::int64_t(aLinha.Produto));
        q.open();
        q.setFieldType(QStringLiteral("Universal"), db::FieldType::Bool);
        const QString xml = transfUnidNormal(aLinha.UnidXML);
        const QString prod = transfUnidNormal(aLinha.UnidProd);
        // The lookup order: this product's rule, then a universal one; each direct, then inverted.
        const auto acha = [&](bool universal, bool invertido) {
            for (q.first(); !q.eof(); q.next()) {
                if (q.field(QStringLiteral("Universal")).asBool() != universal) continue;
                if (transfUnidNormal(q.field(QStringLiteral("A")).asString()) != (invertido ? prod : xml) ||
                    transfUnidNormal(q.field(QStringLiteral("B")).asString()) != (invertido ? xml : prod))
                    continue;
                aLinha.Fator = q.field(QStringLiteral("Fator")).asDouble();
                aLinha.FatorUID = q.field(QStringLiteral("UID")).asString();
                aLinha.FatorUniv = universal;
                aLinha.FatorInvertido = invertido;
                return true;
            }
            return false;
        };
        acha(false, false) || acha(false, true) || acha(true, false) || acha(true, true);
    }
    aLinha.NewFator = aLinha.Fator;
    aLinha.NewFatorUniv = aLinha.FatorUniv;
    aLinha.NewFatorInvertido = aLinha.FatorInvertido;
}

bool TransferLines::AceitaSugestao(db::Database &aDb, int aLinha) {
    if (aLinha < 0 || aLinha >= int(FLinhas.size())) return false;
    return DefineProduto(aDb, aLinha, FLinhas[std::size_t(aLinha)].ProdutoSugerido);
}

int TransferLines::Pendentes() const {
    int n = 0;
    for (const TransferLine &l : FLinhas)
        if (!l.OK()) ++n;
    return n;
}

int TransferLines::ProximaPendente(int aDe) const {
    const int n = int(FLinhas.size());
    for (int i = 0; i < n; ++i) {
        const int k = (std::max(aDe, 0) + i) % n;
        if (!FLinhas[std::size_t(k)].OK()) return k;
    }
    return -1;
}

void TransferLines::SalvaReferencias(db::Database &aDb, std::uint32_t aFor) const {
    // Declared first: the guard cancels its pending edit on a rollback.
    db::Table produtos(aDb, QStringLiteral("Produto"), QStringLiteral("IID"));
    produtos.open();
    db::TransactionGuard guarda(aDb, {QStringLiteral("ConvUnid"), QStringLiteral("LinkXML"),
                                      QStringLiteral("ProdFor"), QStringLiteral("Produto")});
    guarda.watch(produtos);
    for (const TransferLine &l : FLinhas) {
        if (l.Produto == 0) continue;
        transfSalvaRegra(aDb, l);
        db::Query link(aDb,
                       QStringLiteral("update LinkXML set Produto = :p where Fornecedor = :f and Link = :l"));
        link.setParam(QStringLiteral("p"), std::int64_t(l.Produto));
        link.setParam(QStringLiteral("f"), std::int64_t(aFor));
        link.setParam(QStringLiteral("l"), l.Codigo);
        if (link.exec() == 0) {
            db::Query novo(
                aDb, QStringLiteral("insert into LinkXML (UID, Produto, Fornecedor, Link) values (:u, :p, "
                                    ":f, :l)"));
            novo.setParam(QStringLiteral("u"), Guid::create());
            novo.setParam(QStringLiteral("p"), std::int64_t(l.Produto));
            novo.setParam(QStringLiteral("f"), std::int64_t(aFor));
            novo.setParam(QStringLiteral("l"), l.Codigo);
            novo.exec();
        }
        db::Query tem(aDb, QStringLiteral("select count(*), max(Pos) from ProdFor where Produto = :p"));
        tem.setParam(QStringLiteral("p"), std::int64_t(l.Produto));
        tem.open();
        const std::int64_t maxPos = tem.field(1).isNull() ? 0 : tem.field(1).asInt64();
        db::Query deste(
            aDb, QStringLiteral("select count(*) from ProdFor where Produto = :p and Fornecedor = :f"));
        deste.setParam(QStringLiteral("p"), std::int64_t(l.Produto));
        deste.setParam(QStringLiteral("f"), std::int64_t(aFor));
        deste.open();
        if (deste.field(0).asInt64() == 0) {
            db::Query ins(aDb,
                          QStringLiteral("insert into ProdFor (UID, Produto, Fornecedor, Ref, Pos) values "
                                         "(:u, :p, :f, :r, :pos)"));
            ins.setParam(QStringLiteral("u"), Guid::create());
            ins.setParam(QStringLiteral("p"), std::int64_t(l.Produto));
            ins.setParam(QStringLiteral("f"), std::int64_t(aFor));
            ins.setParam(QStringLiteral("r"), l.Codigo);
            ins.setParam(QStringLiteral("pos"), maxPos + 1);
            ins.exec();
        }
        // The product's own reference is its principal supplier's: another supplier's code stays in ProdFor.
        if (produtos.findKey({Variant(std::int64_t(l.Produto))})) {
            const std::int64_t principal = produtos.field(QStringLiteral("Fornecedor")).asInt64();
            if (principal == 0 || principal == std::int64_t(aFor)) {
                produtos.edit();
                produtos.field(QStringLiteral("Ref")).setString(l.Codigo);
                produtos.post();
            }
        }
    }
    guarda.commit();
}

QString TextoPendentes(int aPendentes, int aLinhas, bool &aVerde) {
    aVerde = aPendentes == 0;
    if (aPendentes == 0) return QStringLiteral("Parabéns! Agora só clicar em avançar.");
    if (aPendentes == 1)
        return aLinhas < 2 ? QStringLiteral("1 item pendente")
                           : QStringLiteral("Quase lá! Apenas 1 item pendente :-)");
    return QString::number(aPendentes) + QStringLiteral(" ") + QStringLiteral("itens pendentes");
}

} // namespace qz::purchases
