#pragma once
// The contact of a transaction in a small panel: the kind's icon, the name (or the prompt to choose one) and
// boxes with the customer's debt, loyalty points and credit. Clicking the prompt opens the kind's picker,
// the icon its record form, the small cross clears the choice. Hosts move panPri into their own panel.
// TFrmEditContatoPeq is the compact form of the returns dialog.
#include <cstdint>
#include <functional>

#include <QString>
#include <QWidget>

#include "platform/core/Currency.h"
#include "platform/core/Variant.h"

class QFrame;
class QLabel;
class QToolButton;
class TqzDebCredValidator;

class TFrmEditContato : public QWidget {
    Q_OBJECT
public:
    enum : std::uint8_t { tcCliente = 0, tcFornecedor = 1, tcLoja = 2 };

    explicit TFrmEditContato(QWidget *parent = nullptr);

    // The supplier record form on a supplier; true when saved. Filled by the purchases folder.
    static std::function<bool(std::int32_t aID, QWidget *aDono)> &TFrmCadFornecedor_Editar();

    std::int32_t ID() const { return FID; }
    // Reads the contact's name and figures (none for 0), hands the customer to the validator, refreshes,
    // then raises OnChange.
    void SetID(std::int32_t aValue);
    const QString &Nome() const { return FNome; }
    void SetNome(const QString &aValue);
    std::uint8_t Tipo() const { return FTipo; }
    void SetTipo(std::uint8_t aValue);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool aValue);
    double FidPontos() const { return FFidPontos; }
    void SetFidPontos(double aValue) { FFidPontos = aValue; }
    qz::Currency Credito() const { return FCredito; }
    qz::Currency Debito() const { return FDebito; }
    const qz::Variant &LimiteDeb() const { return FLimiteDeb; }
    // Not owned; follows the chosen customer.
    void SetDCValidator(TqzDebCredValidator *aValidator) { FDCValidator = aValidator; }

    bool MostrarCred = true;
    bool ShowCliInfo = true;
    std::function<void()> OnChange;
    std::function<void()> OnClicou;

    // The kind's picker; true when a contact was chosen. The supplier's ID goes to the main window's iCod
    // whatever the user did.
    bool Pesquisa();
    // The chosen contact's record form, or the picker when there is none.
    void ClicaIcone();
    virtual void Atualiza();
    virtual int IndiceImagem() const { return FTipo; }

    QFrame *panPri;
    QLabel *lbNome, *Img;
    QFrame *panDeb, *panFid, *panCred;
    QLabel *lbDeb, *lbFid, *lbCred;
    QToolButton *lbRemove;

protected:
    bool eventFilter(QObject *aObj, QEvent *aEvento) override;
    void keyPressEvent(QKeyEvent *aEvento) override;

private:
    std::int32_t FID = 0;
    QString FNome;
    std::uint8_t FTipo = tcCliente;
    double FFidPontos = 0;
    qz::Currency FCredito;
    qz::Currency FDebito;
    qz::Variant FLimiteDeb = qz::Variant::null();
    TqzDebCredValidator *FDCValidator = nullptr;
    bool FReadOnly = false;
};

class TFrmEditContatoPeq : public TFrmEditContato {
    Q_OBJECT
public:
    using TFrmEditContato::TFrmEditContato;
    // Indexes of the shared 32-pixel image list.
    int IndiceImagem() const override;
    void Atualiza() override;
};
