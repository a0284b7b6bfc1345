#include "objects/qzPagamentoCP.h"

const TPropTable &TqzPagamentoCP::TabelaPropriedades() {
    static const TPropTable t(TClasseCS::TabelaPropriedades(),
                              {
                                  Prop("UID", &TqzPagamentoCP::UID),
                                  Prop("Valor", &TqzPagamentoCP::Valor),
                                  Prop("Pagamento", &TqzPagamentoCP::Pagamento),
                                  Prop("AbaterCaixa", &TqzPagamentoCP::AbaterCaixa),
                                  Prop("Especie", &TqzPagamentoCP::Especie),
                                  Prop("Func", &TqzPagamentoCP::Func),
                                  Prop("Tran", &TqzPagamentoCP::Tran),
                              });
    return t;
}
