#pragma once
// "Pagamento": the amount due split over the store's payment kinds, with the customer's credit, change, debt
// and the discount. The dialog draws the payment model and passes the cashier's keys and amounts to it; the
// caller's split is edited in place and nothing is written to the store.
#include <functional>
#include <memory>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"
#include "shell/DialogosDados.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;
class TModeloPagamento;
class TqzDebCredValidator;
class TqzPagEspecies;

using TGetTaxEvent = std::function<qz::Currency(qz::Currency aDesconto)>;

class TFrmPagEspecie : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmPagEspecie(QWidget *AOwner = nullptr);
    ~TFrmPagEspecie() override;

    // True when confirmed: the split holds the lines and the debt and credit figures, and the discount, print
    // flag and payment-link flag are handed back.
    static bool Editar(const QString &uID, bool aNovo, TqzPagEspecies &aPagEsp,
                       TqzDebCredValidator *aValidator, qz::Currency aProdutos, qz::Currency aFrete,
                       bool aPodeDesconto, qz::Currency &aDescRat, double &aDescPerc, bool &aDescPorPerc,
                       bool &aImprimir, const TGetTaxEvent &aOnGetTax, bool &aVq, bool &aPagDebito,
                       bool aPodeSalvar, bool aPodeDebito, bool aPodeCredito, bool aPedido,
                       const TDescontoAlteradoEvent &aOnDesconto = {});
    // A debt payment: aTroco is added to the amount due and to the typed total; the split's Creditar takes
    // the credit box.
    static bool EditarCC(const QString &uID, bool aNovo, TqzPagEspecies &aPagEsp,
                         TqzDebCredValidator *aValidator, qz::Currency aProdutos, qz::Currency aTroco,
                         qz::Currency aFrete, bool aPodeDesconto, qz::Currency &aDescRat, double &aDescPerc,
                         bool &aDescPorPerc, bool &aImprimir, const TGetTaxEvent &aOnGetTax, bool &aVq,
                         bool &aPagDebito, bool aPodeSalvar, bool aPodeDebito, bool aPodeCredito,
                         bool aPedido, const TDescontoAlteradoEvent &aOnDesconto = {});

    TModeloPagamento &Modelo() { return *FModelo; }
    // Raised after the discount was changed here.
    std::function<void()> OnChangeDesconto;

    QLabel *lbTotal;
    QLabel *lbDesconto;
    QLabel *lbDescPerc;
    QLabel *lbDescValor;
    QTableWidget *tvEsp;
    QStackedWidget *paginas;
    QLabel *lbTroco;
    QCheckBox *cbCreditar;
    QLabel *lbOk;
    QLabel *lbFalta;
    QLabel *lbFaltaValor;
    QCheckBox *cbDebitar;
    QLabel *lbErro;
    QPlainTextEdit *edObs;
    QCheckBox *cbImprimir;
    QToolButton *btnOpcoes;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct TParametros;
    static bool Executa(TParametros &p);
    QTableWidgetItem *Celula(int aLinha, int aColuna);
    void Desenha();
    void AtualizaResumo();
    void ValorEditado(QTableWidgetItem *aItem);
    void PostaValorDigitado();
    void Salvar();
    void Desconto();
    void InsereLinha();
    void Opcoes();

    std::unique_ptr<TModeloPagamento> FModelo;
    bool FDesenhando = false;
    // The amount cell being edited: its row and the amount it had when the editor opened.
    struct TEdicaoValor {
        int Linha = -1;
        qz::Currency Antes;
    } FEdicao;
    QString FUID;
};
