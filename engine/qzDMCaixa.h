#pragma once
// Opening and closing of the shop's cash session (table Caixa), as the store server runs them on its own
// session. Every refusal rolls back before answering, so nothing is written.
#include <cstdint>
#include <memory>

#include <QString>

#include "objects/qzCaixas.h"
#include "platform/core/Currency.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

class TDM;

class TdmCaixa {
public:
    explicit TdmCaixa(TDM &aDM);

    // aNumCx < 1 opens a new session and returns its number in aNumCx; otherwise reopens session aNumCx.
    // 0 done, 3 no such session to reopen, 41 a session is already open, 500 an unexpected error.
    int AbreCaixa(const QString &aFunc, bool aManterSaldo, std::int32_t &aNumCx, qz::Currency aSaldo);
    // Closes session aNumCx with the counted balance aSaldo. 0 done, 3 no such session, 42 not open,
    // 67 a fiscal document is pending, 68 a test-environment sale is not cancelled, 501 an unexpected error.
    int FechaCaixa(const QString &aFunc, std::int32_t aNumCx, qz::Currency aSaldo);
    // With aReproc, recomputes the totals of the closed session aNumCx (an open one gives 501) and its
    // opening balance, leaving its closing time, counted balance and history as they are.
    int FechaCaixa(const QString &aFunc, std::int32_t aNumCx, bool aReproc, qz::Currency aSaldo);

    // The cash in the drawer of session aID, or of the sessions of aCXRange when aID < 1: cash payments less
    // change and less cash paid back by returns, plus the opening balances; 0 when neither payments nor
    // balances are positive.
    qz::Currency getDinheiroCaixa(std::int32_t aID, const TqzCaixas *aCXRange);
    // The number of the last session (0 when there is none).
    std::int32_t getUltCaixa();
    // The CSV lines (each ended by CR LF) of the sale items of sessions aID - 5 to aID, which it gives back
    // in idIni and idFim: item ID; time; net total; cancelled S/N; N; the customer's CPF digits.
    QString exportaSH(std::int32_t aID, std::int32_t &idIni, std::int32_t &idFim);
    // The balance a new session carries from the last session before aAntesDe (every session when
    // aAntesDe < 1): that session's expected balance, 0 when there is none. Opening and reprocessing both
    // use it, so a reprocessed session keeps the balance it opened with.
    qz::Currency SaldoCarregado(std::int32_t aAntesDe);
    // Sets the opening balance of session aNumCx and re-chains its cash balances from its opening row, in
    // one transaction that locks Caixa, Tran and PagEspecies. False when the session does not exist.
    bool EditaSaldoInicial(std::int32_t aNumCx, qz::Currency aSaldo);

    // The ID of the first active kind of type 0, or 1 without one.
    std::int32_t IDEspecieDinheiro();

    // Defines and opens the statement's memory tables; Processa calls it when they are closed.
    void AbreConn();
    // Rebuilds the statement of session aID, or of the sessions of aCXRange when aID < 1, into the memory
    // tables. Returns the session's final balance ("Saldo Final"), 0 for a set of sessions.
    qz::Currency Processa(std::int32_t aID, const TqzCaixas *aCXRange);
    // The transaction filter of the report-content flags: "all", a condition, or empty for none.
    QString GetFiltroTran() const;
    void RefreshImpTran() { FImpTran = !GetFiltroTran().isEmpty(); }

    // The calculated texts of the report queries, of their current row: the transaction's type name, its
    // "cancelled / reward" flags and its block of the receipt-roll report (qRepTran), a low-stock product's
    // block (tRepProd), a category's total less its discounts (qVC).
    static QString NomeTipo(qz::db::Dataset &aTran);
    static QString CancFid(qz::db::Dataset &aTran);
    static QString ResumoBobTran(qz::db::Dataset &aTran);
    static QString ResumoBobProd(qz::db::Dataset &aProd);
    static qz::Currency TotFinal(qz::db::Dataset &aVC);
    // A quantity of the roll report: cut (not rounded) after 3 decimals, in the program's number format.
    static QString TextoQuant(double aQuant);

    const TqzCaixas &CXRange() const { return FCXRange; }
    // Why the last FechaCaixa answered 501 (empty after any other answer), for the user to read.
    const QString &UltimoErro() const { return FUltimoErro; }
    bool ImpTran() const { return FImpTran; }
    bool Periodo() const { return FPeriodo; }
    void SetPeriodo(bool aPeriodo) { FPeriodo = aPeriodo; }

    qz::db::MemTable mtTot{QStringLiteral("mtTot")};
    qz::db::MemTable mtRF1{QStringLiteral("mtRF1")};
    qz::db::MemTable mtRF2{QStringLiteral("mtRF2")};
    qz::db::MemTable mtRF3{QStringLiteral("mtRF3")};
    qz::db::MemTable mtRF4{QStringLiteral("mtRF4")};
    qz::db::MemTable mtPagEsp{QStringLiteral("mtPagEsp")};
    qz::db::MemTable mtMPObs{QStringLiteral("mtMPObs")};
    qz::db::MemTable mtEst{QStringLiteral("mtEst")};
    qz::db::MemTable mtObs{QStringLiteral("mtObs")};
    // The report queries of the last statement; empty until Processa runs (qRepTran also when the
    // transactions section is off).
    std::unique_ptr<qz::db::Query> qRepTran;
    std::unique_ptr<qz::db::Query> tRepProd;
    std::unique_ptr<qz::db::Query> qVC;

private:
    struct Resumo;
    void adicionaTotal(int aItem, const QString &aDescricao, bool aSempre, qz::Currency aValor);
    void totaisEspecies(const QString &aCond, bool aSessao, qz::Currency aSaldoAntSessao);
    void resumoFinanceiro(Resumo &r, const QString &aCond, const QString &aCondPag);
    void movimentoProdutos(const QString &aCond);
    void saldoEstoqueProduto(std::uint32_t aProduto, const QString &aCond, double &aInicial, double &aFinal);

    int abre(const QString &aFunc, bool aManterSaldo, std::int32_t &aNumCx, qz::Currency aSaldo);
    int fecha(const QString &aFunc, std::int32_t aNumCx, bool aReproc, qz::Currency aSaldo);
    int checaFiscal();
    void insereTranCaixa(std::int32_t aCaixa, int aTipo, const QString &aFunc, std::int32_t aEsp,
                         qz::Currency aSaldo, const QString &aPagEspValor);

    TDM &FDM;
    TqzCaixas FCXRange;
    QString FUltimoErro;
    bool FImpTran = false;
    bool FPeriodo = false;
};
