#pragma once
// The payment of a customer's debts: the debts paid as items, the payment split, the discount and the amount
// paid, sent to the store server as one object.
#include <cstdint>
#include <memory>

#include <QString>

#include "base/GuidEx.h"
#include "objects/ClasseCS.h"
#include "objects/qzItemDebito.h"
#include "objects/qzPagEspecie.h"
#include "platform/core/Guid.h"

class TqzDebito : public TClasseCS {
public:
    // ID -1, the null GUID, no items, an empty split, every other field cleared.
    TqzDebito();
    ~TqzDebito() override;

    static const TPropTable &TabelaPropriedades();
    const TPropTable &Propriedades() const override { return TabelaPropriedades(); }
    qz::Variant GetChave() const override { return FID; }

    void CreateGuid() { FUID = qz::Guid::create(); }
    const qz::Guid &NativeGuid() const { return FUID; }
    // The discount covers the first debts fully before the later ones; the payment pays them in list order.
    void SalvaDescPago();

    // Setting ID, Cancelado or Caixa writes the value into every item.
    std::int32_t ID() const { return FID; }
    void SetID(std::int32_t v);
    bool Cancelado() const { return FCancelado; }
    void SetCancelado(bool v);
    std::int32_t Caixa() const { return FCaixa; }
    void SetCaixa(std::int32_t v);
    // Braced text; a text that is not a GUID throws EConvertError.
    QString UID() const { return FUID.toString(); }
    void SetUID(const QString &v) { FUID = TGuidEx::FromString(v); }
    QString PagEspStr() const { return FPagEsp->AsString(); }
    void SetPagEspStr(const QString &v) { FPagEsp->SetAsString(v); }
    // Setting it replaces the items: the object holds what the text says, however often it is set.
    QString StrItens() const { return FItens->AsString(); }
    void SetStrItens(const QString &v);

    TqzPagEspecies &PagEsp() const { return *FPagEsp; }
    TqzItensDebito &Itens() const { return *FItens; }

    qz::DateTime DataHora;
    std::int32_t Cliente = 0;
    QString Func;
    qz::Currency Total;
    qz::Currency Desconto;
    double DescPerc = 0;
    bool DescPorPerc = false;
    qz::Currency Pago;
    QString Obs;
    QString CanceladoPor;
    qz::DateTime CanceladoEm;
    QString NomeCliente;
    // What the engine is to do (1 new).
    std::uint8_t Operacao = 0;
    bool Recibo = false;

private:
    std::unique_ptr<TqzPagEspecies> FPagEsp;
    std::unique_ptr<TqzItensDebito> FItens;
    std::int32_t FID = -1;
    qz::Guid FUID;
    bool FCancelado = false;
    std::int32_t FCaixa = 0;
};
