/*
 * Stamps a credit correction with the current time and publishes its fields by name in a property
 * table.
 */
#include "objects/qzSalvaCredito.h"

TqzSalvaCredito::TqzSalvaCredito() : DataHora(qz::DateTime::now()) {}

const TPropTable &TqzSalvaCredito::TabelaPropriedades() {
    // A function-local static, so it is built on first use, after which each call returns the same
    // table. It extends the base class's table; the text names need not change when a member is
    // renamed.
    static const TPropTable t(TClasseCS::TabelaPropriedades(),
                              {
                                  Prop("Func", &TqzSalvaCredito::Func),
                                  Prop("Obs", &TqzSalvaCredito::Obs),
                                  Prop("DataHora", &TqzSalvaCredito::DataHora),
                                  Prop("Adicionar", &TqzSalvaCredito::Adicionar),
                                  Prop("Caixa", &TqzSalvaCredito::Caixa),
                                  Prop("Cliente", &TqzSalvaCredito::Cliente),
                                  Prop("Valor", &TqzSalvaCredito::Valor),
                                  Prop("FidResgate", &TqzSalvaCredito::FidResgate),
                                  Prop("FidPontos", &TqzSalvaCredito::FidPontos),
                              });
    return t;
}
