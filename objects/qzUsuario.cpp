/*
 * Declares the user's properties by name and decides whether a discount is within the user's
 * limit. Both checks let an administrator through first, so FLimiteDesc matters only for other
 * users.
 */
#include "objects/qzUsuario.h"

const TPropTable &TqzUsuario::TabelaPropriedades() {
    // Built once, on the first call, and shared by all users; it starts from the base class's
    // table, so only the properties added here are listed.
    static const TPropTable t(TqzClasse::TabelaPropriedades(),
                              {
                                  Prop("NumClientes", &TqzUsuario::FNumClientes),
                                  Prop("Username", &TqzUsuario::FUsername),
                                  Prop("Nome", &TqzUsuario::FNome),
                                  Prop("Admin", &TqzUsuario::FAdmin),
                                  Prop("Senha", &TqzUsuario::FSenha),
                                  Prop("Direitos", &TqzUsuario::FDireitos),
                                  Prop("Email", &TqzUsuario::FEmail),
                                  Prop("LimiteDesc", &TqzUsuario::FLimiteDesc),
                                  Prop("Inativo", &TqzUsuario::FInativo),
                                  Prop("EnviaEmail", &TqzUsuario::FEnviaEmail),
                              });
    return t;
}

bool TqzUsuario::LimiteDescOk(double Percent) const {
    return FAdmin || FLimiteDesc < 0.00001 || Percent <= FLimiteDesc;
}

bool TqzUsuario::PodeDesconto(qz::Currency Desconto, qz::Currency Total) const {
    if (FAdmin) return true;
    // Keeps a zero total away from the division below: 0.00 off 0.00 passes, 1.00 off 0.00 does
    // not.
    if (Total.isZero()) return Desconto.isZero();
    // Scaling the amount before dividing keeps whole percents exact (1.00 of 10.00 is 10,
    // not 10.000000000000002).
    return (Desconto * 100).ratio(Total) <= FLimiteDesc;
}
