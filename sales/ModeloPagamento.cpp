/*
 * Keeps the payment rows, the amount due and the summary page in step while amounts are typed,
 * then writes the rows back into the split. Carrega comes first, then Monta, which turns the
 * split's entries into FLinhas and ends by setting FMontado, without which Distribui does nothing.
 * The editing methods change FLinhas, FCredUsado or a flag, refresh FTotalDig where amounts moved,
 * and end in Atualiza, which derives the page, the boxes and the error from that total and Devido.
 * Salvar repeats the checks and touches FPagEsp only after they pass.
 */
#include "sales/ModeloPagamento.h"

#include <algorithm>

#include "objects/qzBaseNumeros.h"
#include "objects/qzEspecie.h"
#include "objects/qzPagEspecie.h"

using qz::Currency;

namespace {
// Amounts up to 0.009 count as nothing (change, lines).
const Currency Centavo = Currency::fromRaw(90);
// The least amount that makes Monta treat a row as filled when it picks the focus: 0.001.
const Currency Milesimo = Currency::fromRaw(10);

const QString MsgMaiorQueDevido = QStringLiteral("Valor pago não pode ser maior que o valor a pagar");
const QString MsgCreditoMaior =
    QStringLiteral("O valor pago com crédito não pode ser maior que o crédito disponivel do cliente");
} // namespace

TModeloPagamento::TModeloPagamento(const TqzEspecies &aEspecies, TqzPagEspecies &aPagEsp,
                                   const TContextoPagamento &aCtx)
    : FEspecies(aEspecies), FPagEsp(aPagEsp), FCtx(aCtx) {}

void TModeloPagamento::Carrega(Currency aProdutos, Currency aFrete, Currency aDescRat, double aDescPerc,
                               bool aDescPorPerc, Currency aTroco) {
    // Credit used starts from what the split has stored; Monta replaces it for a new sale when the
    // customer has credit.
    FCredUsado = FPagEsp.CreditoUsado();
    FProdutos = aProdutos;
    FFrete = aFrete;
    FDescRat = aDescRat;
    FDescPerc = aDescPerc;
    FDescPorPerc = aDescPorPerc;
    FTroco = aTroco;
}

Currency TModeloPagamento::Tax() const {
    return OnGetTax ? OnGetTax(FDescRat) : Currency();
}

// Only the discount itself is left out: the tax is still the one OnGetTax gives for the current
// discount.
Currency TModeloPagamento::TotalSemDesconto() const {
    return Tax() + FProdutos + FFrete;
}

Currency TModeloPagamento::TotalLiquido() const {
    return Tax() + FProdutos - FDescRat + FFrete;
}

const TqzEspecie *TModeloPagamento::Especie(std::uint16_t aID) const {
    return FEspecies.GetPorID(aID);
}

QString TModeloPagamento::Nome(int aLinha) const {
    const TLinhaPagamento &l = FLinhas.at(std::size_t(aLinha));
    if (l.Tipo == tpLinhaCredito) return QStringLiteral("Crédito em Conta");
    const TqzEspecie *e = Especie(l.Especie);
    return e ? e->Nome() : QString();
}

// A kind missing from the list allows nothing.
bool TModeloPagamento::PermiteTroco(const TLinhaPagamento &aLinha) const {
    const TqzEspecie *e = Especie(aLinha.Especie);
    return e && e->PermiteTroco();
}

bool TModeloPagamento::PermiteCred(const TLinhaPagamento &aLinha) const {
    const TqzEspecie *e = Especie(aLinha.Especie);
    return e && e->PermiteCred();
}

void TModeloPagamento::AdicionaLinhas(int aTipo, const TDigitado *aDigitado) {
    for (int i = 0; i < FEspecies.Count(); ++i) {
        const TqzEspecie *e = FEspecies.GetEspecie(i);
        if (e->Inativo()) continue;
        const int tipo = e->Tipo();
        if (aTipo >= 0 ? tipo != aTipo : (tipo < 3 || tipo == tpEspLinkPagto)) continue;
        bool algum = false;
        if (aDigitado) {
            if (const auto it = aDigitado->find(e->ID()); it != aDigitado->end())
                for (const Currency &v : it->second) {
                    FLinhas.push_back({e->ID(), tipo, v});
                    algum = true;
                }
        } else {
            // Each entry of the split gets its own row, so payments of 30 and 20 in one kind give
            // two rows of that kind.
            for (int j = 0; j < FPagEsp.Count(); ++j) {
                const TqzPagEspecie *pe = FPagEsp.GetItem(j);
                if (pe->peEspecie != e->ID()) continue;
                FLinhas.push_back({e->ID(), tipo, pe->peValor});
                algum = true;
            }
        }
        if (!algum) FLinhas.push_back({e->ID(), tipo, Currency()});
    }
}

