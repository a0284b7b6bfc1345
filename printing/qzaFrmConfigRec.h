#pragma once
// The receipt option pages: for this terminal, whether and how a document type prints (printer, template,
// printing without asking, and on the debt-payment page of a store that keeps debts on the current account,
// the roll or sheet format). They edit the receipt options of gRecibo(), which live in this terminal's row,
// so OK stores them there; a store that cannot take them keeps the page open with the values typed.
#include <cstdint>
#include <functional>

#include <QString>

#include "printing/PerfilImpressora.h"
#include "printing/qzaConfigRecibo.h"
#include "shell/qzaFrmBaseOpcao.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TFrmConfigRec_Serial;
class TqzDocEdit;

class TFrmConfigRec_Venda : public TFrmBaseOpcao {
    Q_OBJECT
public:
    explicit TFrmConfigRec_Venda(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;
    int NumItens() override { return 4; }
    // The print document type the page edits.
    virtual std::uint8_t TipoDoc() const { return TipoDocRecibo::Venda; }

    // The check boxes keep the button colour when focused (the lists call it before a page alone).
    void DisableColorStyleFocused();
    bool GenericPrinter() const;
    TFrmConfigRec_Serial *Serial() const { return fSerial; }

    // Raised after every refresh of the page's state.
    std::function<void(QObject *Sender)> fOnAlterou;

    QCheckBox *cbImprimir;
    QLabel *lbImpressora;
    QComboBox *cbImpressoras;
    QPushButton *btnConfig;
    QLabel *lbModelo;
    TqzDocEdit *edModelo;
    QCheckBox *cbAutoPrint;
    QLabel *lbFormato;
    QRadioButton *rbBobina;
    QRadioButton *rbFolha;
    // The commands a text printer takes (the printer profile of the chosen printer).
    QLabel *lbPerfil;
    QComboBox *cbPerfil;
    QLabel *Image1;

protected:
    // Builds the controls only; each concrete page's constructor then calls Prepara, where its TipoDoc holds.
    struct SemPreparo {};
    TFrmConfigRec_Venda(QWidget *AOwner, SemPreparo);
    // The title, the rows the type shows, the picker's type.
    void Prepara();
    void showEvent(QShowEvent *event) override;

private:
    // Only the debt-payment page of a store that keeps debts on the current account edits the format.
    bool EditaFormato() const;
    bool EditaModelo() const { return !EditaFormato(); }
    void AtualizaEstado();
    void AbreSerial();
    void LePerfil();
    TipoPerfil PerfilEscolhido() const;

    TFrmConfigRec_Serial *fSerial;
    QString FTitulo;
    bool FPreenchendo = false;
};

class TFrmConfigRec_Pedido : public TFrmConfigRec_Venda {
    Q_OBJECT
public:
    explicit TFrmConfigRec_Pedido(QWidget *AOwner = nullptr);
    std::uint8_t TipoDoc() const override { return TipoDocRecibo::Pedido; }
};

class TFrmConfigRec_PgDebito : public TFrmConfigRec_Venda {
    Q_OBJECT
public:
    explicit TFrmConfigRec_PgDebito(QWidget *AOwner = nullptr);
    std::uint8_t TipoDoc() const override { return TipoDocRecibo::PgDebito; }
};
