#pragma once
// "Conta Cliente": pays a customer's current-account balance, or corrects it to a typed value, as one
// current-account entry sent to the store server (9444). The payment itself is split over the payment kinds
// in the account payment dialog.
#include <cstdint>
#include <functional>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TqzSalvaCC;

class TfrmDebitoPgto2 : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmDebitoPgto2(QWidget *parent = nullptr);

    // aDebito: the balance is a debt; aAjustarValor: the typed value becomes the new balance. True when an
    // entry was sent.
    static bool Editar(bool aDebito, std::uint32_t aCli, bool aAjustarValor, qz::Currency aSaldoAtual,
                       const QString &aNomeCli, std::uint32_t aTran);

    // The entry of an adjustment of aSaldoAtual to aNovo: type 2 when the balance rises (or stays), else 3,
    // the difference as value, the fixed sentences after the typed note. Caller fills the rest.
    static void PreencheAjuste(TqzSalvaCC &aCC, qz::Currency aSaldoAtual, qz::Currency aNovo,
                               const QString &aObs);
    // The change part of a payment of aValor on aSaldoAtual: what goes beyond a debt.
    static qz::Currency Excedente(bool aDebito, qz::Currency aSaldoAtual, qz::Currency aValor);

    // The account payment dialog (TFrmPagEspecie::EditarCC by default): edits the split of aCC for the
    // amount aProdutos with aTroco beyond it; returns the discount and Creditar in aCC's split. Tests
    // replace it.
    using TPagamentoCC = std::function<bool(TqzSalvaCC &aCC, qz::Currency aProdutos, qz::Currency aTroco,
                                            qz::Currency &aDesconto)>;
    static TPagamentoCC &Pagamento();

    QLabel *lbSaldoAtual;
    QLineEdit *edSaldoAtual;
    QLabel *lbValor;
    QLineEdit *edValor;
    QLineEdit *edSaldoRestante;
    QLabel *lbAviso;
    QPlainTextEdit *edObs;
    QCheckBox *cbRecibo;
    QPushButton *btnPagarTotal;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

private:
    void ValorAlterado();
    void Salvar();
    bool Pagar(qz::Currency aValor);
    bool Ajustar(qz::Currency aValor);
    void Envia(TqzSalvaCC &aCC);
    void PreencheComum(TqzSalvaCC &aCC) const;

    qz::Currency FSaldoAtual;
    std::uint32_t FCli = 0;
    QString FNomeCli;
    bool FDebito = false;
    bool FAjustar = false;
    std::uint32_t FTran = 0;
};
