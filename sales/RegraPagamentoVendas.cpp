#include "sales/RegraPagamentoVendas.h"

#include "sales/qzafbVendas2.h"

namespace {
// An access key is 44 digits; anything up to 40 is a placeholder of a document not issued.
constexpr int kTamMinChaveFiscal = 40;
} // namespace

QString RecusaEditarPagamento(const TPagamentoFocado &aLinha, bool aDireitoAlterarPagamento) {
    if (aLinha.Pagina == TfbVendas2::pgRej) return {};
    if (aLinha.TipoNFE != 0 && aLinha.ChaveNFE.length() > kTamMinChaveFiscal)
        return QString::fromUtf8(
            "Não é possível editar a forma de pagamento das transações fiscais (NF-e, NFC-e ou S@T).");
    if (!aLinha.PagPend && !aDireitoAlterarPagamento)
        return QStringLiteral("Este usuário não pode alterar o pagamento das transações");
    return {};
}
