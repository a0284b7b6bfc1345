#pragma once
// "Leitura de Transf. entre Lojas": the wizard that reads the file another store wrote for goods it sent
// here and turns it into the items of the incoming transfer in the editor. Three pages: the file, the
// sending store (kept as a supplier) and the lines, each matched to an active product of this store. A
// transfer already entered and not cancelled cannot be read again.
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"
#include "purchases/TransferLines.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TFrmME2;
class TqzTransfLojas;
namespace qz::db {
class Database;
}

class TFrmLeArquivo : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    using TEvento = std::function<void(TFrmLeArquivo &)>;

    explicit TFrmLeArquivo(qz::db::Database &aDb, QWidget *parent = nullptr);
    ~TFrmLeArquivo() override;

    // The editor's command for a transfer in from a file: the wizard over the editor; once concluded its
    // lines become the editor's items, and when it was not the editor closes.
    static void AbreNoEditor(TFrmME2 &aEditor);

    // "Selecionar Arquivo": the file dialog, then the reading; a cancelled dialog changes nothing.
    void SelecionarArquivo();
    // The reading of one file; a refusal is shown and leaves the wizard on the first page.
    void CarregaArquivo(const QString &aArquivo);
    void Avancar();
    void Voltar();
    // The line actions on the focused line.
    void AceitaSugestao();
    void PesquisaProduto();
    void NovoProduto();
    void Inverter();

    std::uint32_t IDFor() const { return FFor; }
    void SetIDFor(std::uint32_t aFor);
    bool Concluiu() const { return FConcluiu; }
    const TqzTransfLojas *Transf() const { return FTransf.get(); }
    qz::purchases::TransferLines &mt() { return FLinhas; }
    qz::Currency Total() const { return FTotal; }
    qz::Currency TotalLiq() const { return FTotalLiq; }
    int Pagina() const;

    TEvento OnFornecedor;
    // Called from the close, concluded or not.
    TEvento OnConcluir;

    QLabel *lbTitulo;
    QStackedWidget *pcPaginas;
    QLineEdit *edArquivo;
    QPushButton *btnArquivo;
    QLabel *lbInvalido;
    QLineEdit *edLoja;
    QPushButton *btnSelLoja, *btnNovaLoja;
    QTableWidget *grid;
    QLabel *lbProduto, *lbSugestao, *lbUnidArquivo, *lbUnidProduto, *lbPendentes;
    QPushButton *btnAceitar, *btnNovoProd, *btnPesquisar, *btnInverter;
    QLabel *lbRegraA, *lbRegraB;
    QLineEdit *edFator;
    QCheckBox *cbUniversal;
    QPushButton *btnVoltar, *btnAvancar;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int r) override;

private:
    void CriaLayout();
    void CarregaArquivoTry(const QString &aArquivo);
    void IrPara(int aPagina);
    void AtualizaBotoes();
    void ConstroiLinhas();
    void MostraLinhas();
    void MostraLinha(int aLinha);
    void AtualizaPainel();
    void AtualizaPendentes();
    void FatorDigitado(const QString &aTexto);
    // After an action that set the focused line's product: the first pending line from it on.
    void Segue(bool aEraOK);
    void Concluir();
    int LinhaAtual() const;

    qz::db::Database &FDb;
    std::uint32_t FFor = 0;
    std::unique_ptr<TqzTransfLojas> FTransf;
    bool FLoaded = false;
    int FPend = 0;
    qz::Currency FTotal;
    qz::Currency FTotalLiq;
    bool FConcluiu = false;
    bool FFechou = false;
    bool FMostrouArquivo = false;
    bool FAtualizandoPainel = false;
    qz::purchases::TransferLines FLinhas;
};
