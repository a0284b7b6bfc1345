#pragma once
// The money counter: the cashier types how many of each note and coin the drawer holds and sees each line's
// total and the grand total. The counts are kept in this PC's settings, one per denomination, until the
// counter is zeroed. The store's denominations (table MoedasCustom) can be edited or reset to the country's
// defaults (table Moedas). The frame also opens and closes the cash session.
#include <cstdint>

#include <QString>

#include "platform/core/Currency.h"
#include "shell/ufmFormBase.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TfbMoneyCounter : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbMoneyCounter(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Contador de Dinheiro"); }
    // The settings key of a denomination's count.
    static QString ChaveContador(std::int64_t aID);

    void AfterConstruction() override;
    void AtualizaDireitos() override;
    void FiltraDados() override;

    // A grid row with count 0.
    void AddCedula(std::int64_t aID, const QString &aDescricao, qz::Currency aValor);
    // The grid again from MoedasCustom, with the saved counts.
    void PreencheGrid();
    // MoedasCustom becomes the default set of the store's country, or of the program's language.
    void CarregaPadrao();
    void SalvaContadores();

    void cmZerarClick();
    void cmIncluirClick();
    void cmEditarMoedaClick();
    void cmExcluirClick();
    void lkRestaurarClick();

    // The count and line total of a grid row.
    int Quant(int aLinha) const;
    qz::Currency TotalLinha(int aLinha) const;
    qz::Currency TotalGeral() const;

    QTableWidget *tvCedula;
    QLabel *lbTotal;
    QWidget *panTop;
    QPushButton *cmZerar;
    QPushButton *cmAbrirCaixa;
    QPushButton *cmFecharCaixa;
    QPushButton *cmEditarMoedas;
    QPushButton *btnIncluir;
    QPushButton *btnEditarMoeda;
    QPushButton *btnExcluir;
    QPushButton *lkRestaurar;

private:
    QSpinBox *spin(int aLinha) const;
    qz::Currency ValorLinha(int aLinha) const;
    std::int64_t IDLinha(int aLinha) const;
    void AtualizaLinha(int aLinha);
    void AtualizaRodape();
    // The focused row; throws "Nenhuma moeda selecionada." without one.
    int LinhaAtual() const;
    bool TemBanco() const;

    bool FPreenchendo = false;
};
