#pragma once
// What the product search popup needs from the item-entry panel it serves: its chosen product, its product
// field, its open/closed state and its launch. The panel lives in the sales screens; the popup only knows
// this.
#include <cstdint>

#include <QString>

class IPanProdPesq {
public:
    virtual ~IPanProdPesq() = default;

    virtual std::uint32_t IDProd() const = 0;
    virtual void SetIDProd(std::uint32_t aID) = 0;
    virtual bool Popped() const = 0;
    virtual void SetPopped(bool aPopped) = 0;
    // Writes the chosen product's description into the product field.
    virtual void UpdateProdEdit(bool aSelectAll) = 0;
    // Focus back to the product field shortly; aFrom names the caller for the debug log.
    virtual void EnableTimerFocoProd(const QString &aFrom) = 0;
    // The launch decision, as on Enter in the product field after a product was chosen.
    virtual void _Lancar() = 0;
    // Enter in the product field.
    virtual void EnterProd() = 0;
    virtual bool IgnoreChange() const = 0;
    virtual QString TextoProd() const = 0;
    virtual bool ProdTemFoco() const = 0;
};
