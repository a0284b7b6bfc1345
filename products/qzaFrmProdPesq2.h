#pragma once
// "Selecione um produto": the modal product picker, found by code, extra code or EAN/GTIN prefix, or by the
// description (from its start, or any word with "Busca Avançada"), with variants without kits and for the
// products that share one code. The pickers are pooled (TFrmProdPesq2List): one is built once and reused.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class TBuscaProduto;

namespace qz::db {
class Database;
class Table;
} // namespace qz::db
namespace qz::widgets {
class DataGrid;
}

class TFrmProdPesq2 : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    // 0 description, 1 code, 2 words of the description, 3 extra code.
    enum Modo : std::uint8_t { mDescricao = 0, mCodigo = 1, mPalavras = 2, mCodigo2 = 3 };

    explicit TFrmProdPesq2(QWidget *AOwner = nullptr);
    ~TFrmProdPesq2() override;

    // True when confirmed: aID is then the current product's, or 0 when the box is empty. On cancel aID
    // stays.
    bool Pesquisar(std::uint32_t &aID);
    // Active products that are no kits.
    bool PesquisarSemCombo(std::uint32_t &aID);
    // Exactly the products whose code is aCodigo, inactive ones included.
    bool PesquisarItemRepetido(std::uint32_t &aID, const QString &aCodigo);

    // The opening of the variants without running the dialog (tests): the list, the box and the mode.
    void Prepara(std::uint32_t aID, const QString &aFiltro, const QString &aCodigoExato = QString());
    void procurar();
    // The answer of a confirmation.
    std::uint32_t Escolhido() const;
    std::uint8_t BuscaPor() const { return FBuscaPor; }
    // The product ids the list shows, in its order.
    std::vector<std::uint32_t> Listados() const;
    // The list's table on the store database now (re-made after a new login).
    void AbreTabelas();
    void FechaTabelas();

    // "Editar": the editor on the current product. "Novo - F5": a new product (right 13), confirmed at once.
    void cmEditarClick();
    void cmNovoClick();

    QLineEdit *edBusca;
    QToolButton *cmBuscaAvancada;
    qz::widgets::DataGrid *grid;
    QPushButton *btnOk, *btnEditar, *btnNovo;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Executa(std::uint32_t &aID);
    void CarregaGrid();
    bool PosicionaAtual();
    void RefreshBotoes();

    std::unique_ptr<qz::db::Table> Tab;
    std::unique_ptr<TBuscaProduto> FBusca;
    qz::db::Database *FDb = nullptr;
    QString FCodigoExato;
    std::uint8_t FBuscaPor = mDescricao;
    bool FUpdating = false;
};

// The pool of idle pickers for the program's run.
class TFrmProdPesq2List {
public:
    // An idle picker (its list refreshed), or a new one.
    static TFrmProdPesq2 *GetFrm();
    // Back to the end of the pool.
    static void ReleaseFrm(TFrmProdPesq2 *aFrm);
    // One use of a picker from the pool, given back also when the use throws; the use's answer.
    static bool Usa(const std::function<bool(TFrmProdPesq2 &)> &aUso);
    // Frees every idle picker (the end of the program, a test's end).
    static void Limpa();
};
