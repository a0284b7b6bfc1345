#include "engine/PostingCheck.h"

#include <cmath>

#include "objects/CatalogoDireitos.h"
#include "objects/RequestIds.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "objects/qzDireitos.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzUsuario.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"

namespace qz::engine {

namespace {

const Currency centavo = Currency::fromRaw(100);
const Currency meioCentavo = Currency::fromRaw(50);
const Currency presente = Currency::fromRaw(90); // 0.009, the threshold of every debt row

CheckResult invalido(const QString &porque) {
    return {ResRegistroInvalido, porque};
}

CheckResult semDireito(const QString &porque) {
    return {ResSemDireito, porque};
}

bool finito(double v) {
    return std::isfinite(v);
}

// The widths of the Tran columns these texts go to.
struct Largura {
    const char *nome;
    QString (TqzMovEst::*ler)() const;
    int max;
};
const Largura larguras[] = {
    {"Vendedor", &TqzMovEst::Vendedor, 20},
    {"RecebidoPor", &TqzMovEst::RecebidoPor, 20},
    {"PagFunc", &TqzMovEst::PagFunc, 20},
    {"NomeCliente", &TqzMovEst::NomeCliente, 50},
    {"TranspEsp", &TqzMovEst::TranspEsp, 30},
    {"TranspMarca", &TqzMovEst::TranspMarca, 30},
    {"QelVersion", &TqzMovEst::QelVersion, 5},
    {"TipoVq", &TqzMovEst::TipoVq, 10},
    {"Obs", &TqzMovEst::Obs, PostingCheck::MaxMemo},
    {"Extra", &TqzMovEst::Extra, PostingCheck::MaxMemo},
    {"Descr", &TqzMovEst::Descr, PostingCheck::MaxMemo},
    {"XMLCompra", &TqzMovEst::XMLCompra, PostingCheck::MaxXml},
};

// The items the post writes: every item of a new transaction, the included and changed ones of an edit.
bool escrito(const TqzMovEst &me, const TqzItemMovEst &im) {
    if (me.Operacao() == opTranNova) return true;
    return im._Operacao == opItemNovo || im._Operacao == opItemAlterado;
}

// A sale whose header disagrees with its own lines: the tendered amount with its payment lines, or the
// total with its items. Under a cent is rounding; more would post numbers no screen shows.
QString vendaIncoerente(const TqzMovEst &me) {
    if (me.Tipo() != ttVenda) return {};
    Currency linhas;
    for (int i = 0; i < me.PagEsp().Count(); ++i)
        linhas += me.PagEsp().GetItem(i)->peValor;
    if ((me.Pago() - linhas).abs() >= centavo)
        return QStringLiteral("Pago %1 difere das linhas de pagamento %2")
            .arg(me.Pago().toString(), linhas.toString());
    // A change that sends no items keeps the stored ones, and their total with them.
    if (me.Operacao() != opTranNova && me.Itens().Count() == 0) return {};
    const Currency itens = me.Itens().calcTotalBruto();
    if ((me.TotalBruto() - itens).abs() >= centavo)
        return QStringLiteral("Total %1 difere dos itens %2")
            .arg(me.TotalBruto().toString(), itens.toString());
    return {};
}

} // namespace

bool PostingCheck::has(int right) const {
    return PermitidoUsuario(m_user, right);
}

bool PostingCheck::exists(const char *sql, std::int64_t id) const {
    db::Query q(m_db, QString::fromLatin1(sql));
    q.setParam(QStringLiteral("id"), Variant(id));
    q.open();
    return !q.isEmpty();
}

CheckResult PostingCheck::movEst(TqzMovEst &me) {
    const int direito = DireitoSalvaTipoTran(std::uint8_t(me.Tipo()), me.PagPend());
    if (me.Tipo() < 0 || me.Tipo() > 255 || direito == 0)
        return invalido(QStringLiteral("tipo de transação %1 inválido").arg(me.Tipo()));
    if (me.Operacao() != opTranNova && me.Operacao() != opTranAlteracao)
        return invalido(QStringLiteral("operação %1 inválida").arg(me.Operacao()));
    if (!has(direito)) return semDireito(QStringLiteral("sem o direito %1").arg(direito));
    if (me.Operacao() == opTranAlteracao && !has(drAlterarTransacoes) && !has(drPagarPedido) &&
        !has(drAlterarPagamento))
        return semDireito(QStringLiteral("sem direito de alterar transações"));
    if (CheckResult r = shape(me); r.code) return r;
    if (CheckResult r = references(me); r.code) return r;
    const Stored st = me.Operacao() == opTranAlteracao ? stored(me.ID()) : Stored{};
    // An edit of a row that is not there is answered by the engine, as before.
    if (me.Operacao() == opTranAlteracao && !st.found) return {};
    if (CheckResult r = identity(me, st); r.code) return r;
    if (CheckResult r = discount(me); r.code) return r;
    if (CheckResult r = prices(me); r.code) return r;
    if (CheckResult r = quote(me); r.code) return r;
    return debt(me, st);
}

// Bounds that need no database: a transaction is stored live (cancelling is a request of its own), every
// amount and count is one a screen can produce, and every text fits its column.
CheckResult PostingCheck::shape(const TqzMovEst &me) const {
    if (me.Cancelado() || !me.CanceladoPor().isEmpty() || me.CanceladoEm().value() != 0)
        return invalido(QStringLiteral("transação enviada já cancelada"));
    for (double v : {me.DataHora().value(), me.DescPerc(), me.TranspPesoB(), me.TranspPesoL()})
        if (!finito(v)) return invalido(QStringLiteral("número inválido"));
    if (me.DescPerc() < 0 || me.DescPerc() > 100) return invalido(QStringLiteral("percentual de desconto"));
    for (const Currency v : {me.Frete(), me.OutDesp(), me.DescItens(), me.DescRat(), me.Pago()})
        if (v < Currency()) return invalido(QStringLiteral("valor negativo"));
    for (const Largura &l : larguras)
        if ((me.*l.ler)().size() > l.max)
            return invalido(
                QStringLiteral("%1 acima de %2 caracteres").arg(QLatin1String(l.nome)).arg(l.max));
    if (QString msg = vendaIncoerente(me); !msg.isEmpty()) return invalido(msg);
    for (int i = 0; i < me.PagEsp().Count(); ++i) {
        const TqzPagEspecie &pe = *me.PagEsp().GetItem(i);
        if (pe.peValor < Currency() || pe.peTroco < Currency() || pe.peTroco > pe.peValor)
            return invalido(QStringLiteral("linha de pagamento negativa"));
        if (pe.peDoc.size() > MaxMemo || pe.peTEF_Info.size() > MaxMemo)
            return invalido(QStringLiteral("texto de pagamento longo demais"));
    }
    for (const Currency v : {me.PagEsp().Credito(), me.PagEsp().CreditoUsado()})
        if (v < Currency()) return invalido(QStringLiteral("crédito negativo"));
    for (int i = 0; i < me.Itens().Count(); ++i) {
        const TqzItemMovEst &im = *me.Itens().GetItem(i);
        for (double v : {im.imQuant, im.imDescPerc, im.imDataHora.value(), im.imFidPontos})
            if (!finito(v)) return invalido(QStringLiteral("número inválido no item %1").arg(im.imItem));
        // Money leaves the till only through the types made for it (returns, withdrawals), never as a
        // negative price; a negative quantity is the engine's to refuse.
        if (im.imUnitario < Currency() || im.imDescItem < Currency() || im.imDescRat < Currency() ||
            im.imOutDesp < Currency() || im.imDescPerc < 0 || im.imDescPerc > 100)
            return invalido(QStringLiteral("valor negativo no item %1").arg(im.imItem));
        if (im.imObs.size() > MaxMemo || im.imDadosFiscais.size() > MaxMemo || im.imProdutoDescr.size() > 255)
            return invalido(QStringLiteral("texto longo demais no item %1").arg(im.imItem));
    }
    return {};
}

CheckResult PostingCheck::references(const TqzMovEst &me) const {
    if (me.Cliente() < 0) return invalido(QStringLiteral("cliente %1").arg(me.Cliente()));
    if (me.Cliente() > 0 && !exists("SELECT ID FROM Cliente WHERE ID = :id", me.Cliente()))
        return invalido(QStringLiteral("cliente %1 inexistente").arg(me.Cliente()));
    if (me.TranspEnt() > 0 && !exists("SELECT ID FROM Cliente WHERE ID = :id", me.TranspEnt()))
        return invalido(QStringLiteral("transportadora %1 inexistente").arg(me.TranspEnt()));
    // Products and payment kinds that do not exist are the engine's to refuse (3), before it writes.
    return {};
}

PostingCheck::Stored PostingCheck::stored(std::int32_t id) const {
    db::Query q(m_db, QStringLiteral("SELECT Tipo, Cliente, PagPend, Cancelado, Func, Vendedor, "
                                     "TotalFinal - Pago - CreditoUsado FROM Tran WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), Variant(std::int64_t(id)));
    q.open();
    Stored st;
    if (q.isEmpty()) return st;
    st.found = true;
    st.tipo = q.field(0).asInt();
    st.cliente = std::int32_t(q.field(1).asInt64());
    st.pagPend = q.field(2).asBool();
    st.cancelado = q.field(3).asBool();
    st.func = q.field(4).asString();
    st.vendedor = q.field(5).asString();
    const Currency aberto = q.field(6).asCurrency();
    if (!st.cancelado && !st.pagPend && aberto > Currency()) st.aberto = aberto;
    return st;
}

// Who acts is the session's user (the author of a stored transaction stays its author); the salesperson
// is theirs to choose only with right 74, or where the editor leaves the choice open.
CheckResult PostingCheck::identity(TqzMovEst &me, const Stored &st) const {
    const QString eu = m_user.Username();
    const bool trocaVendedor = has(drAlterarVendedor);
    if (me.Operacao() == opTranNova) {
        // A sale without a salesperson is the author's; a terminal that names another author names the
        // salesperson, which is then held to right 74 like any other choice of one.
        if (me.Tipo() == ttVenda && me.Vendedor().isEmpty()) me.SetVendedor(me.Func());
        me.SetFunc(eu);
        const QString v = me.Vendedor();
        const bool escolhaLivre = me.Tipo() == ttVenda && ConfigGlobal().ExigirVendedor;
        if (!v.isEmpty() && v.compare(eu, Qt::CaseInsensitive) != 0 && !trocaVendedor && !escolhaLivre)
            return semDireito(QStringLiteral("vendedor %1 sem o direito %2").arg(v).arg(drAlterarVendedor));
        return {};
    }
    if (me.Tipo() != st.tipo)
        return invalido(
            QStringLiteral("tipo %1 da transação guardada mudaria para %2").arg(st.tipo).arg(me.Tipo()));
    me.SetFunc(st.func);
    if (!st.vendedor.isEmpty() && me.Vendedor().compare(st.vendedor, Qt::CaseInsensitive) != 0 &&
        !trocaVendedor)
        return semDireito(QStringLiteral("vendedor alterado sem o direito %1").arg(drAlterarVendedor));
    return {};
}

// Any discount (on the total, on a line, by percent) needs right 5; its holder is held to their limit.
CheckResult PostingCheck::discount(const TqzMovEst &me) const {
    if (me.Tipo() != ttVenda || me.FidResgate()) return {};
    bool algum = me.DescRat() > Currency() || me.DescItens() > Currency() || me.DescPerc() > 0;
    for (int i = 0; i < me.Itens().Count() && !algum; ++i) {
        const TqzItemMovEst &im = *me.Itens().GetItem(i);
        algum = escrito(me, im) && (im.imDescItem > Currency() || im.imDescPerc > 0);
    }
    if (!algum) return {};
    if (!has(drDarDescontos))
        return semDireito(QStringLiteral("desconto sem o direito %1").arg(drDarDescontos));
    const double perc = me.CalcPercDescTot();
    if (!std::isfinite(perc) || !m_user.LimiteDescOk(perc))
        return semDireito(QStringLiteral("desconto de %1% acima do limite").arg(perc));
    return {};
}

// A sale's unit price is the product's (its regular, alternative or promotional price) unless the user may
// change prices: right 15, not barred by right 87 (administrators are never barred). A line kept from the
// stored sale, or sold from a quote, may keep the price it was given there.
CheckResult PostingCheck::prices(const TqzMovEst &me) const {
    if (me.Tipo() != ttVenda || m_user.Admin()) return {};
    if (has(drPrecoProdutos) && !has(drNaoAlterarPreco)) return {};
    const std::optional<Guid> orcamento = Guid::tryParse(me.Orcamento());
    for (int i = 0; i < me.Itens().Count(); ++i) {
        const TqzItemMovEst &im = *me.Itens().GetItem(i);
        // A kit's components take their shares of the kit's price.
        if (!escrito(me, im) || im.imComboFilho) continue;
        db::Query p(
            m_db,
            QStringLiteral("SELECT Preco, Preco_Alt, Promocional, PrecoPromo FROM Produto WHERE ID = :id"));
        p.setParam(QStringLiteral("id"), Variant(std::int64_t(im.imProduto)));
        p.open();
        if (p.isEmpty()) return invalido(QStringLiteral("produto %1 inexistente").arg(im.imProduto));
        const auto igual = [&](Currency preco) { return (im.imUnitario - preco).abs() < meioCentavo; };
        if (igual(p.field(0).asCurrency())) continue;
        if (p.field(1).asCurrency() > Currency() && igual(p.field(1).asCurrency())) continue;
        if (p.field(2).asBool() && p.field(3).asCurrency() > Currency() && igual(p.field(3).asCurrency()))
            continue;
        if (me.Operacao() == opTranAlteracao && im._Operacao == opItemAlterado) {
            db::Query m(m_db, QStringLiteral("SELECT Unitario FROM MovEst WHERE ID = :id AND Tran = :t"));
            m.setParam(QStringLiteral("id"), Variant(std::int64_t(im.imID)));
            m.setParam(QStringLiteral("t"), Variant(std::int64_t(me.ID())));
            m.open();
            if (!m.isEmpty() && igual(m.field(0).asCurrency())) continue;
        }
        if (orcamento) {
            db::Query o(m_db, QStringLiteral("SELECT Unitario FROM IOrcamento WHERE Orcamento_UID = :o AND "
                                             "Produto = :p"));
            o.setParam(QStringLiteral("o"), *orcamento);
            o.setParam(QStringLiteral("p"), Variant(std::int64_t(im.imProduto)));
            o.open();
            bool doOrcamento = false;
            for (; !o.eof() && !doOrcamento; o.next())
                doOrcamento = igual(o.field(0).asCurrency());
            if (doOrcamento) continue;
        }
        return semDireito(QStringLiteral("preço %1 do produto %2 sem o direito %3")
                              .arg(im.imUnitario.toString())
                              .arg(im.imProduto)
                              .arg(drPrecoProdutos));
    }
    return {};
}

// Selling a quote needs right 66, and the sale must be the quote's: its customer and every line of it.
CheckResult PostingCheck::quote(const TqzMovEst &me) const {
    if (me.Orcamento().isEmpty()) return {};
    if (!has(drOrcamentos)) return semDireito(QStringLiteral("orçamento sem o direito %1").arg(drOrcamentos));
    const std::optional<Guid> uid = Guid::tryParse(me.Orcamento());
    // The engine answers a quote that is not there (or not named right).
    if (!uid) return {};
    db::Query h(m_db, QStringLiteral("SELECT Cliente FROM Orcamento WHERE UID = :u"));
    h.setParam(QStringLiteral("u"), *uid);
    h.open();
    if (h.isEmpty()) return {};
    if (h.field(0).asInt64() != me.Cliente())
        return invalido(QStringLiteral("cliente %1 não é o do orçamento").arg(me.Cliente()));
    db::Query it(m_db,
                 QStringLiteral("SELECT Produto, Quant, Unitario FROM IOrcamento WHERE Orcamento_UID = :u "
                                "AND UID_ComboPai IS NULL"));
    it.setParam(QStringLiteral("u"), *uid);
    it.open();
    for (; !it.eof(); it.next()) {
        const auto produto = std::uint32_t(it.field(0).asInt64());
        const double quant = it.field(1).asDouble();
        const Currency unit = it.field(2).asCurrency();
        bool achou = false;
        for (int i = 0; i < me.Itens().Count() && !achou; ++i) {
            const TqzItemMovEst &im = *me.Itens().GetItem(i);
            achou = im._Operacao != opItemRemovido && !im.imComboFilho && im.imProduto == produto &&
                    im.imQuant + 1e-9 >= quant && (im.imUnitario - unit).abs() < meioCentavo;
        }
        if (!achou) return invalido(QStringLiteral("produto %1 do orçamento fora da venda").arg(produto));
    }
    return {};
}

// A debt needs right 106 where the payment dialog asks the user to leave it, and a customer with a limit
// (their own or the store's default) is held to it on the debt the post leaves, new sale or edit alike.
CheckResult PostingCheck::debt(const TqzMovEst &me, const Stored &st) const {
    if (me.Tipo() != ttVenda) return {};
    const Currency debito = me.ValorDebitado();
    if (debito <= presente) return {};
    const Currency antes = st.found && st.cliente == me.Cliente() ? st.aberto : Currency();
    if (debito <= antes) return {};
    if (ConfigGlobal().ConfirmarDebito && !has(drDeixarDebito))
        return semDireito(QStringLiteral("débito sem o direito %1").arg(drDeixarDebito));
    db::Query q(m_db, QStringLiteral("SELECT Debito, LimiteDebito FROM Cliente WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), Variant(std::int64_t(me.Cliente())));
    q.open();
    if (me.Cliente() < 1 || q.isEmpty()) return {ResItemInexistente, QStringLiteral("débito sem cliente")};
    // Without a limit of its own the customer follows the store's default, where 0 means no debts at all.
    const Currency limite =
        q.field(1).isNull() ? ConfigGlobal().LimiteDebitoPadrao() : q.field(1).asCurrency();
    const Currency depois = q.field(0).asCurrency() - antes + debito;
    if (limite < depois)
        return {ResLimiteDebito, QStringLiteral("débito de %1 acima do limite do cliente %2")
                                     .arg(depois.toString(2))
                                     .arg(me.Cliente())};
    return {};
}

} // namespace qz::engine