// The order of these calls is the order of the rows. The -1 call skips payment links, so when the
// condition here fails a link amount gets no row and is missing from the total.
void TModeloPagamento::AdicionaLinhasEspecies(const TDigitado *aDigitado) {
    AdicionaLinhas(tpEspDinheiro, aDigitado);
    if (FCtx.Brasil && FCtx.Novo && FCtx.LinkPagamento) AdicionaLinhas(tpEspLinkPagto, aDigitado);
    AdicionaLinhas(1, aDigitado);
    AdicionaLinhas(2, aDigitado);
    AdicionaLinhas(-1, aDigitado);
}

void TModeloPagamento::Monta() {
    FLinhas.clear();
    if (CredDisp() > Currency()) {
        // A new sale proposes as much credit as the amount due allows; a stored one keeps the
        // credit read by Carrega.
        if (FCtx.Novo) FCredUsado = PropostaCredito();
        FLinhas.push_back({0, tpLinhaCredito, FCredUsado});
    }
    AdicionaLinhasEspecies(nullptr);

    FFoco = 0;
    const int primeira = PrimeiraLinhaEspecie();
    if (FPagEsp.Count() > 0) {
        for (std::size_t i = 0; i < FLinhas.size(); ++i)
            if (FLinhas[i].Valor >= Milesimo) {
                FFoco = int(i);
                break;
            }
    } else if (primeira < int(FLinhas.size())) {
        // The first kind row takes what the credit leaves: with 100 due and 30 of credit it starts
        // at 70.
        if (FCtx.Novo) FLinhas[std::size_t(primeira)].Valor = Devido() - FCredUsado;
        FFoco = primeira;
    }
    RecalculaTotal();
    Atualiza();
    // The boxes of a stored payment follow from its amounts, so the page must be known first. The
    // second Atualiza clears FCreditar again if the credit box is not on offer.
    if (!FCtx.Novo) {
        if (FPagina == TPaginaPagamento::Falta) SetDebitar(true);
        if (FPagina == TPaginaPagamento::Troco && FPagEsp.Credito() > Currency()) FCreditar = true;
        Atualiza();
    }
    FMontado = true;
}

// Rebuilds the rows from the amounts on screen instead of the split, which does not hold them
// before Salvar. Amounts of a kind that lost its rows leave the total.
void TModeloPagamento::AtualizaEspecies() {
    TDigitado digitado;
    std::vector<TLinhaPagamento> credito;
    for (const TLinhaPagamento &l : FLinhas)
        if (l.Tipo == tpLinhaCredito)
            credito.push_back(l);
        else
            digitado[l.Especie].push_back(l.Valor);
    const std::uint16_t foco =
        FFoco >= 0 && FFoco < int(FLinhas.size()) ? FLinhas[std::size_t(FFoco)].Especie : std::uint16_t(0);
    FLinhas = credito;
    AdicionaLinhasEspecies(&digitado);
    FFoco = 0;
    // The focus is found again by kind, as row numbers may have shifted: it lands on the first row
    // of that kind, or on row 0 if the kind is gone.
    for (std::size_t i = 0; i < FLinhas.size(); ++i)
        if (FLinhas[i].Especie == foco) {
            FFoco = int(i);
            break;
        }
    RecalculaTotal();
    Atualiza();
}

// The opening amount FTroco is also part of Devido, so it cancels out in Troco and Falta. With
// goods of 100, an opening amount of 20 and one row of 100, both sides are 120 and nothing is
// missing.
void TModeloPagamento::RecalculaTotal() {
    FTotalDig = FTroco;
    for (const TLinhaPagamento &l : FLinhas)
        FTotalDig += l.Valor;
}

