#pragma once
// "Extrato do Cliente": the customer's transactions that moved debts, credits or the current account, each
// with the amount it moved and the running balance, between a start and a final-balance line. In
// current-account mode the amounts are the ones the engine stored; in debt mode they come from the debt
// fields and the balance never goes above 0. From here the account is paid, adjusted or zeroed.
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QPushButton;
namespace qz::widgets {
class DataGrid;
}

// One line of the statement; ID 0 on the start and final lines.
struct TLinhaExtratoCli {
    qz::DateTime DataHora;
    std::int32_t ID = 0;
    QString Tipo;
    int TipoTran = 0;
    QString Cli;
    QString Obs;
    qz::Currency SaldoA;
    qz::Currency Valor;
    qz::Currency Saldo;
};

class TfrmExtratoCli : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmExtratoCli(QWidget *parent = nullptr);
    ~TfrmExtratoCli() override;

    // Builds the statement of customer aCli and shows it modally.
    static void Mostrar(std::int32_t aCli, const QString &aNome);

    // The statement lines of the customer, start and final lines included, with the period when aFiltrou.
    static std::vector<TLinhaExtratoCli> Monta(std::int32_t aCli, bool aContaCorrente, bool aFiltrou,
                                               qz::DateTime aDI, qz::DateTime aDF);
    // Rebuilds the lines and the grid.
    void Atualiza();
    // The lines the grid shows (the line filter applied).
    const std::vector<TLinhaExtratoCli> &Visiveis() const { return FVisiveis; }
    qz::Currency Saldo() const { return FSaldo; }
    // The line the grid stands on; nullptr when none.
    const TLinhaExtratoCli *LinhaAtual() const;
    void SelecionaLinha(int aLinha);
    void AtualizaBotoes();

    // The folder of a saved PDF shown to the user (the file manager); tests replace it.
    static std::function<void(const QString &aArquivo)> &MostraPasta();

    qz::widgets::DataGrid *grid;
    QCheckBox *cbApenasDeb;
    QPushButton *btnFiltrar;
    QPushButton *btnPagar;
    QPushButton *btnZerar;
    QPushButton *btnAtualizar;
    QPushButton *btnDetalhes;
    QPushButton *btnCancelar;
    QPushButton *btnImprimir;
    QPushButton *btnPdf;
    QPushButton *btnRecibo;
    // Opens this terminal's options of the debt-payment receipt.
    QPushButton *btnOpcoesRecibo;
    QPushButton *btnFechar;

private:
    void Filtrar();
    void Pagar();
    void AtualizarConta();
    void Zerar();
    void Detalhes();
    void CancelarTran();
    void ImprimirRecibo();
    void OpcoesRecibo();
    void ImprimirExtrato();
    void SalvarPdf();
    QString Titulo() const;

    std::int32_t FCli = 0;
    QString Nome;
    qz::Currency FSaldo;
    bool FFiltrou = false;
    qz::DateTime FDI;
    qz::DateTime FDF;
    bool FContaCorrente = false;
    std::vector<TLinhaExtratoCli> FLinhas;
    std::vector<TLinhaExtratoCli> FVisiveis;
    qz::db::MemTable mt;
};
