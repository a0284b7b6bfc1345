#pragma once
// The payment split as the payment dialog edits it, without widgets: one row per payment entry (the
// customer's credit first, then the active kinds by type), the typed amounts, the automatic distribution,
// the summary page with its limits, and the save that turns rows into the split's lines. The dialog only
// draws it and passes the keys on.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <QString>

#include "objects/qzDebCredValidator.h"
#include "platform/core/Currency.h"

class TqzEspecie;
class TqzEspecies;
class TqzPagEspecie;
class TqzPagEspecies;
namespace qz {
class Guid;
}

// Type of the credit row.
constexpr int tpLinhaCredito = -1;

struct TLinhaPagamento {
    std::uint16_t Especie = 0; // 0: the credit row
    int Tipo = tpLinhaCredito;
    qz::Currency Valor; // 0 shows empty
};

// The bottom page of the summary.
enum class TPaginaPagamento { Troco, Ok, Falta, Erro };

// What the permission and context flags of the caller say.
struct TContextoPagamento {
    bool Novo = true;
    bool PodeDesconto = true;
    bool PodeDebito = true;
    bool PodeCredito = true;
    bool PagDebito = false;
    // The store's country is Brazil (payment-link rows).
    bool Brasil = true;
    // A payment link can be made in this program: without it no link row is offered.
    bool LinkPagamento = true;
    // With it off a missing amount ticks the debt box by itself.
    bool ConfirmarDebito = true;
    // The user may leave a debt: without it the debt box is never ticked.
    bool DireitoDebito = false;
};

class TModeloPagamento {
public:
    enum class TResultado { Ok, Recusado, Validar };

    // aEspecies: the kinds offered; aPagEsp: the caller's split, edited in place on save.
    TModeloPagamento(const TqzEspecies &aEspecies, TqzPagEspecies &aPagEsp, const TContextoPagamento &aCtx);

    // The tax of a discount; none: 0.
    std::function<qz::Currency(qz::Currency aDesconto)> OnGetTax;
    // The change limit: false refuses the change. None: every change passes.
    std::function<bool(qz::Currency aTroco)> TrocoOk;
    // The line was already paid by card (an approved card operation for its GUID). None: no line was.
    std::function<bool(const qz::Guid &aLinha)> LinhaPagaCartao;
    // A card payment for a line of a kind that uses the card terminal; false: refused. None: a plain line.
    std::function<bool(TqzPagEspecie &aLinha, const TqzEspecie &aEspecie)> PagaCartao;

    TqzDebCredValidator &Validator() { return FValidator; }
    TqzPagEspecies &PagEsp() { return FPagEsp; }
    qz::Currency Frete() const { return FFrete; }

    // The split, goods total, freight and discount; EditarCC adds an opening amount.
    void Carrega(qz::Currency aProdutos, qz::Currency aFrete, qz::Currency aDescRat, double aDescPerc,
                 bool aDescPorPerc, qz::Currency aTroco = qz::Currency());
    // Builds the rows and the focus, the first amounts and the boxes of a stored payment.
    void Monta();
    // The store's kinds changed while the dialog was open (its set-up was edited): a new kind gets its row in
    // its place, a kind gone or made inactive loses its rows, and the amounts typed so far stay.
    void AtualizaEspecies();

    // --- amounts ---
    qz::Currency Tax() const;
    qz::Currency TotalSemDesconto() const;
    qz::Currency TotalLiquido() const;
    qz::Currency Devido() const { return TotalLiquido() + FTroco; }
    qz::Currency CredDisp() const { return FValidator.CalcCredDisp(); }
    qz::Currency PropostaCredito() const { return std::min(Devido(), CredDisp()); }
    qz::Currency Troco() const { return FTotalDig - Devido(); }
    qz::Currency Falta() const { return Devido() - FTotalDig; }
    qz::Currency TotalDig() const { return FTotalDig; }
    qz::Currency CredUsado() const { return FCredUsado; }
    qz::Currency DescRat() const { return FDescRat; }
    double DescPerc() const { return FDescPerc; }
    bool DescPorPerc() const { return FDescPorPerc; }

