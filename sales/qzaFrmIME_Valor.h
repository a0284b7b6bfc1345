#pragma once
// The total lines under the items: total of products, discount, subtotal, freight, other expenses, total and
// the final total (made and updated like the others, never shown).
#include <cstdint>
#include <functional>

#include "sales/qzaFrmIME_Base.h"

class QTimer;

enum TTipoValor : std::uint8_t {
    tvTotalProd = 0,
    tvDesconto = 1,
    tvSubTotal = 2,
    tvFrete = 3,
    tvOutDesp = 4,
    tvTotal = 5,
    tvTotalFinal = 6,
};

class TFrmIME_Valor : public TFrmIME_Base_Item3 {
    Q_OBJECT
public:
    explicit TFrmIME_Valor(TFrmIME_Base *aParentIME);

    void Init(std::uint8_t aValor);
    std::uint8_t Valor() const { return FValor; }
    void Editar();
    void EditDesc();
    // Whether the line shows for the transaction as it is.
    bool Mostrar();
    QString Nome();
    QString ValorStr();
    // The delete image's action.
    void Apagar();

    void Update() override;
    void UpdateOutDesp();
    void UpdateItemLarg() override;
    void PaintSel() override;
    bool CanFocus() override { return true; }
    bool IsItem() override { return true; }

    std::function<void()> FOnAlterou;
    std::function<void()> FOnEditar;
    QTimer *TimerU;

protected:
    bool TeclaLinha(int aKey) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Refresca();

    std::uint8_t FValor = tvTotalProd;
};
