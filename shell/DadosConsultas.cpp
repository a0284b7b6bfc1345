// Small look-ups of the main data module: payment means, products, taxes, brands, field copies, rights.
#include "base/qzDebugLog.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzEspecie.h"
#include "objects/qzUsuario.h"
#include "platform/core/Decimal.h"
#include "platform/db/CopyFields.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/TableGuards.h"
#include "shell/Dados.h"
#include "shell/TabelasDados.h"

namespace {

// The mtEsp row that stands for a payment in several means.
constexpr int IDMisto = 65535;
const QString UIDMarcaVazia = QStringLiteral("{AA7D6FDC-C1EB-4910-AE16-6AA37A4D9CEA}");

} // namespace

// Rebuilds the list from gEspecies, with the row for mixed payment first, and then the image list,
// so the two follow the same catalogue.
void TDados::loadMeiosPagto() {
    qz::db::MemTable &mt = *FmtEsp;
    if (!mt.isOpen()) mt.open();
    mt.emptyTable();
    mt.append();
    // 65535 is the highest number a 16-bit ID can hold, which keeps this row apart from the
    // ordinary IDs counted up from below.
    mt.field(QStringLiteral("ID")).setInt(IDMisto);
    mt.field(QStringLiteral("Nome")).setString(QStringLiteral("Misto"));
    mt.post();
    for (int i = 0; i < gEspecies().Count(); ++i) {
        const TqzEspecie *e = gEspecies().GetEspecie(i);
        mt.append();
        mt.field(QStringLiteral("ID")).setInt(e->ID());
        mt.field(QStringLiteral("Nome")).setString(e->Nome());
        mt.post();
    }
    mt.first();
    CarregaImagensMeioPagto();
}

// Has no entry for the mixed row, so with 5 payment means this list holds 5 items and mtEsp 6. Do
// not match the two by position.
void TDados::CarregaImagensMeioPagto() {
    FerImgEsp.clear();
    for (int i = 0; i < gEspecies().Count(); ++i) {
        const TqzEspecie *e = gEspecies().GetEspecie(i);
        FerImgEsp.push_back({qz::Variant(int(e->ID())), e->Nome(), int(e->Img())});
    }
}

std::uint16_t TDados::ProxIDEspecie() {
    qz::db::Query q(Db(), QStringLiteral("select max(ID) as M from Especie"));
    q.open();
    // max() over an empty table still returns one row, holding null; hence the null test besides
    // the row count.
    if (q.recordCount() != 1 || q.field(QStringLiteral("M")).isNull()) return 0;
    return std::uint16_t(q.field(QStringLiteral("M")).asInt());
}

// aTipo chooses the index, and aChave must be of the matching kind: an ID for byID, otherwise a
// UID. A product that is not found gives imLocalizado unset, which callers should test before
// using the texts.
TDados::TInfoProduto TDados::infoProduto(TBuscaTipo aTipo, const qz::Variant &aChave) {
    qz::db::Table &t = Tab().tbPro;
    qz::db::ViewGuard guarda(t);
    t.setIndex(aTipo == TBuscaTipo::byID ? QStringLiteral("IID") : QStringLiteral("IUID"));
    TInfoProduto info;
    if (t.findKey({aChave})) {
        info.imLocalizado = true;
        info.imProdCodigo = t.field(QStringLiteral("Codigo")).asString();
        info.imProdDescricao = t.field(QStringLiteral("Descricao")).asString();
    }
    return info;
}

QString TDados::GetTaxName(std::uint32_t aTax) {
    // Zero stands for the default tax of the configuration.
    if (aTax == 0) aTax = ConfigGlobal().tax_id_def;
    qz::db::Table &t = Tab().tTax;
    qz::db::ViewGuard guarda(t);
    t.setIndex(QStringLiteral("I_tax_id"));
    return t.findKey({qz::Variant(std::int64_t(aTax))}) ? t.field(QStringLiteral("nome")).asString()
                                                        : QString();
}

// Adds taxes to a price, each worked out on the original price and not on the running total:
// 100.00 with 10% and 5% gives 115.00, not 115.50. An unknown tax leaves the price unchanged.
qz::Currency TDados::PrecoComTaxas(std::uint32_t aTax, qz::Currency aPreco) {
    qz::db::Table &t = Tab().tTax;
    qz::db::ViewGuard guarda(t);
    t.setIndex(QStringLiteral("I_tax_id"));
    if (!t.findKey({qz::Variant(std::int64_t(aTax))})) return aPreco;
    std::vector<std::int64_t> taxas;
    // The IDs are gathered before anything is calculated, because the loop below moves the cursor
    // of tTax away from this row. A tax that is no group becomes a list of one.
    if (t.field(QStringLiteral("grupo")).asBool()) {
        qz::db::Table &itens = Tab().tTaxItens;
        qz::db::ViewGuard guardaItens(itens);
        itens.setIndex(QStringLiteral("I_grupo_item"));
        itens.setRange({qz::Variant(std::int64_t(aTax))}, {qz::Variant(std::int64_t(aTax))});
        for (itens.first(); !itens.eof(); itens.next())
            taxas.push_back(itens.field(QStringLiteral("item")).asInt64());
    } else {
        taxas.push_back(aTax);
    }
    qz::Currency total = aPreco;
    for (const std::int64_t id : taxas) {
        if (!t.findKey({qz::Variant(id)})) continue;
        // A tax marked as included is already inside the price, and adding it would charge it
        // twice. A group within a group is passed over, not expanded.
        if (t.field(QStringLiteral("incluido")).asBool() || t.field(QStringLiteral("grupo")).asBool())
            continue;
        // Tax rates are a double column.
        const qz::Decimal perc = qz::Decimal::fromDouble(t.field(QStringLiteral("perc")).asDouble());
        // The cut is made per tax, before the sum, so the fractions of several taxes cannot add up
        // to an extra unit.
        total += TruncaDecimais(-1, aPreco.percent(perc, qz::Rounding::Cut));
    }
    return total;
}

bool TDados::ControlaSaldo(const QString &aCodigo) {
    qz::db::Table &t = Tab().tbPro;
    qz::db::ViewGuard guarda(t);
    t.setIndex(QStringLiteral("ICodigo"));
    // An unknown code counts as stock-controlled, the same as a product without the mark.
    if (!t.findKey({aCodigo})) return true;
    return !t.field(QStringLiteral("NaoControlaEstoque")).asBool();
}

void TDados::ApagaMarcaVazia() {
    qz::db::Table &t = Tab().tbMarca;
    qz::db::ViewGuard guarda(t);
    t.setIndex(QStringLiteral("IUID"));
    // A missing row is no error, so the method can be called repeatedly.
    if (t.findKey({UIDMarcaVazia})) t.deleteRecord();
}

void TDados::CopiaCampos(qz::db::Dataset &aFonte, qz::db::Dataset &aDestino) {
    qz::db::copyFields(aFonte, aDestino);
}

void TDados::CopiaCamposExceto(qz::db::Dataset &aFonte, qz::db::Dataset &aDestino, const QString &aExceto,
                               bool aForce) {
    qz::db::copyFields(aFonte, aDestino, aExceto, aForce);
}

bool TDados::TemDireitoAtual(int aDireito) {
    // Without a client module there is no current user, and the right is refused.
    return FCM && TClienteVeltrin::Permitido(FCM->UsuarioAtual(), aDireito);
}
