#pragma once
// Opening and closing of the shop's cash session (table Caixa), as the store server runs them on its own
// session. Every refusal rolls back before answering, so nothing is written.
#include <cstdint>

#include <QString>

#include "platform/core/Currency.h"

class TDM;
class TqzCaixas;

class TdmCaixa {
public:
    explicit TdmCaixa(TDM &aDM);

    // aNumCx < 1 opens a new session and returns its number in aNumCx; otherwise reopens session aNumCx.
    // 0 done, 41 a session is already open, 500 an unexpected error.
    int AbreCaixa(const QString &aFunc, bool aManterSaldo, std::int32_t &aNumCx, qz::Currency aSaldo);
    // Closes session aNumCx with the counted balance aSaldo. 0 done, 3 no such session, 42 not open,
    // 67 a fiscal document is pending, 68 a test-environment sale is not cancelled, 501 an unexpected error.
    int FechaCaixa(const QString &aFunc, std::int32_t aNumCx, qz::Currency aSaldo);
    // With aReproc, recomputes the totals of the closed session aNumCx (an open one gives 501) and its
    // opening balance, leaving its closing time, counted balance and history as they are.
    int FechaCaixa(const QString &aFunc, std::int32_t aNumCx, bool aReproc, qz::Currency aSaldo);

    // The cash in the drawer of session aID, or of the sessions of aCXRange when aID < 1: cash payments less
    // change (returns aside) plus the opening balances; 0 when neither payments nor balances are positive.
    qz::Currency getDinheiroCaixa(std::int32_t aID, const TqzCaixas *aCXRange);
    // The number of the last session (0 when there is none).
    std::int32_t getUltCaixa();

    // The ID of the first active kind of type 0, or 1 without one.
    std::int32_t IDEspecieDinheiro();

private:
    int abre(const QString &aFunc, bool aManterSaldo, std::int32_t &aNumCx, qz::Currency aSaldo);
    int fecha(const QString &aFunc, std::int32_t aNumCx, bool aReproc, qz::Currency aSaldo);
    int checaFiscal();
    void insereTranCaixa(std::int32_t aCaixa, int aTipo, const QString &aFunc, std::int32_t aEsp,
                         qz::Currency aSaldo, const QString &aPagEspValor);

    TDM &FDM;
};
