#include "engine/TabelasAlteradas.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "base/qzDebugLog.h"
#include "objects/TabelasAvisadas.h"

namespace {

std::mutex &travaSink() {
    static std::mutex m;
    return m;
}

std::shared_ptr<const TTabelasAlteradasSink> &sinkAtual() {
    static std::shared_ptr<const TTabelasAlteradasSink> s;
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
    std::lock_guard lock(travaSink());
    auto anterior = std::exchange(
        sinkAtual(), sink ? std::make_shared<const TTabelasAlteradasSink>(std::move(sink)) : nullptr);
    return anterior ? *anterior : TTabelasAlteradasSink();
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
    std::shared_ptr<const TTabelasAlteradasSink> sink;
    {
        std::lock_guard lock(travaSink());
        sink = sinkAtual();
    }
    if (!sink) return;
    try {
        (*sink)(numeros);
    } catch (const std::exception &e) {
        LogException(nullptr, QStringLiteral("TDM.AvisaTabelas"), e);
    }
}