void TModeloPagamento::SetValor(int aLinha, Currency aValor) {
    if (aLinha < 0 || aLinha >= int(FLinhas.size())) return;
    if (aValor < Currency()) aValor = -aValor;
    TLinhaPagamento &l = FLinhas[std::size_t(aLinha)];
    l.Valor = aValor;
    if (l.Tipo == tpLinhaCredito && CredDisp() > Currency()) FCredUsado = aValor;
    RecalculaTotal();
    // Automatic distribution survives only while the amount typed equals the whole remainder: with
    // 100 due and no credit, typing 100 keeps it on and typing 40 ends it, so later focus moves
    // leave the amounts alone. FCredUsado must already hold a new credit amount here.
    FAutomatico = FAutomatico && aValor == Devido() - FCredUsado;
    Atualiza();
}

void TModeloPagamento::SetFoco(int aLinha) {
    if (aLinha < 0 || aLinha >= int(FLinhas.size()) || aLinha == FFoco) return;
    FFoco = aLinha;
    // Entering the credit row does not move the remainder, which stays in the kind row that had
    // it.
    if (CredDisp() <= Currency() || aLinha != 0) Distribui();
}

void TModeloPagamento::Distribui() {
    if (!FMontado || !FAutomatico) return;
    // Credit used may only shrink here: 50 in use drops to 30 when the amount due is now 30, but a
    // smaller amount is not raised.
    if (CredDisp() > Currency() && PropostaCredito() < FCredUsado && TemLinhaCredito()) {
        FCredUsado = PropostaCredito();
        FLinhas.front().Valor = FCredUsado;
    }
    // For a new sale the focused row takes the whole remainder and the other kind rows are
    // emptied; a stored payment keeps its rows.
    if (FCtx.Novo)
        for (int i = PrimeiraLinhaEspecie(); i < int(FLinhas.size()); ++i)
            FLinhas[std::size_t(i)].Valor = i == FFoco ? Devido() - FCredUsado : Currency();
    RecalculaTotal();
    Atualiza();
}

bool TModeloPagamento::InsereLinha() {
    if (FFoco < 0 || FFoco >= int(FLinhas.size())) return false;
    const TLinhaPagamento acima = FLinhas[std::size_t(FFoco)];
    if (acima.Tipo < 0 || acima.Tipo == tpEspLinkPagto) return false;
    FLinhas.insert(FLinhas.begin() + FFoco + 1, {acima.Especie, acima.Tipo, Currency()});
    ++FFoco;
    RecalculaTotal();
    Atualiza();
    return true;
}

void TModeloPagamento::SetDesconto(Currency aDescRat, double aDescPerc, bool aDescPorPerc) {
    const Currency anterior = FDescRat;
    FDescRat = aDescRat;
    FDescPerc = aDescPerc;
    FDescPorPerc = aDescPorPerc;
    // The amount due has changed with the discount, so the credit is proposed afresh and the kind
    // rows are emptied before any distribution.
    if (TemLinhaCredito()) {
        FCredUsado = PropostaCredito();
        FLinhas.front().Valor = FCredUsado;
    }
    for (int i = PrimeiraLinhaEspecie(); i < int(FLinhas.size()); ++i)
        FLinhas[std::size_t(i)].Valor = Currency();
    RecalculaTotal();
    Atualiza();
    // A changed discount amount turns the distribution back on even if typing had ended it.
    if (FDescRat != anterior) {
        FAutomatico = true;
        Distribui();
    }
}

void TModeloPagamento::SetDebitar(bool aMarcado) {
    // Without the right the box cannot be ticked, whatever the settings say.
    aMarcado = aMarcado && FCtx.PodeDebito && FCtx.DireitoDebito;
    FDebitar = aMarcado;
    // With 100 due and 100 typed, ticking the box empties the rows so that the whole 100 can
    // become debt. The distribution is switched off, or the next focus move would fill a row
    // again. If only 60 is typed the rows stay and 40 is the debt.
    if (aMarcado && FMontado && FTotalDig >= Devido()) {
        for (TLinhaPagamento &l : FLinhas)
            l.Valor = Currency();
        if (TemLinhaCredito()) FCredUsado = Currency();
        FAutomatico = false;
        RecalculaTotal();
    }
    Atualiza();
}

void TModeloPagamento::SetCreditar(bool aMarcado) {
    FCreditar = aMarcado;
    Atualiza();
}

