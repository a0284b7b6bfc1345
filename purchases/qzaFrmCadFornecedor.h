#pragma once
// "Dados do Fornecedor": creates and edits one supplier, a Cliente row with Fornecedor set. Pages
// "Cadastro" (the record and its address), "Transações" (filled by the transactions frame when it exists) and
// "Produtos" (the supplier's product links). The row and its address row are written in one transaction,
// the supplier first, so that a new supplier's address has its owner.
#include <cstdint>

#include <QString>

#include "objects/qzEmitenteNFe.h"
#include "objects/qzEndereco.h"
#include "platform/widgets/BaseDialog.h"
#include "shell/ComponentPrinter.h"
#include "shell/SaveDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TFormManager;
namespace qz::widgets {
class DataGrid;
}

class TFrmCadFornecedor : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmCadFornecedor(QWidget *parent = nullptr);
    ~TFrmCadFornecedor() override;

    // Edits the supplier aID; true when the user saved.
    static bool Editar(std::int32_t aID, QWidget *aDono = nullptr);
    // A new supplier, prefilled from an NF-e issuer when one is given; its ID, or -1 when cancelled.
    static std::int32_t Novo(QWidget *aDono = nullptr, const TqzEmitenteNFe *aEmit = nullptr);

    // Writes the form into the store; raises EVeltrin with the user's message when it cannot.
    void Salva();
    void EditaEndereco();
    void MostraPagina(int aPagina);

    QPushButton *btnCadastro, *btnTransacoes, *btnProdutos;
    QStackedWidget *paginas;
    QLineEdit *edNome, *edTelefone, *edCelular, *edCpf, *edRg, *edEmail;
    QLabel *lblCpf, *lblRg;
    QPlainTextEdit *mmObs, *mmEndereco;
    QPushButton *btnEndereco;
    QCheckBox *cbPFisica, *cbIsentoIE, *cbNaoContribICMS;
    // The supplier's transactions, hosted when the program has the transactions frame.
    QWidget *pagTransacoes;
    qz::widgets::DataGrid *gridProd;
    QPushButton *btnImprimir, *btnExportar;
    QPushButton *btnSalvar, *btnCancelar;

    std::int32_t Resultado = -1;

private:
    void Carrega(std::int32_t aID);
    void Prefill(const TqzEmitenteNFe &aEmit);
    void TipoPessoa();
    void CarregaProdutos();
    void MostraTransacoes();
    void ImprimeProdutos();
    void ExportaProdutos();

    std::int32_t FID = 0;
    bool FNovo = true;
    bool FProdutosLidos = false;
    bool FTransacoesMostradas = false;
    TFormManager *FM;
    TComponentPrinter CP;
    TSaveDialog dlgExp;
    TqzEndereco FEnd;
};
