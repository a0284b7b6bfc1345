#include "engine/TabelasAlteradas.h"

#include <algorithm>
#include <utility>

#include "base/qzDebugLog.h"
#include "engine/GlobalSink.h"
#include "objects/TabelasAvisadas.h"

namespace {

qz::engine::GlobalSink<TTabelasAlteradasSink> &sinkTabelas() {
    static qz::engine::GlobalSink<TTabelasAlteradasSink> s;
    return s;
}

// The lists of the screens read these tables: the sales list (with its open orders and the products'
// transactions), the product list and the quotes list. Customer rows a posting changes are not the carrier
// list that number 3 reloads.
struct TAviso {
    const char *tabela;
    std::uint8_t numero;
};
constexpr TAviso Avisos[] = {
    {"Tran", tbVendas},        {"ITran", tbVendas},     {"MovEst", tbVendas},
    {"PagEspecies", tbVendas}, {"Produto", tbProdutos}, {"Orcamento", tbOrcamentos},
};

} // namespace

TTabelasAlteradasSink SetTabelasAlteradasSink(TTabelasAlteradasSink sink) {
    return sinkTabelas().replace(std::move(sink));
}

std::vector<std::uint8_t> TabelasAvisadasDe(const QStringList &aTabelas) {
    std::vector<std::uint8_t> out;
    for (const QString &t : aTabelas)
        for (const TAviso &a : Avisos)
            if (t.compare(QLatin1String(a.tabela), Qt::CaseInsensitive) == 0 &&
                std::find(out.begin(), out.end(), a.numero) == out.end())
                out.push_back(a.numero);
    std::sort(out.begin(), out.end());
    return out;
}

void EnviaTabelasAlteradas(const QStringList &aTabelas) {
    const std::vector<std::uint8_t> numeros = TabelasAvisadasDe(aTabelas);
    if (numeros.empty()) return;
    const std::shared_ptr<const TTabelasAlteradasSink> sink = sinkTabelas().current();
    if (!sink) return;
    try {
        (*sink)(numeros);
    } catch (const std::exception &e) {
        LogException(nullptr, QStringLiteral("TDM.AvisaTabelas"), e);
    }
}
