#include "objects/qzTaxItens.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "base/qzDebugLog.h"
#include "objects/qzConfig.h"
#include "objects/qzItemMovEst.h"
#include "platform/db/Table.h"
#include "platform/db/TableGuards.h"

namespace {

const QString IndiceMovEstTax = QStringLiteral("I_movest_tax_id");

// The view of the stored lines of one item: index (item, tax), range on the item.
void FaixaDoItem(qz::db::Table &Tab, std::int32_t imID) {
    if (Tab.indexName().compare(IndiceMovEstTax, Qt::CaseInsensitive) != 0) Tab.setIndex(IndiceMovEstTax);
    Tab.setRange({imID}, {imID});
}

} // namespace

qz::Currency TqzTaxItem::Valor() const {
    if (!FIME || FIME->imComboPai) return {};
    // A combo child's base leaves out its share of the transaction discount.
    const qz::Currency base =
        FIME->imComboFilho ? FIME->imTotalSemDesc - FIME->imDescItem : FIME->TotalFinal();
    // The stored percentage as the decimal it prints as. Each item's tax is rounded to the currency's
    // decimals as the header's total is, so that the header is the sum of its items and a debt row never
    // carries a fraction of a cent the header does not.
    const qz::Decimal p = qz::Decimal::fromDouble(tiTax_perc);
    const qz::Decimal cem = qz::Decimal::fromInt(100);
    return ArredondaDecimais(-1, tiTax_incluido ? base - base.scaled(cem, cem + p) : base.percent(p));
}

void TqzTaxItem::LoadFromDataset(qz::db::Dataset &Tab) {
    tiTax_id = std::uint32_t(Tab.field(QStringLiteral("tax_id")).asInt64());
    tiTax_nome = Tab.field(QStringLiteral("nome")).asString();
    tiTax_incluido = Tab.field(QStringLiteral("incluido")).asBool();
    // Tax rates are a double column.
    tiTax_perc = Tab.field(QStringLiteral("perc")).asDouble();
}

void TqzTaxItem::SaveToDataset(qz::db::Dataset &Tab) const {
    Tab.field(QStringLiteral("movest")).setInt64(FIME ? FIME->imID : 0);
    Tab.field(QStringLiteral("tax_id")).setInt64(tiTax_id);
    Tab.field(QStringLiteral("nome")).setString(tiTax_nome);
    Tab.field(QStringLiteral("incluido")).setBool(tiTax_incluido);
    Tab.field(QStringLiteral("perc")).setDouble(tiTax_perc);
    Tab.field(QStringLiteral("valor")).setCurrency(Valor());
}

TqzTaxItem *TqzTaxItens::NewItem() {
    FItens.push_back(std::make_unique<TqzTaxItem>(FIME));
    return FItens.back().get();
}

TqzTaxItem *TqzTaxItens::FindTaxId(std::uint32_t TaxID) const {
    for (const auto &t : FItens)
        if (t->tiTax_id == TaxID) return t.get();
    return nullptr;
}

void TqzTaxItens::LoadTaxItens(qz::db::Table &Tax, qz::db::Table &TaxItens) {
    Limpa();
    if (FIME && FIME->imTax_id != 0) {
        const qz::db::ViewGuard gTax(Tax, qz::db::ViewGuard::Position::Restore);
        Tax.setIndex(QStringLiteral("I_tax_id"));
        if (Tax.findKey({qz::Variant(std::int64_t(FIME->imTax_id))})) {
            if (Tax.field(QStringLiteral("Grupo")).asBool()) {
                const std::uint32_t grupo = FIME->imTax_id;
                std::vector<std::int64_t> membros;
                {
                    const qz::db::ViewGuard gItens(TaxItens, qz::db::ViewGuard::Position::Restore);
                    TaxItens.setIndex(QStringLiteral("I_grupo_item"));
                    TaxItens.setRange({qz::Variant(std::int64_t(grupo))}, {qz::Variant(std::int64_t(grupo))});
                    for (TaxItens.first(); !TaxItens.eof(); TaxItens.next())
                        membros.push_back(TaxItens.field(QStringLiteral("item")).asInt64());
                }
                for (const std::int64_t membro : membros) {
                    if (!Tax.findKey({qz::Variant(membro)})) continue;
                    if (Tax.field(QStringLiteral("Grupo")).asBool()) continue;
                    NewItem()->LoadFromDataset(Tax);
                }
            } else {
                NewItem()->LoadFromDataset(Tax);
            }
        }
    }
    RecalcTax();
}

