/*
 * Runs a modal picker whose result is two numbers: the purchase chosen in a grid and an optional
 * carrier. emitirNF owns the movement object and the dialog, and the dialog writes the supplier
 * and the carrier into that object through FME as they are picked. A supplier search leads to
 * MostraCompras, which refills the grid and alone enables btnGerar. The purchase is read from the
 * grid's focused row through TranAtual, so the dialog must still exist when the caller asks for
 * it.
 */
#include "purchases/qzaFrmDevForCompleta.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzErros.h"
#include "objects/qzMovEst.h"
#include "platform/db/Query.h"
#include "products/qzaFrmPesqFor.h"
#include "purchases/DadosAbertos.h"
#include "purchases/PurchaseGrid.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

namespace {

// The NF-e document kind of a transaction.
constexpr std::uint8_t kDevForTipoDocNFe = 3;

// Narrows the carrier search to suppliers whose TipoFor is 1; the search for the supplier itself
// passes no such filter.
const QString kDevForFiltroTransp = QStringLiteral("(Fornecedor = True) and (TipoFor = 1)");

} // namespace

// Positions count from 0, so mid(25, 9) takes the 26th to the 34th character. Nine characters
// 000001234 give 1234, and the largest value, 999999999, fits in 32 bits. An empty key yields an
// empty piece, which toUInt rejects, so the result is 0.
std::uint32_t NroDocumentoChave(const QString &aChave) {
    bool ok = false;
    const std::uint32_t n = aChave.mid(25, 9).toUInt(&ok);
    return ok ? n : 0;
}

