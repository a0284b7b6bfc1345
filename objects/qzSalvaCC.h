#pragma once
// A current-account entry of a customer: a payment of debt or a credit on the account, or an adjustment of
// the balance, with its payment split.
#include <cstdint>
#include <memory>

#include <QString>

#include "base/GuidEx.h"
#include "objects/ClasseCS.h"
#include "objects/qzPagEspecie.h"
#include "platform/core/Guid.h"

class TqzSalvaCC : public TClasseCS {
public:
    // An empty split, every field cleared, DataHora now, the null GUID.
    TqzSalvaCC();
    ~TqzSalvaCC() override;

    static const TPropTable &TabelaPropriedades();
    const TPropTable &Propriedades() const override { return TabelaPropriedades(); }
    qz::Variant GetChave() const override { return 0; }

    void CreateGuid() { FUID = qz::Guid::create(); }
    const qz::Guid &NativeGuid() const { return FUID; }
    // 8 (debt payment) when the entry pays debt, else 34 (current-account credit); callers pass PagDeb.
    static std::uint8_t TipoTran(bool aDeb) { return aDeb ? 8 : 34; }
    qz::Currency ValorFator() const { return Adicionar ? Valor : -Valor; }

    QString PagEspStr() const { return FPagEsp->AsString(); }
    void SetPagEspStr(const QString &v) { FPagEsp->SetAsString(v); }
    // Braced text; a text that is not a GUID throws EConvertError.
    QString UID() const { return FUID.toString(); }
    void SetUID(const QString &v) { FUID = TGuidEx::FromString(v); }
    TqzPagEspecies &PagEsp() const { return *FPagEsp; }

    QString Func;
    QString Obs;
    qz::DateTime DataHora;
    // False: the value is taken off the account.
    bool Adicionar = false;
    std::uint32_t Caixa = 0;
    std::uint32_t Cliente = 0;
    // Positive.
    qz::Currency Valor;
    qz::Currency Desconto;
    bool FidResgate = false;
    double FidPontos = 0;
    // The entry pays debt rather than crediting the account.
    bool PagDeb = false;
    qz::Currency SaldoAntCC;
    QString NomeCli;
    qz::Currency Troco;
    // Keep the change as credit.
    bool Creditar = false;
    // The entry is an adjustment, of transaction type TipoAjuste.
    bool AjustarValor = false;
    std::uint8_t TipoAjuste = 0;

private:
    std::unique_ptr<TqzPagEspecies> FPagEsp;
    qz::Guid FUID;
};
