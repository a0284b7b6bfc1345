#pragma once
// The cash session report form: the statement of one session, or of the sessions opened in a period, on
// five tabs (summary, payment means, stock, sales by category, transactions), with print, export and the
// session report.
#include <cstdint>
#include <memory>

#include <QString>
#include <QTimer>

#include "objects/qzCaixas.h"
#include "platform/core/DateTime.h"
#include "platform/widgets/BaseDialog.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class TFrmBase;
class TIntervaloCaixas;
namespace qz::widgets {
class DataGrid;
}

class TFrmCaixa : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmCaixa(QWidget *parent = nullptr);
    ~TFrmCaixa() override;

    // Session aCaixa, printed at once when aImprimir.
    static void Editar(std::int32_t aCaixa, bool aImprimir);
    static void CaixaPeriodo();

    // Prepares the form for one session / for a period without showing it (Editar and CaixaPeriodo).
    void PreparaCaixa(std::int32_t aCaixa, bool aImprimir);
    void PreparaPeriodo();
    // Loads the statement now (the timer's work).
    void TotalizaCaixa();

    QTabWidget *Paginas;
    qz::widgets::DataGrid *gridTot;
    qz::widgets::DataGrid *gridPagEsp;
    qz::widgets::DataGrid *gridEst;
    qz::widgets::DataGrid *gridVC;
    QWidget *tabTran;
    QPushButton *cmSair;
    QPushButton *cmImprimir;
    QPushButton *cmExportar;
    QPushButton *cmRelatorio;
    QLabel *lbDe;
    QDateEdit *edDe;
    QLabel *lbA;
    QDateEdit *edA;
    QPushButton *cmTotalizar;
    QLabel *lbAguarde;
    QTimer Timer1;

    // The transactions frame, when its class is in the program.
    TFrmBase *FTran = nullptr;
    TIntervaloCaixas *FTranIntervalo = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void criaGrids();
    void criaTran();
    void ajustaCaptionImprimir();
    void Timer1Timer();
    void cmImprimirClick();
    void cmExportarClick();
    void cmRelatorioClick();
    qz::widgets::DataGrid *gridAtivo() const;
    QString tituloResumo() const;
    void carregaGrids();

    std::int32_t FCaixa = 0;
    bool FImprimir = false;
    bool FPeriodo = false;
    TqzCaixas FCXRange;
    qz::DateTime FAbertura;
    qz::DateTime FFechamento;
    QString FUsuario;
    QString FUltimoArquivo;
    int FFiltroExp = 1;
};