// Both references are kept, not copied: the database and the movement object must outlive the
// dialog.
TfrmDevForCompleta::TfrmDevForCompleta(qz::db::Database &aDb, TqzMovEst &aME, QWidget *parent)
    : BaseDialog(parent), FDb(aDb), FME(aME) {
    setObjectName(QStringLiteral("frmDevForCompleta"));
    setWindowTitle(QStringLiteral("Devolução de NF-e de Compra Completa"));
    auto *raiz = new QVBoxLayout(this);
    auto *linhaFor = new QHBoxLayout;
    linhaFor->addWidget(new QLabel(QStringLiteral("Fornecedor"), this));
    edFornecedor = new QLineEdit(this);
    edFornecedor->setObjectName(QStringLiteral("edFornecedor"));
    btnFornecedor = new QPushButton(QStringLiteral("..."), this);
    btnFornecedor->setObjectName(QStringLiteral("btnFornecedor"));
    // Without this, Enter inside the dialog could click this button as an auto-default one, beside
    // the search that returnPressed already starts.
    btnFornecedor->setAutoDefault(false);
    linhaFor->addWidget(edFornecedor, 1);
    linhaFor->addWidget(btnFornecedor);
    raiz->addLayout(linhaFor);
    lbHeader = new QLabel(QStringLiteral("Selecione a Nota Fiscal de Compra a ser devolvida:"), this);
    raiz->addWidget(lbHeader);
    grid = qz::purchases::CriaGrade(this,
                                    {QStringLiteral("Transação"), QStringLiteral("Nro Documento"),
                                     QStringLiteral("Chave NF Compra"), QStringLiteral("Data Emissão"),
                                     QStringLiteral("Total NF Compra")},
                                    2);
    raiz->addWidget(grid, 1);
    auto *linhaTransp = new QHBoxLayout;
    linhaTransp->addWidget(new QLabel(QStringLiteral("Transportadora (F9)"), this));
    edTransp = new QLineEdit(this);
    edTransp->setObjectName(QStringLiteral("edTransp"));
    // Read-only, so the text shown can change only together with the carrier stored in FME by
    // PesquisaTransportadora.
    edTransp->setReadOnly(true);
    btnTransp = new QPushButton(QStringLiteral("..."), this);
    btnTransp->setObjectName(QStringLiteral("btnTransp"));
    btnTransp->setAutoDefault(false);
    linhaTransp->addWidget(edTransp, 1);
    linhaTransp->addWidget(btnTransp);
    raiz->addLayout(linhaTransp);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnGerar = new QPushButton(QStringLiteral("Gerar Nota Devolução - F2"), this);
    btnGerar->setObjectName(QStringLiteral("btnGerar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnGerar);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);
    setConfirmButton(btnGerar);
    // Nothing to return until a purchase is listed: a confirmation never hands the caller purchase 0.
    btnGerar->setEnabled(false);
    resize(760, 420);

    connect(btnFornecedor, &QPushButton::clicked, this, &TfrmDevForCompleta::PesquisaFornecedor);
    connect(edFornecedor, &QLineEdit::returnPressed, this, &TfrmDevForCompleta::PesquisaFornecedor);
    connect(btnTransp, &QPushButton::clicked, this, &TfrmDevForCompleta::PesquisaTransportadora);
    // The row is tested again at the click, because an enabled button alone does not prove that
    // the grid has a focused purchase.
    connect(btnGerar, &QPushButton::clicked, this, [this] {
        if (TranAtual() > 0) accept();
    });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmDevForCompleta::~TfrmDevForCompleta() = default;

// Works on local copies of the ID and the name, so a search that returns false leaves the edit,
// the list and FFornecedor as they were. The name is put in the edit before the purchases load,
// and so it stays there when MostraCompras finds none and raises.
void TfrmDevForCompleta::PesquisaFornecedor() {
    try {
        int id = FFornecedor;
        QString nome = edFornecedor->text();
        if (!TFrmPesqFor::Pesquisar(id, nome, this)) return;
        edFornecedor->setText(nome);
        MostraCompras(id);
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("TfrmDevForCompleta.Fornecedor"), e);
    }
}

// Starts from the carrier already in FME and writes the choice back there, where emitirNF reads it
// after the dialog closes.
void TfrmDevForCompleta::PesquisaTransportadora() {
    try {
        int id = int(FME.TranspEnt());
        QString nome = edTransp->text();
        double pontos = 0;
        if (!TFrmPesqFor::Pesquisar(id, nome, pontos, nullptr, kDevForFiltroTransp, this)) return;
        // An ID below 1 means no carrier: -1 is stored as 0 and the edit is emptied, so the text
        // and the stored number agree.
        FME.SetTranspEnt(std::uint32_t(std::max(id, 0)));
        edTransp->setText(id > 0 ? nome : QString());
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("TfrmDevForCompleta.Transportadora"), e);
    }
}

// The grid is emptied and btnGerar disabled before anything can fail, so an early return or an
// exception never leaves another supplier's purchases ready to confirm. The supplier is already
// stored in FFornecedor and FME when the empty list raises.
void TfrmDevForCompleta::MostraCompras(std::int32_t aFornecedor) {
    FFornecedor = aFornecedor;
    grid->setRowCount(0);
    btnGerar->setEnabled(false);
    if (aFornecedor < 1) return;
    FME.SetCliente(aFornecedor);
    // Only purchases that are not cancelled are listed, in ID order, so the row focused at the end
    // is the one with the lowest ID.
    qz::db::Query t(FDb,
                    QStringLiteral("select ID, ChaveNFE, DataNF, TotalFinal from Tran where Cliente = :c and "
                                   "Tipo = :t and Cancelado = :nao order by ID"));
    t.setParam(QStringLiteral("c"), std::int64_t(aFornecedor));
    t.setParam(QStringLiteral("t"), std::int64_t(ttCompra));
    t.setParam(QStringLiteral("nao"), false);
    t.open();
    // The types are set after the query opens and before the first row is read, since the loop
    // reads these fields as a date and as money.
    t.setFieldType(QStringLiteral("DataNF"), qz::db::FieldType::Date);
    t.setFieldType(QStringLiteral("TotalFinal"), qz::db::FieldType::Money);
    for (t.first(); !t.eof(); t.next()) {
        const std::int64_t id = t.field(QStringLiteral("ID")).asInt64();
        const QString chaveNFe = t.field(QStringLiteral("ChaveNFE")).asString();
        // The ID is passed twice, as the text of the first column and as the separate last
        // argument. A purchase without a key still gets its row, with document number 0.
        qz::purchases::AdicionaLinha(*grid,
                                     {QString::number(id), QString::number(NroDocumentoChave(chaveNFe)),
                                      chaveNFe, qz::purchases::TextoData(t.field(QStringLiteral("DataNF"))),
                                      MoedaStr(t.field(QStringLiteral("TotalFinal")).asCurrency())},
                                     id);
    }
    if (grid->rowCount() == 0)
        throw EVeltrin(QStringLiteral("Nenhuma NF de compra encontrada para o Fornecedor selecionado."));
    // A row is focused before the button is enabled, so confirming without touching the grid takes
    // the first purchase.
    grid->setCurrentCell(0, 0);
    btnGerar->setEnabled(true);
}

// Zero stands for no purchase, and both the btnGerar handler and emitirNF test for it.
std::uint32_t TfrmDevForCompleta::TranAtual() const {
    return std::uint32_t(qz::purchases::IDAtual(*grid));
}

// F9 is handled here and not passed on; other keys go to the base dialog, which must keep
// receiving them.
void TfrmDevForCompleta::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F9) {
        PesquisaTransportadora();
        return;
    }
    BaseDialog::keyPressEvent(event);
}

// The movement object is declared before the dialog, so it is destroyed after it and FME stays
// valid throughout. Its type and document kind are set before the dialog can add a supplier or a
// carrier. On cancel neither output is touched, so callers must look at the result first.
bool TfrmDevForCompleta::emitirNF(std::uint32_t &iTran, std::uint32_t &iTransp) {
    TqzMovEst me;
    me.SetTipo(ttDevFornecedor);
    me.SetTipoNFE(kDevForTipoDocNFe);
    TfrmDevForCompleta dlg(DadosDaLoja().Db(), me);
    if (!dlg.runModal()) return false;
    // Only these two numbers leave the function; the movement object itself is dropped on return.
    iTran = dlg.TranAtual();
    iTransp = me.TranspEnt();
    return iTran > 0;
}