void TqzTaxItens::LoadFromDataset(qz::db::Table &MovEstTax) {
    Limpa();
    if (!FIME || FIME->imID < 1) return;
    const qz::db::ViewGuard g(MovEstTax, qz::db::ViewGuard::Position::Restore);
    FaixaDoItem(MovEstTax, FIME->imID);
    for (MovEstTax.first(); !MovEstTax.eof(); MovEstTax.next())
        NewItem()->LoadFromDataset(MovEstTax);
}

void TqzTaxItens::SaveToDataset(qz::db::Table &MovEstTax, bool aMovimentoNovo) const {
    if (!FIME || FIME->imID < 1)
        throw std::runtime_error("FIME.imID tem que ser salvo primeiro ... imID tem que ser maior que 0");
    if (DebugLigado())
        LogDebug(QStringLiteral("TqzTaxItens.SaveToDataset - FIME.imID: %1 - Count: %2")
                     .arg(FIME->imID)
                     .arg(Count()));

    const qz::db::ViewGuard g(MovEstTax);
    FaixaDoItem(MovEstTax, FIME->imID);
    // Rows are gathered first and written afterwards, so that no write moves the walk.
    std::vector<std::pair<std::int64_t, const TqzTaxItem *>> editar;
    std::vector<std::int64_t> apagar;
    std::vector<std::uint32_t> mantidos;
    // A movement inserted just now under a key never used before has no stored rows to match.
    if (!aMovimentoNovo) {
        for (MovEstTax.first(); !MovEstTax.eof(); MovEstTax.next()) {
            const auto taxId = std::uint32_t(MovEstTax.field(QStringLiteral("tax_id")).asInt64());
            if (const TqzTaxItem *linha = FindTaxId(taxId)) {
                editar.emplace_back(MovEstTax.rowId(), linha);
                mantidos.push_back(taxId);
            } else {
                apagar.push_back(MovEstTax.rowId());
            }
        }
    }
    for (const auto &[row, linha] : editar) {
        if (!MovEstTax.gotoRowId(row)) continue;
        MovEstTax.edit();
        linha->SaveToDataset(MovEstTax);
        MovEstTax.post();
    }
    for (const std::int64_t row : apagar)
        if (MovEstTax.gotoRowId(row)) MovEstTax.deleteRecord();
    for (int i = 0; i < Count(); ++i) {
        const TqzTaxItem *linha = GetItem(i);
        if (std::find(mantidos.begin(), mantidos.end(), linha->tiTax_id) != mantidos.end()) continue;
        if (DebugLigado()) LogDebug(QStringLiteral("TqzTaxItens.SaveToDataset - Append: %1").arg(i));
        MovEstTax.append();
        linha->SaveToDataset(MovEstTax);
        MovEstTax.post();
        // A line of a tax given twice is stored once.
        mantidos.push_back(linha->tiTax_id);
    }
}

void TqzTaxItens::RecalcTax() {
    if (!FIME) return;
    qz::Currency incluido, incluir;
    for (const auto &t : FItens) {
        incluido += t->valor_incluido();
        incluir += t->valor_incluir();
    }
    FIME->imTax_incluido = incluido;
    FIME->imTax_incluir = FIME->imTaxIsento ? qz::Currency() : incluir;
}
