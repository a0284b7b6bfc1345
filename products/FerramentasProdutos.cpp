/*
 * Runs the bulk price and stock tools over the products a list shows. Each command settles its
 * questions and rights, has IdsListados turn the table into a fixed list of IDs, runs the tool on
 * those IDs and refreshes the table. Both price tools go through percorre, which holds one
 * transaction for the whole list, while ReprocessaSaldos commits product by product. A refused
 * right is thrown as EVeltrin before any row is written.
 */
#include "products/FerramentasProdutos.h"

#include <optional>

#include "engine/qzDMServ.h"
#include "objects/CatalogoDireitos.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzUsuario.h"
#include "platform/core/Decimal.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/WaitPanel.h"
#include "products/qzaFrmReajustePreco.h"
#include "shell/Dados.h"

using qz::Currency;

namespace {
// The rebuild starts before the first movement any product can have.
const qz::DateTime kInicioHistorico(0.00001);

QString campo(const char *nome) {
    return QString::fromLatin1(nome);
}

// The user is looked at only while CM is active; without it nobody counts as administrator.
bool administrador(TDados &dados) {
    return dados.CM().Ativo() && dados.CM().UsuarioAtual().Admin();
}

// One pass over the listed products inside one transaction on Produto; muda edits the row and says whether
// it changed it.
int percorre(qz::db::Database &db, const std::vector<std::uint32_t> &ids, QWidget *dono,
             const std::function<bool(qz::db::Table &)> &muda) {
    qz::db::TransactionGuard tr(db, {QStringLiteral("Produto")});
    qz::db::Table t(db, QStringLiteral("Produto"), QStringLiteral("IID"));
    t.open();
    tr.watch(t);
    std::optional<qz::widgets::WaitPanel> painel;
    if (dono) painel.emplace(dono, QString(), int(ids.size()));
    int n = 0;
    for (std::uint32_t id : ids) {
        if (painel) painel->step();
        // The IDs were collected earlier, so a product deleted since then is passed over without
        // an error and not counted.
        if (!t.findKey({qz::Variant(std::int64_t(id))})) continue;
        // Products with an automatic price are left out of both the change and the revert, since
        // both come through here.
        if (t.field(campo("PrecoAuto")).asBool()) continue;
        t.edit();
        // A row that muda declines is taken out of edit state before the next findKey, and does
        // not enter the count.
        if (muda(t)) {
            t.post();
            ++n;
        } else {
            t.cancel();
        }
    }
    tr.commit();
    return n;
}
} // namespace

std::vector<std::uint32_t> TFerramentasProdutos::IdsListados(qz::db::Table &Tab) {
    std::vector<std::uint32_t> ids;
    // The walk moves the cursor of the list's own table, and afterwards leaves it on the first row
    // rather than where it was.
    for (Tab.first(); !Tab.eof(); Tab.next())
        ids.push_back(std::uint32_t(Tab.field(campo("ID")).asInt64()));
    Tab.first();
    return ids;
}

int TFerramentasProdutos::ReajustaPreco(qz::db::Database &db, const std::vector<std::uint32_t> &ids,
                                        Currency aPerc, int aDecimais, QWidget *dono) {
    const qz::Decimal cem = qz::Decimal::fromInt(100);
    // A percentage of 10 gives 110, so a price of 9.99 becomes 10.989 and, cut to two decimals,
    // 10.98; a percentage of -10 gives 90 and lowers the price.
    const qz::Decimal fator = cem + aPerc.toDecimal();
    return percorre(db, ids, dono, [&](qz::db::Table &t) {
        if (t.field(campo("Combo")).asBool()) return false;
        const Currency preco = t.field(campo("Preco")).asCurrency();
        // Only one earlier price is kept. After 10.00 is raised by 10% twice, Preco is 12.10 and
        // Preco_Alt 11.00, so a revert goes back to 11.00 and not to 10.00.
        t.field(campo("Preco_Alt")).setCurrency(preco);
        t.field(campo("Preco")).setCurrency(preco.scaled(fator, cem, qz::Rounding::Cut, aDecimais));
        return true;
    });
}

