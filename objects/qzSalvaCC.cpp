/*
 * Sets the starting state of a current-account entry and builds the table that exposes its
 * properties by name. Propriedades() hands that table to code that knows the object only as a
 * TClasseCS.
 */
#include "objects/qzSalvaCC.h"

// The payment split must exist from the start, since PagEspStr, SetPagEspStr and PagEsp
// dereference it without a check.
TqzSalvaCC::TqzSalvaCC() : DataHora(qz::DateTime::now()), FPagEsp(std::make_unique<TqzPagEspecies>()) {}

TqzSalvaCC::~TqzSalvaCC() = default;

const TPropTable &TqzSalvaCC::TabelaPropriedades() {
    // Built once, on the first call, on top of the base class's table, and shared by all
    // instances. PagEspStr and UID go through a getter and a setter because the split and the GUID
    // are private objects exchanged as text; a new field is not reachable by name until it is
    // listed here.
    static const TPropTable t(TClasseCS::TabelaPropriedades(),
                              {
                                  Prop("Func", &TqzSalvaCC::Func),
                                  Prop("Obs", &TqzSalvaCC::Obs),
                                  Prop("DataHora", &TqzSalvaCC::DataHora),
                                  Prop("Adicionar", &TqzSalvaCC::Adicionar),
                                  Prop("Caixa", &TqzSalvaCC::Caixa),
                                  Prop("Cliente", &TqzSalvaCC::Cliente),
                                  Prop("Valor", &TqzSalvaCC::Valor),
                                  Prop("Desconto", &TqzSalvaCC::Desconto),
                                  Prop("FidResgate", &TqzSalvaCC::FidResgate),
                                  Prop("FidPontos", &TqzSalvaCC::FidPontos),
                                  Prop("PagDeb", &TqzSalvaCC::PagDeb),
                                  Prop("SaldoAntCC", &TqzSalvaCC::SaldoAntCC),
                                  Prop("NomeCli", &TqzSalvaCC::NomeCli),
                                  Prop("PagEspStr", &TqzSalvaCC::PagEspStr, &TqzSalvaCC::SetPagEspStr),
                                  Prop("UID", &TqzSalvaCC::UID, &TqzSalvaCC::SetUID),
                                  Prop("Troco", &TqzSalvaCC::Troco),
                                  Prop("Creditar", &TqzSalvaCC::Creditar),
                                  Prop("AjustarValor", &TqzSalvaCC::AjustarValor),
                                  Prop("TipoAjuste", &TqzSalvaCC::TipoAjuste),
                              });
    return t;
}