    // --- rows ---
    const std::vector<TLinhaPagamento> &Linhas() const { return FLinhas; }
    int Foco() const { return FFoco; }
    bool TemLinhaCredito() const { return !FLinhas.empty() && FLinhas.front().Tipo == tpLinhaCredito; }
    // The kind's name; "Crédito em Conta" for the credit row, empty for a kind not in the list.
    QString Nome(int aLinha) const;
    // Posts an amount into a row.
    void SetValor(int aLinha, qz::Currency aValor);
    // The focus moves: the automatic distribution may fill the new row.
    void SetFoco(int aLinha);
    // Insert or "+": a second row of the focused kind; false for the credit row and payment links.
    bool InsereLinha();
    // The discount dialog was confirmed with these values.
    void SetDesconto(qz::Currency aDescRat, double aDescPerc, bool aDescPorPerc);

    // --- summary ---
    bool Debitar() const { return FDebitar; }
    // Ticking it while the typed total covers the amount due empties every row.
    void SetDebitar(bool aMarcado);
    bool Creditar() const { return FCreditar; }
    void SetCreditar(bool aMarcado);
    // "Salvar troco como crédito em conta" offered.
    bool CreditarVisivel() const { return FCreditarVisivel; }
    TPaginaPagamento Pagina() const { return FPagina; }
    const QString &Erro() const { return FErro; }
    void Atualiza();

    // --- save ---
    // Ok: the split holds the lines, Debito, Credito and CreditoUsado. Recusado: Mensagem says why (empty
    // when the change limit or a card refused it). Validar: the customer check failed.
    TResultado Salvar();
    const QString &Mensagem() const { return FMensagem; }
    // A payment-link line was kept.
    bool Vq() const { return FVq; }

private:
    const TqzEspecie *Especie(std::uint16_t aID) const;
    bool PermiteTroco(const TLinhaPagamento &aLinha) const;
    bool PermiteCred(const TLinhaPagamento &aLinha) const;
    // Per kind, the amounts of its rows in order.
    using TDigitado = std::map<std::uint16_t, std::vector<qz::Currency>>;
    // The rows of the active kinds of a type (-1: types 3 and up but links), with the split's amounts or,
    // given aDigitado, with those (one empty row for a kind without any).
    void AdicionaLinhas(int aTipo, const TDigitado *aDigitado = nullptr);
    void AdicionaLinhasEspecies(const TDigitado *aDigitado);
    int PrimeiraLinhaEspecie() const { return TemLinhaCredito() ? 1 : 0; }
    void RecalculaTotal();
    void Distribui();
    // Amounts of kind rows whose kind fails the test, against the amount due less the credit used.
    bool LimiteOk(bool (TModeloPagamento::*aPermite)(const TLinhaPagamento &) const) const;
    bool LimiteTrocoOk() const { return LimiteOk(&TModeloPagamento::PermiteTroco); }
    bool LimiteCredOk() const { return LimiteOk(&TModeloPagamento::PermiteCred); }
    TResultado Recusa(const QString &aMensagem);
    // Row to payment line; false when a card refused it.
    bool LinhaParaPagamento(const TLinhaPagamento &aLinha, qz::Currency aTroco, std::vector<bool> &aUsadas);

    const TqzEspecies &FEspecies;
    TqzPagEspecies &FPagEsp;
    TContextoPagamento FCtx;
    TqzDebCredValidator FValidator;
    std::vector<TLinhaPagamento> FLinhas;
    int FFoco = 0;
    qz::Currency FTotalDig;
    qz::Currency FCredUsado;
    qz::Currency FTroco;
    qz::Currency FProdutos;
    qz::Currency FFrete;
    qz::Currency FDescRat;
    double FDescPerc = 0; // the discount dialog's percentage, a double there
    bool FDescPorPerc = false;
    bool FAutomatico = true;
    bool FMontado = false;
    bool FDebitar = false;
    bool FCreditar = false;
    bool FCreditarVisivel = false;
    TPaginaPagamento FPagina = TPaginaPagamento::Ok;
    QString FErro;
    QString FMensagem;
    bool FVq = false;
};
