#pragma once
// The drop-down product list under the item-entry panel's product field: it narrows the active products to
// the typed text (code, second code, EAN, numeric code, then description or a word of it), without case or
// accents, and offers a quick registration when nothing matches.
#include <cstdint>
#include <memory>
#include <vector>

#include <QFrame>
#include <QString>

#include "platform/core/Currency.h"

class IPanProdPesq;
class QCheckBox;
class QDate;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace qz::db {
class Database;
class Table;
} // namespace qz::db
namespace qz::ui {
class MessageTarget;
struct Message;
} // namespace qz::ui
namespace qz::widgets {
class DataGrid;
} // namespace qz::widgets

class TFrmProdPesq : public QFrame {
    Q_OBJECT
public:
    // At most this many rows are listed (and counted); the text narrows the rest.
    static constexpr int kMaxLinhas = 200;
    // Posted to the popup: the current row becomes the panel's product and the popup closes.
    static constexpr int wmSincroniza = 1024;

    TFrmProdPesq(IPanProdPesq &aPan, qz::db::Database &aDb, QWidget *parent = nullptr);
    ~TFrmProdPesq() override;

    // Set from the transaction being edited; kits are hidden for transfers.
    void SetTipoTran(std::uint32_t aTipo) { FTipoTran = aTipo; }
    std::uint32_t TipoTran() const { return FTipoTran; }
    void FiltraCombo();
    // The panel's text: the list searches at once (unless the panel is writing its own field).
    void SetTextoBusca(const QString &aTexto);
    QString TextoBusca() const;
    bool InCadRapido() const;
    void AfterPopup();
    void Reset();
    // Up/Down from the panel's field: the row before or after becomes the panel's product.
    void Navega(int aDelta);
    // The product of the current row; 0 without rows.
    std::uint32_t ProdutoAtual() const;
    // The one product of the last search whose code (or numeric code) is the searched text itself, ignoring
    // case; 0 when none or several are, or when the search went by EAN or description.
    std::uint32_t ProdutoExato() const { return FExato; }
    int LinhaAtual() const;
    // The rights and the store's quick-registration switch read again (message 1126).
    void AtualizaDireitos();
    // The panel's product follows the current row (one shot, 50 ms after a choice in the grid).
    void Sincroniza();
    // Where messages to the popup go.
    std::uintptr_t Handle() const;

    // Results of the last search.
    int FRecCount = 0;
    bool FAchouPorDescr = false;
    bool FAchouParcial = false;
    // The index the last search listed by ("ICodigo", "ICodigo2", "IEanGtin", "ICodigoNum", "ISuperBusca",
    // "IDescricao").
    const QString &IndiceAtual() const { return FIndice; }

    // The quick registration's save; false when a check refused it (the message was shown).
    bool Salvar();

    QLineEdit *edBusca;
    QStackedWidget *pgPaginas;
    QWidget *tsPesquisa;
    QWidget *tsCadRapido;
    qz::widgets::DataGrid *grid;
    QTimer *TimerSinc;
    QLabel *lbPromocao;
    QLabel *lbNenhum;
    QCheckBox *cbSuperBusca;
    QCheckBox *cbComEstoque;
    QCheckBox *cbMarcaComDescr;
    QLabel *lbNaoEncontrado;
    QLineEdit *edCadCodigo;
    QCheckBox *cbCadAuto;
    QLineEdit *edCadDescricao;
    QLineEdit *edCadPreco;
    QLineEdit *edCadCusto;
    QLabel *lbCadCusto;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Linha {
        std::uint32_t ID = 0;
        QString Codigo, Descricao, Unid, Categoria, Codigo2, Marca;
        qz::Currency Preco, Custo;
        double Estoque = 0;
        bool Promocao = false;
    };

    void Pesquisa();
    std::uint32_t Exato(const QString &aTexto) const;
    QString Filtro() const;
    // The rows of the view with a key of the folded index from aTexto to aTexto + aZ letters "z".
    bool ListaPorIndice(const QString &aIndice, const QString &aTexto, int aZ);
    bool ListaPorNumero(std::uint32_t aNumero);
    void ListaDescricoes();
    // The current row as a line; the day decides the promotional price (asking the clock reads the time
    // zone each time, so a search asks once).
    void Adiciona(const QDate &aHoje);
    void MostraLinhas();
    void MostraPagina(bool aCadRapido, const QString &aTexto);
    void LimpaCadRapido();
    void AtualizaPromocao();
    void EscolheLinha(int aLinha);
    void MudouLinha();
    void Mensagem(qz::ui::Message &m);
    void ConfiguraGrid();
    void SalvaLayout();
    void CadRapidoEnter(QWidget *aCampo);
    bool ErroCampo(QWidget *aCampo, const QString &aMsg);

    IPanProdPesq &FPan;
    qz::db::Database &FDb;
    std::unique_ptr<qz::db::Table> Tab;
    std::uint32_t FTipoTran = 0;
    QString FIndice;
    std::vector<Linha> FLinhas;
    std::uint32_t FExato = 0;
    bool FIgnoreChange = false;
    // Set while the popup fills or moves its own grid: only a row the user picks moves the panel.
    bool FMostrando = false;
    bool FLayoutCarregado = false;
    QTimer *FSalvaLayout;
    qz::ui::MessageTarget *FMensagens;
};
