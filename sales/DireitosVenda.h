#pragma once
// The current user's right as the sales screens test it: false while no main data module is logged in.
bool TemDireitoVenda(int aDireito);
// The current user is an administrator.
bool UsuarioAtualAdmin();
// The current user may give this discount percentage (administrators and users without a limit always).
bool LimiteDescontoOk(double aPerc);