// A total within the amount due passes at once. Beyond it, rows whose kind fails the test may not
// exceed the due less the credit used: with 100 due, 20 of credit, 85 in a kind without change and
// 50 in one with it, 85 is over 80 and the limit fails.
bool TModeloPagamento::LimiteOk(bool (TModeloPagamento::*aPermite)(const TLinhaPagamento &) const) const {
    if (FTotalDig <= Devido()) return true;
    Currency soma;
    for (int i = PrimeiraLinhaEspecie(); i < int(FLinhas.size()); ++i)
        if (!(this->*aPermite)(FLinhas[std::size_t(i)])) soma += FLinhas[std::size_t(i)].Valor;
    return soma <= Devido() - FCredUsado;
}

void TModeloPagamento::Atualiza() {
    // A covered amount unticks the debt box; a missing one ticks it when no confirmation is asked,
    // even just after the user unticked it.
    if (Devido() <= FTotalDig)
        FDebitar = false;
    else if (!FCtx.ConfirmarDebito && FCtx.PodeDebito && FCtx.DireitoDebito)
        FDebitar = true;

    FErro.clear();
    const bool algumCred = FEspecies.AlgumPermiteCred() && FCtx.PodeCredito;
    if (Troco() > Centavo) {
        FPagina = TPaginaPagamento::Troco;
        FCreditarVisivel = algumCred;
    } else if (Devido() <= FTotalDig) {
        FPagina = TPaginaPagamento::Ok;
    } else {
        FPagina = TPaginaPagamento::Falta;
    }
    // An excess that cannot be given as change is still accepted if the kinds allow it as credit.
    // An error found below replaces the page chosen above.
    bool aceito = LimiteTrocoOk();
    if (!aceito) {
        aceito = LimiteCredOk();
        FCreditarVisivel = aceito && algumCred;
    }
    if (!FCreditarVisivel) FCreditar = false;
    if (!aceito)
        FErro = MsgMaiorQueDevido;
    else if (CredDisp() < FCredUsado)
        FErro = MsgCreditoMaior;
    if (!FErro.isEmpty()) FPagina = TPaginaPagamento::Erro;
}

TModeloPagamento::TResultado TModeloPagamento::Recusa(const QString &aMensagem) {
    FMensagem = aMensagem;
    return TResultado::Recusado;
}

bool TModeloPagamento::LinhaParaPagamento(const TLinhaPagamento &aLinha, Currency aTroco,
                                          std::vector<bool> &aUsadas) {
    TqzPagEspecie *pe = nullptr;
    // Takes the first line of the same kind not yet used, so two rows of a kind go to two lines. A
    // reused line keeps its peUID, by which LinhaPagaCartao knows it.
    for (int j = 0; j < FPagEsp.Count() && !pe; ++j)
        if (!aUsadas[std::size_t(j)] && FPagEsp.GetItem(j)->peEspecie == aLinha.Especie) {
            pe = FPagEsp.GetItem(j);
            aUsadas[std::size_t(j)] = true;
        }
    if (!pe) {
        pe = FPagEsp.NewItem();
        pe->peEspecie = aLinha.Especie;
        aUsadas.push_back(true);
    }
    const TqzEspecie *e = Especie(aLinha.Especie);
    pe->peTipo = std::uint8_t(aLinha.Tipo);
    pe->peValor = aLinha.Valor;
    pe->peTroco = aTroco > Currency() && e && e->PermiteTroco() ? aTroco : Currency();
    if (aLinha.Tipo == tpEspLinkPagto) FVq = true;
    // A line already paid by card is not sent to PagaCartao again when the sale is saved once
    // more.
    const bool jaPaga = LinhaPagaCartao && LinhaPagaCartao(pe->peUID);
    if (e && e->UtilizaTEF() && !jaPaga && PagaCartao) return PagaCartao(*pe, *e);
    return true;
}

