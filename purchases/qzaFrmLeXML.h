#pragma once
// "Leitura de XML / NF-e": the four-step wizard that turns a supplier's NF-e XML into the items of a
// purchase: the file, the supplier, the store product behind every item, freight and other expenses. Its
// conclusion stores what the user taught (links, references, unit rules, item fiscal data) in one
// transaction and hands the lines to the purchase editor.
#include <cstdint>
#include <functional>

#include <QString>

#include "fiscal/qzDMdanfe_NFE.h"
#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "purchases/LinhasXML.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TFrmME2;
class TPainelLinhaXML;

class TFrmLeXML : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmLeXML(QWidget *parent = nullptr);
    ~TFrmLeXML() override;

    // The editor's "Ler XML / NF-e": runs the wizard for the purchase in aEditor and fills it. Not concluded,
    // a purchase started in XML mode closes; one read from the editor's command stays as it was.
    static void AbreNoEditor(TFrmME2 &aEditor);

    std::uint32_t IDFor() const { return FFor; }
    void SetIDFor(std::uint32_t aFor);
    const QString &Chave() const { return FChave; }
    const QString &XML() const { return FXML; }
    bool Concluiu() const { return FConcluiu; }
    bool NaoAtualizaCusto() const { return FNaoAtualizaCusto; }
    double percFrete() const { return FpercFrete; }
    double percOutDesp() const { return FpercOutDesp; }
    qz::Currency Total() const { return FTotal; }
    qz::Currency Frete() const;
    qz::Currency OutDesp() const;
    qz::Currency DespesasNaoIncidentes() const { return FDespNaoIncidente; }
    bool IgnoraCompraAnt = false;
    double QuantFator() const { return FLinhas.QuantFator(); }
    int Pendentes() const { return FLinhas.Pendentes(); }

    std::function<void(TFrmLeXML &)> OnFornecedor;
    std::function<void(TFrmLeXML &)> OnConcluir;

    // The load steps; false when the file was refused (its message shown) or the wizard is to close.
    bool CarregaArquivo(const QString &aArquivo);
    void Avancar();
    void Voltar();
    int Pagina() const;
    // Builds the lines from the parsed items.
    void MontaLinhas();
    // The memo and DadosFiscais row of every line (in the conclusion's transaction).
    void AlimentaDadosFiscais();
    // Checks every line, then writes everything at once; false leaves the wizard open.
    bool Concluir();

    TdmDanfe_nfe dm;
    TLinhasXML &Linhas() { return FLinhas; }

    QStackedWidget *paginas;
    QLabel *lbTitulo;
    QLineEdit *edArquivo;
    QPushButton *btnSelecionar;
    QLabel *lbInvalido;
    QLabel *lbFornecedor;
    QPushButton *btnSelFor, *btnNovoFor;
    QTableWidget *grid;
    TPainelLinhaXML *painel;
    QLabel *lbPendentes;
    qz::widgets::DecimalSpinBox *edFrete, *edOutDesp;
    QCheckBox *cbNaoAtualizaCusto;
    QPushButton *btnVoltar, *btnAvancar;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int r) override;

private:
    void CriaPaginas();
    void MostraPagina(int aPagina);
    void AtualizaBotoes();
    void AtualizaGrid();
    void AtualizaPendentes();
    void LinhaFocada(int aLinha);
    void ConfereDestinatario();
    void SelecionaFornecedor();
    void NovoFornecedor();
    std::uint32_t NovoProduto();
    QString MemoDaLinha(int aItem);

    TLinhasXML FLinhas;
    std::uint32_t FFor = 0;
    QString FChave;
    QString FXML;
    bool FLoaded = false;
    bool FConcluiu = false;
    bool FNaoAtualizaCusto = false;
    bool FFechar = false;
    double FpercFrete = 0, FpercOutDesp = 0;
    qz::Currency FTotal, FTotalLiq, FDespNaoIncidente;
    QStringList FItensXML;
    bool FOnConcluirChamado = false;
};