int TFerramentasProdutos::EstornaPreco(qz::db::Database &db, const std::vector<std::uint32_t> &ids,
                                       QWidget *dono) {
    return percorre(db, ids, dono, [](qz::db::Table &t) {
        const Currency alt = t.field(campo("Preco_Alt")).asCurrency();
        // Zero means that no earlier price is kept. The revert itself writes that zero, so running
        // it twice changes nothing the second time.
        if (alt <= Currency()) return false;
        t.field(campo("Preco")).setCurrency(alt);
        t.field(campo("Preco_Alt")).setCurrency(Currency());
        return true;
    });
}

void TFerramentasProdutos::ReprocessaSaldos(TDados &dados, const std::vector<std::uint32_t> &ids,
                                            QWidget *dono) {
    TDM *dm = dados.DM();
    if (!dm) throw EVeltrin(QStringLiteral("O banco de dados não está aberto"));
    std::optional<qz::widgets::WaitPanel> painel;
    if (dono) painel.emplace(dono, QString(), int(ids.size()));
    // A failure part-way leaves the products before it rebuilt and those after it untouched;
    // running the tool again simply starts over from the first.
    for (std::uint32_t id : ids) {
        if (painel) painel->step();
        // Locked as a posting locks them, so that no sale lands between the walk and the new balance.
        qz::db::TransactionGuard tr(dm->DB(), {QStringLiteral("MovEst"), QStringLiteral("Produto")});
        dm->AjustaSaldoPost(std::int32_t(id), kInicioHistorico, 0, 0, false);
        tr.commit();
    }
}

void TFerramentasProdutos::cmReajustarPreco(TDados &dados, qz::db::Table &Tab, QWidget *dono) {
    const Currency p = TFrmReajustePreco::ObtemPerc(dono);
    // A percentage of zero ends the command silently, before the rights are checked.
    if (p == Currency()) return;
    if (!administrador(dados))
        throw EVeltrin(QStringLiteral("Você não possui direito de executar essa operação"));
    const int n = ReajustaPreco(dados.Db(), IdsListados(Tab), p, ConfigGlobal().fmt_decimais_norm(), dono);
    Tab.refresh();
    MsgInfo(QStringLiteral("Preço reajustado com sucesso em %1 produto(s)!").arg(n));
}

void TFerramentasProdutos::cmEstornarPreco(TDados &dados, qz::db::Table &Tab, QWidget *dono) {
    if (!administrador(dados) || !dados.TemDireitoAtual(drPrecoProdutos))
        throw EVeltrin(QStringLiteral("Você não possui direito de executar essa operação"));
    const int n = EstornaPreco(dados.Db(), IdsListados(Tab), dono);
    Tab.refresh();
    MsgInfo(QStringLiteral("Preço estornado com sucesso em %1 produto(s)").arg(n));
}

void TFerramentasProdutos::cmReprocessarEstoque(TDados &dados, qz::db::Table &Tab, QWidget *dono) {
    if (!SimNao(QStringLiteral("Essa operação altera o estoque atual dos produtos para o mesmo ") +
                QStringLiteral("valor contido no histórico de transações de cada produto. Deseja "
                               "realmente reprocessar o estoque?")))
        return;
    ReprocessaSaldos(dados, IdsListados(Tab), dono);
    Tab.refresh();
    MsgInfo(QStringLiteral("Estoque reprocessado com sucesso!"));
}

void TFerramentasProdutos::cmZerarEstoque(TDados &dados, qz::db::Table &Tab, QWidget *dono) {
    if (!administrador(dados))
        throw EVeltrin(QStringLiteral("Você não possui direito de executar essa operação"));
    // The second question appears only after a yes to the first; a no to either one leaves the
    // stock as it is.
    if (!SimNaoWnd(QStringLiteral("Deseja ZERAR o estoque atual de TODOS produtos?"), dono, true) ||
        !SimNaoWnd(QStringLiteral("Tem certeza? essa operação não tem como ser cancelada depois"), dono,
                   true))
        return;
    // The rebuild is limited to the listed products and comes before the zeroing; ZerarEstoque
    // receives no list.
    ReprocessaSaldos(dados, IdsListados(Tab), dono);
    dados.CM().ZerarEstoque();
    Tab.refresh();
}