TModeloPagamento::TResultado TModeloPagamento::Salvar() {
    FMensagem.clear();
    Atualiza();
    // Atualiza accepts an excess that only credit can absorb; saving it needs the credit box
    // ticked.
    if (!LimiteTrocoOk() && !FCreditar) {
        FPagina = TPaginaPagamento::Erro;
        FErro = MsgMaiorQueDevido;
    }
    if (FPagina == TPaginaPagamento::Erro) return Recusa(FErro);
    if (!FCtx.PodeDesconto && FDescRat > Currency())
        return Recusa(QStringLiteral("Não é possivel aplicar desconto para esse tipo de pagamento."));
    if (FPagina == TPaginaPagamento::Falta) {
        // Without the debt box a missing amount is refused; with it, the validator checks that
        // amount as the new debt.
        if (!FDebitar) return Recusa(QStringLiteral("Falta ") + MoedaStr(Falta()));
        FValidator.SetNewDebito(Falta());
    } else {
        FValidator.SetNewDebito(Currency());
    }
    const bool creditar = FPagina == TPaginaPagamento::Troco && FCreditar;
    FValidator.SetNewCredito(creditar ? Troco() : Currency());
    if (!FValidator.TudoOk()) {
        if (FValidator.Selecionar())
            FMensagem = QStringLiteral("É necessário informar um cliente");
        else if (!FValidator.DebitoOk())
            FMensagem = QStringLiteral("Limite de débito ultrapassado");
        else
            FMensagem =
                QStringLiteral("Não há crédito disponível na conta do cliente para realizar essa operação");
        return TResultado::Validar;
    }

    // Every check that can refuse runs before a row becomes a card request.
    Currency devolver;
    if (FPagina == TPaginaPagamento::Troco && !creditar) devolver = Troco();
    int linhaTroco = -1;
    // The first row of a kind that allows change carries all of it: 120 in cash for 100 due is
    // stored as value 120 and change 20.
    if (devolver > Currency()) {
        for (int i = PrimeiraLinhaEspecie(); i < int(FLinhas.size()) && linhaTroco < 0; ++i)
            if (PermiteTroco(FLinhas[std::size_t(i)])) linhaTroco = i;
        if (linhaTroco < 0) return Recusa(MsgMaiorQueDevido);
    }
    if (!FCtx.PagDebito && FCtx.Brasil) {
        bool link = false;
        Currency totalLink;
        for (const TLinhaPagamento &l : FLinhas)
            if (l.Tipo == tpEspLinkPagto && l.Valor > Centavo) {
                link = true;
                totalLink += l.Valor;
            }
        // Links must cover the sale exactly, so 60 by link and 40 in cash for a sale of 100 is
        // refused.
        if (link && totalLink != TotalLiquido())
            return Recusa(
                QStringLiteral("Não é possível finalizar a venda utilizando o Link de Pagamento, o "
                               "valor total do Link de Pagamento não corresponde ao valor da venda."));
    }
    if (FPagina == TPaginaPagamento::Troco && TrocoOk && !TrocoOk(Troco())) return Recusa(QString());

    FPagEsp.SetDebito(FValidator.NewDebito());
    FPagEsp.SetCreditoUsado(FCredUsado);
    if (FPagina == TPaginaPagamento::Troco) {
        FPagEsp.SetCredito(creditar ? Troco() : Currency());
    } else {
        FPagEsp.SetCredito(Currency());
        FCreditar = false;
    }

    FVq = false;
    // One flag per split line, by index; LinhaParaPagamento adds a flag with each new line to keep
    // the two in step.
    std::vector<bool> usadas(std::size_t(FPagEsp.Count()), false);
    bool falhou = false;
    for (int i = PrimeiraLinhaEspecie(); i < int(FLinhas.size()); ++i) {
        const TLinhaPagamento &l = FLinhas[std::size_t(i)];
        // The row with the change is written whatever its amount; other rows need more than 0.009.
        if (i == linhaTroco) {
            if (!LinhaParaPagamento(l, devolver, usadas)) falhou = true;
        } else if (l.Valor > Centavo) {
            if (!LinhaParaPagamento(l, Currency(), usadas)) falhou = true;
        }
    }
    if (falhou) return Recusa(QString());
    // A line paid by card stays: its money was taken.
    bool pagaMantida = false;
    // Runs backwards so that a deletion does not shift the indexes still to be checked against
    // usadas.
    for (int j = FPagEsp.Count() - 1; j >= 0; --j) {
        if (usadas[std::size_t(j)]) continue;
        if (LinhaPagaCartao && LinhaPagaCartao(FPagEsp.GetItem(j)->peUID))
            pagaMantida = true;
        else
            FPagEsp.Delete(j);
    }
    if (pagaMantida)
        return Recusa(QStringLiteral("Um pagamento em cartão já aprovado não pode ser retirado da venda."));
    return TResultado::Ok;
}
