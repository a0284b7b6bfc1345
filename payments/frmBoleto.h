#pragma once
// Bill entry by its code ("Inclusão de boleto" / "Pesquisa de boleto") and "Cadastro de Boletos", the form
// that confirms a bill's supplier, category, description and dates.
#include <cstdint>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/widgets/BaseDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCampoValor;
class TListaBancos;

// One bill between the list and its form.
struct DadosBoleto {
    std::int64_t dbID = 0;
    QString dbNumDoc;
    QString dbNomeFor; // the supplier's name
    std::int64_t dbFornecedor = 0;
    QString dbDescr;
    qz::Currency dbValor, dbValorPago;
    qz::DateTime dbVencimento, dbPagamento;
    QString dbCategoria; // the category's text
    QString dbObs;

    bool Igual(const DadosBoleto &o) const;
};

class TfrmBoletoManual : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmBoletoManual(bool aPesquisa, QWidget *parent = nullptr);
    // True when confirmed by the button, Enter or F2 (aManual) or by "Escanear Boleto" (aScan).
    static bool Editar(bool aPesquisa, QString &aCodigo, bool &aManual, bool &aScan);

    QLineEdit *edCodigo;
    QPushButton *btnConfirmar, *btnEscanear;

private:
    bool FScan = false;
};

class TfrmBoleto : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmBoleto(QWidget *parent = nullptr);
    // True when saved; aDados then holds the edited values.
    static bool Editar(DadosBoleto &aDados, const TListaBancos &aBancos);

    QComboBox *cbFornecedor, *cbCategoria;
    QLineEdit *edVencimento, *edDescr, *edPagamento, *edObs, *edLinhaDig;
    TCampoValor *edValor, *edValorPago;
    QLabel *lbBanco, *imgCodBar;
    QPushButton *btnRemoverCategoria, *btnCopiar, *btnSalvar;

private:
    void Carrega(const DadosBoleto &aDados, const TListaBancos &aBancos);
    void cmSalvarClick();
    QString FLinhaDig;
};
