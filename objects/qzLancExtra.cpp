/*
 * Gives a cash entry its starting state and the table that ties property names to its fields,
 * which the virtual Propriedades hands to code that knows only the base class.
 */
#include "objects/qzLancExtra.h"

// Only the time needs setting here; the other starting values come from the initialisers in the
// class.
TqzLancExtra::TqzLancExtra() : DataHora(qz::DateTime::now()) {}

const TPropTable &TqzLancExtra::TabelaPropriedades() {
    // Built once, on the first call, and shared by all entries. The base class's table goes in
    // first, so its properties are kept.
    static const TPropTable t(TClasseCS::TabelaPropriedades(),
                              {
                                  Prop("ID", &TqzLancExtra::ID),
                                  Prop("DataHora", &TqzLancExtra::DataHora),
                                  Prop("Tipo", &TqzLancExtra::Tipo),
                                  Prop("Func", &TqzLancExtra::Func),
                                  Prop("Vendedor", &TqzLancExtra::Vendedor),
                                  Prop("Total", &TqzLancExtra::Total),
                                  Prop("Desconto", &TqzLancExtra::Desconto),
                                  Prop("Pago", &TqzLancExtra::Pago),
                                  Prop("Obs", &TqzLancExtra::Obs),
                                  Prop("Cancelado", &TqzLancExtra::Cancelado),
                                  Prop("CanceladoPor", &TqzLancExtra::CanceladoPor),
                                  Prop("CanceladoEm", &TqzLancExtra::CanceladoEm),
                                  Prop("Caixa", &TqzLancExtra::Caixa),
                                  Prop("Recibo", &TqzLancExtra::Recibo),
                              });
    return t;
}
