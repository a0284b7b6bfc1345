#pragma once
// The session commands shared by the current session's frame and the transaction list of the cash tab:
// money in and out, the session report, the opening balance and time, the cash options. Each throws with the
// user's message when there is nothing to act on.
#include <QString>

class QWidget;
class TDados;

namespace qz::customers {

class ComandosCaixa {
public:
    // A deposit (type 9) or a withdrawal (type 10) of the current user; true when one was sent.
    static bool LancaExtra(TDados &aDados, int aTipo);
    // The report form of the open session; "Caixa atual não encontrado" when it has no row.
    static void VerTotal(TDados &aDados);
    // "Não há caixa aberto" without an open session row; true when the balance was saved.
    static bool AlterarSaldoInicial(TDados &aDados);
    // The new opening time of the open session through the store server; true when sent.
    static bool CorrigirDataHora(TDados &aDados, QWidget *aDono);
    static void Configurar(QWidget *aDono);
    // "Não há caixa aberto" without an open session.
    static void ExigeCaixaAberto(const TDados &aDados);
};

} // namespace qz::customers
