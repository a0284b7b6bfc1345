#pragma once
// The product editor: adds, edits and clones one product on a one-row memory copy of its row, checks it in a
// fixed order and writes the product, its kit items and its supplier links in one database transaction.
// Only the columns a user edits are written back: stock figures, price history and the active flag belong
// to the store server and the list tools. A changed stock or cost goes to the store server as an adjustment
// after the commit; a failed adjustment leaves the product saved and the form open in edit mode, so that
// "Salvar" again sends only what is missing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>
#include <QVariant>

#include "platform/core/Currency.h"
#include "platform/core/Guid.h"
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TfbMovEst;
namespace qz::products {
class ExpiryLotsPage;
}
class TfrmCombo;
class TfbMEPend;
class TFrmProd_Estoque;
namespace qz::products {
class TaxGroup;
} // namespace qz::products
namespace qz::db {
class Database;
class MemTable;
class Table;
} // namespace qz::db

class TFrmProduto : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    // The columns the editor writes back; every other column of the row is left as stored.
    static const QStringList &CamposEditaveis();

    // The pickers and editors of the fiscal and supplier data, built by later screens: each acts on the
    // form's boxes. An empty slot tells the user the dialog is missing and changes nothing.
    struct TGanchos {
        std::function<void(TFrmProduto &)> TFrmNCMPesq_Pesquisar;
        std::function<void(TFrmProduto &)> TFrmCESTPesq_Pesquisar;
        std::function<void(TFrmProduto &)> TFrmBRTribPesq_Pesquisar;
        std::function<void(TFrmProduto &)> TFrmMVAPauta_Editar;
        std::function<void(TFrmProduto &)> TFrmListaFornecedores_Pesquisar;
        // The tax picker on the given tax: the chosen one, nothing when cancelled. "Definir taxa padrão"
        // opens it too, to keep the store's taxes.
        std::function<std::optional<std::uint32_t>(QWidget *aOwner, std::uint32_t aTaxId)>
            TFrmTaxPesq_Pesquisar;
    };
    static TGanchos &Ganchos();

    explicit TFrmProduto(QWidget *AOwner = nullptr);
    ~TFrmProduto() override;

    // Modal, on the current row of aTab (a dataset on Produto); aTab is refreshed after a save.
    static bool Editar(qz::db::Table &aTab, bool aFocusUnid, bool aDesabEst, QWidget *AOwner = nullptr);
    // Modal, for a new product; true when it was saved, and aTab then stands on it.
    static bool Incluir(qz::db::Table &aTab, bool aDesabEst, const QString &aRef, std::uint32_t aFor,
                        QWidget *AOwner = nullptr);

    // The form without running it (the callers above and the tests).
    void Abre(qz::db::Table &aTab, bool aDesabEst);
    void Novo(qz::db::Table &aTab, bool aDesabEst, const QString &aRef = QString(), std::uint32_t aFor = 0);
    // "&Clonar - F3".
    void Clona();
    // "Salvar (F2)": true when everything was written and sent (the form then closes).
    bool Grava();
    // The fiscal page by country and by the product's tax rule (the ST and fuel groups); again after the
    // rule changes.
    void AtualizaFiscal();
    // The row being edited (in edit state), for the editors the slots open on its memo fields.
    qz::db::MemTable &Registro();
    // The limits panel under "Limites de Estoque", and where its Enter leads: the fiscal data, else the
    // suppliers.
    void MostraLimites();
    void DepoisDosLimites();
    // The tax picker's choice becomes the product's tax.
    void PesquisaTaxa();

    bool FNovo = false;
    bool FClone = false;
    QString CodAnt;
    double FEstoqueAnt = 0;
    qz::Currency FCustoAnt;

    QTabWidget *pgPaginas;
    QWidget *tsDados;
    QWidget *tsKit;
    QWidget *tsTributacao;
    QWidget *tsOpcoes;
    QWidget *tsFornecedores;
    // The product's suppliers in their order, read-only until the supplier list arrives.
    QListWidget *lbFornecedores;
    QWidget *tsBalanca;
    QWidget *tsTransacoes;
    // The stock history, made the first time its page is shown.
    TfbMovEst *FTran = nullptr;
    QWidget *tsPendentes;
    // "Validade": the product's expiry lots (a stored product only).
    qz::products::ExpiryLotsPage *tsValidade;
    TfbMEPend *FPend = nullptr;
    QLabel *panAlertaClonarProduto;
    QLineEdit *edCodigo;
    QCheckBox *cbCodigoAuto;
    QLineEdit *edCodigo2;
    QLineEdit *edEanGtin;
    QLineEdit *edDescricao;
    QLineEdit *edLocalizacao;
    QComboBox *cbCategoria;
    QComboBox *cbUnid;
    // Brand names, each with its UID as the item's data.
    QComboBox *cbMarca;
    QPushButton *btAddMarca, *btEditMarca, *btDelMarca;
    QLineEdit *edPesoLiq;
    QLineEdit *edPesoBruto;
    QLineEdit *edPreco;
    QCheckBox *cbPrecoAuto;
    QCheckBox *cbPodeAlterarPreco;
    QLineEdit *edCusto;
    QLineEdit *edMargem;
    QCheckBox *cbSeguirMargem;
    // Links to the store's own options: markup, scale label reading, loyalty.
    QPushButton *lkDefinirMarkup;
    QPushButton *lkAlterarBalPadrao;
    QPushButton *lkFidelidade;
    QLineEdit *edEstoqueAtual;
    QCheckBox *cbNaoControlaEstoque;
    QCheckBox *cbPermiteFrac;
    // "Limites de Estoque": the limits as text; entering it drops the limits panel down.
    QLineEdit *edLimites;
    TFrmProd_Estoque *FrmEstoque;
    QPlainTextEdit *edObs;
    QCheckBox *cbCombo;
    // The kit's components, enabled while "Kit / Combo" is ticked.
    TfrmCombo *FCombo = nullptr;
    QLineEdit *edNCM;
    QLineEdit *edCEST;
    QLineEdit *edBrTrib;
    QLabel *lbBrTribNome;
    // The Brazilian group; outside Brazil the page is "Taxa" with the tax group instead.
    QWidget *panBrasil;
    qz::products::TaxGroup *gbTax;
    // ICMS ST, shown when the tax rule has substitution: how its base is found and the values per state.
    QWidget *panST;
    QPushButton *btMVAPauta;
    QLabel *lbModST;
    QLabel *lbMVAPauta;
    QCheckBox *cbProdPropria;
    QCheckBox *cbBeneficio;
    QLineEdit *edCBenef;
    // Fuel data, shown when the tax rule has a fuel operation.
    QWidget *panCombustivel;
    QLineEdit *edCodANP;
    QLineEdit *edDescANP;
    QLineEdit *edPGLP;
    QLineEdit *edPGNn;
    QLineEdit *edPGNi;
    QLineEdit *edVPart;
    QCheckBox *cbSeguirBalPadrao;
    QRadioButton *rbBalPeso;
    QRadioButton *rbBalPreco;
    QCheckBox *cbSeguirComissao;
    QLineEdit *edComissao;
    QRadioButton *rbComissaoPreco;
    QRadioButton *rbComissaoLucro;
    QCheckBox *cbFidelidade;
    QLineEdit *edFidPontos;
    QCheckBox *cbPromocional;
    QLineEdit *edProDtIni;
    QLineEdit *edProDtFim;
    QLineEdit *edPrecoPromo;
    QCheckBox *cbExportar;
    QRadioButton *rbVendaPeso;
    QRadioButton *rbVendaUnidade;
    QLineEdit *edDepartamento;
    // The department picker and the name of the department typed.
    QPushButton *btDepartamento;
    QLabel *lbDepartamento;
    // "Adicionar", "Editar", "Excluir" of the category and unit lists.
    QPushButton *btAddCategoria, *btEditCategoria, *btDelCategoria;
    QPushButton *btAddUnid, *btEditUnid, *btDelUnid;
    QPushButton *cmGravar;
    QPushButton *cmClonar;
    QPushButton *cmCancelar;

    // A list the user keeps from the editor: its table, the product column that names its entries, the
    // dialog's title, the longest name, the refusal when a name is in use and its table-changed notice.
    struct TListaProd {
        QString Tabela;
        QString Coluna;
        QString Titulo;
        int Max = 0;
        QString EmUso;
        QComboBox *Combo = nullptr;
        // The table number the other terminals are told of after a change.
        std::uint8_t Aviso = 0;
    };
    TListaProd ListaCategoria() const;
    TListaProd ListaUnidade() const;
    void Adiciona(const TListaProd &L);
    // Renames the entry in the list and in every product that has it, in one transaction; a name that
    // already exists takes the products over and the old entry goes.
    void Renomeia(const TListaProd &L);
    void Exclui(const TListaProd &L);
    // The brand list keeps brands by UID: an added name that exists is reused, a rename changes only the
    // name, and a brand goes only when no other product has it.
    void AdicionaMarca();
    void RenomeiaMarca();
    void ExcluiMarca();
    void CarregaMarcas();
    // Opens a store option page alone, then refreshes what depends on it.
    template <class P> void AbreOpcao();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // The supplier links the editor saves, the principal first; MostraFornecedores shows them again.
    struct TFornecedor {
        std::uint32_t Fornecedor = 0;
        QString Ref;
    };
    std::vector<TFornecedor> &Fornecedores() { return FFornecedores; }
    void MostraFornecedores();

private:
    void CriaControles();
    void OrdemTab();
    // The box a page starts on when it is chosen.
    void FocaPagina();
    void VaiParaFornecedores();
    void CriaMT(qz::db::Database &aDb);
    void CarregaListas();
    void CarregaKitEFornecedores();
    void MostraRow();
    void PassaRow();
    // "Automático" of a new product's code is shown and ticked.
    bool CodigoAutomatico() const;
    // The name of the typed department, or that it does not exist; the picker for the box.
    void MostraDepartamento();
    void EscolheDepartamento();
    void AtualizaEstado();
    void AbreTabelas();
    void FormShow();
    void RecalculaPreco();
    void GuardaOriginal();
    void MostraTransacoes();
    void MostraPendentes();
    // Every check, in order; false for a quiet stop.
    bool Checa();
    void GravaTabelas();
    bool Ajustes();

    qz::db::Table *Tab = nullptr;
    std::unique_ptr<qz::db::MemTable> MT;
    QHash<QString, QVariant> FOriginal;
    std::vector<TFornecedor> FFornecedores;
    QString FRef;
    bool FDesabilitaEstAtual = false;
    bool FPreenchendo = false;
};
