/*
 * Builds a queue of products to take out of the transaction being entered and then removes them in
 * one go. LeCodigo turns a code into a product, checks the quantity against what the item lines
 * hold and adds a row to FLista, while tQtd keeps the running total for each product. ApagaLinha
 * takes a row back and lowers that total. The transaction itself stays untouched until Remover
 * walks the queue, so cancelling the dialog just drops the list. CarregaGrid redraws the grid
 * after each change of the queue.
 */
#include "sales/qzafbRemoveItens.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataGrid.h"
#include "products/qzaFrmProdPesq2.h"
#include "sales/SwitchDados.h"
#include "sales/qzaFrmIME_Prod.h"
#include "sales/qzaFrmIME_Root.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::widgets::DataGrid;
using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

namespace {

// The items a reading counts and a removal takes: launched lines, not a kit's children.
bool itemLancado(const TqzItemMovEst &aItem, std::uint32_t aProduto) {
    // Lines marked opItemRemovido are still in the item list, so they have to be skipped here.
    // Lancado and Remover share this test; if they differed, a quantity could be accepted that
    // Remover then can't find.
    return !aItem.imComboFilho && aItem._Operacao != opItemRemovido && aItem.imProduto == aProduto;
}

} // namespace

TfbRemoveItens::TfbRemoveItens(TFrmIME_Root &aRoot, QWidget *AOwner) : BaseDialog(AOwner), FRoot(aRoot) {
    setObjectName(QStringLiteral("fbRemoveItens"));
    setWindowTitle(QStringLiteral("Remover Itens por Código de Barras"));
    setSwallowEnter(true);
    resize(640, 420);
    auto *layout = new QVBoxLayout(this);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Código"), this));
    edCodigo = new QLineEdit(this);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    linha->addWidget(edCodigo, 1);
    linha->addWidget(new QLabel(QStringLiteral("Quantidade"), this));
    edQtd = new QSpinBox(this);
    edQtd->setObjectName(QStringLiteral("edQtd"));
    // Whole units, at least one: a reading never adds nothing or a negative amount.
    edQtd->setRange(1, 999999);
    edQtd->setValue(1);
    linha->addWidget(edQtd);
    cbExtra = new QCheckBox(QStringLiteral("Código Extra"), this);
    cbExtra->setObjectName(QStringLiteral("cbExtra"));
    linha->addWidget(cbExtra);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    linha->addWidget(btnOk);
    layout->addLayout(linha);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumns({GridColumn::make(QStringLiteral("Codigo"), QStringLiteral("Código"), 140),
                      GridColumn::make(QStringLiteral("Produto"), QStringLiteral("Descrição"), 300),
                      GridColumn::make(QStringLiteral("qtd"), QStringLiteral("Quantidade"), 90)});
    grid->setGroupBoxVisible(false);
    grid->setFooterVisible(false);
    layout->addWidget(grid, 1);

    auto *botoes = new QHBoxLayout;
    btnApagar = new QPushButton(QStringLiteral("Apagar"), this);
    btnApagar->setObjectName(QStringLiteral("btnApagar"));
    btnApagar->setToolTip(QStringLiteral("Apagar esse item"));
    btnApagar->hide();
    botoes->addWidget(btnApagar);
    botoes->addStretch();
    btnRemover = new QPushButton(QStringLiteral("Remover Itens - F2"), this);
    btnRemover->setObjectName(QStringLiteral("btnRemover"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnRemover);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    setConfirmButton(btnRemover);
    // Run once with an empty queue, this gives the grid its field layout and leaves btnApagar
    // hidden.
    CarregaGrid();

    // Both edits send their key presses through eventFilter, where Enter gets a different meaning
    // in each.
    edCodigo->installEventFilter(this);
    edQtd->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, [this] { protegido([this] { LeCodigo(); }); });
    connect(btnApagar, &QPushButton::clicked, this, [this] { ApagaLinha(grid->currentDataRow()); });
    connect(btnRemover, &QPushButton::clicked, this, [this] { protegido([this] { Remover(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    edCodigo->setFocus();
}

// The dialog and its queue live only for this call, so each opening starts with an empty list and
// measures the launched quantities afresh.
bool TfbRemoveItens::Editar(TFrmIME_Root &aRoot, QWidget *AOwner) {
    TfbRemoveItens f(aRoot, AOwner);
    return f.runModal();
}

// Enter in the code field reads the code, which suits a scanner that ends its input with Enter. In
// the quantity field it moves the focus on. Returning true consumes the key, so the base class
// does not see it; other keys pass through.
bool TfbRemoveItens::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (watched == edCodigo) {
                protegido([this] { LeCodigo(); });
                return true;
            }
            if (watched == edQtd) {
                focusNextChild();
                return true;
            }
        }
    }
    return BaseDialog::eventFilter(watched, event);
}

// Selecting the text lets the next reading overwrite the refused code. It leaves by exception, so
// nothing after a call to it runs; LeCodigo relies on this to leave the queue unchanged.
void TfbRemoveItens::Recusa(const QString &aMensagem) {
    edCodigo->setFocus();
    edCodigo->selectAll();
    throw EVeltrin(aMensagem);
}

std::uint32_t TfbRemoveItens::Produto(const QString &aCodigo) {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    qz::db::Query q(d->Db(), cbExtra->isChecked()
                                 ? QStringLiteral("select ID from Produto where Codigo2 = :c order by ID")
                                 : QStringLiteral("select ID from Produto where Codigo = :c order by ID"));
    // The code goes in as a parameter, so its characters never become part of the SQL. The rows
    // come in ID order, which makes ids.front() the lowest ID that carries the code.
    q.setParam(QStringLiteral("c"), aCodigo);
    q.open();
    std::vector<std::uint32_t> ids;
    for (; !q.eof(); q.next())
        ids.push_back(std::uint32_t(q.field(0).asInt64()));
    if (ids.empty()) return 0;
    std::uint32_t escolhido = 0;
    if (ids.size() > 1) {
        TFrmProdPesq2 *f = TFrmProdPesq2List::GetFrm();
        std::uint32_t id = 0;
        const bool ok = f->PesquisarItemRepetido(id, aCodigo);
        // The picker obtained from GetFrm is handed back before its result is used, on the chosen
        // and on the cancelled path alike.
        TFrmProdPesq2List::ReleaseFrm(f);
        if (ok) escolhido = id;
    }
    // Cancelled, or nothing chosen: the first product of that code.
    return escolhido != 0 ? escolhido : ids.front();
}

// Adds up all matching lines: a product entered as lines of 2 and 3 counts as 5. Without a
// transaction the sum is 0, which LeCodigo reports as not found among the items.
double TfbRemoveItens::Lancado(std::uint32_t aProduto) const {
    double soma = 0;
    if (TqzMovEst *me = FRoot.MovEst())
        for (int i = 0; i < me->Itens().Count(); ++i)
            if (const TqzItemMovEst *it = me->Itens().GetItem(i); itemLancado(*it, aProduto))
                soma += it->imQuant;
    return soma;
}

void TfbRemoveItens::LeCodigo() {
    const QString codigo = edCodigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const std::uint32_t id = Produto(codigo);
    if (id == 0) Recusa(QStringLiteral("Produto não encontrado no cadastro."));
    // The launched quantity is measured at the first reading of a product and kept afterwards. The
    // entry stays even when ApagaLinha brings its queued amount back to 0.
    if (!tQtd.contains(id)) {
        const double lancado = Lancado(id);
        if (lancado <= 0)
            Recusa(QStringLiteral("O código informado não foi encontrado na relação dos itens."));
        tQtd.insert(id, Qtd{lancado, 0});
    }
    Qtd &q = tQtd[id];
    const double quant = edQtd->value();
    // With 5 launched, a reading of 3 brings qtdRem to 3. A second reading of 3 would make 6 and
    // is refused, while 2 makes exactly 5 and passes.
    if (quant > q.qtd || q.qtdRem + quant > q.qtd)
        Recusa(QStringLiteral("A quantidade maior do que o que foi lançado."));
    q.qtdRem += quant;
    QString descricao;
    if (TqzMovEst *me = FRoot.MovEst())
        if (const int i = me->Itens().AchaProduto(id); i >= 0)
            descricao = me->Itens().GetItem(i)->imProdutoDescr;
    // Each reading gets its own row, even for a product already listed, so ApagaLinha can undo a
    // single reading. The sort below is stable, so rows with the same code stay in reading order.
    FLista.push_back({codigo, id, descricao, quant});
    // The list is kept in code order.
    std::stable_sort(FLista.begin(), FLista.end(),
                     [](const Linha &a, const Linha &b) { return a.Codigo < b.Codigo; });
    CarregaGrid();
    edCodigo->clear();
    edQtd->setValue(1);
    edCodigo->setFocus();
}

void TfbRemoveItens::ApagaLinha(int aLinha) {
    if (aLinha < 0 || aLinha >= int(FLista.size())) return;
    const Linha &l = FLista[size_t(aLinha)];
    // The amount is given back before the erase, because l refers to the element that is about to
    // go.
    if (auto it = tQtd.find(l.ID); it != tQtd.end()) it->qtdRem -= l.qtd;
    FLista.erase(FLista.begin() + aLinha);
    CarregaGrid();
}

void TfbRemoveItens::CarregaGrid() {
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    std::vector<ColumnDef> campos{{QStringLiteral("Codigo"), FieldType::WideString, 30},
                                  {QStringLiteral("ID"), FieldType::Int64},
                                  {QStringLiteral("Produto"), FieldType::WideString, 100},
                                  {QStringLiteral("qtd"), FieldType::Double}};
    std::vector<GridSnapshot::Row> linhas;
    // Rows are written in FLista order, so a data row number of the grid is also an index into
    // FLista. ApagaLinha depends on that.
    for (const Linha &l : FLista)
        linhas.push_back(
            {QVariant(l.Codigo), QVariant(qlonglong(l.ID)), QVariant(l.Produto), QVariant(l.qtd)});
    // Read before the snapshot is replaced. Clamping keeps the selection near its place: deleting
    // the last of three rows turns 2 into 1, and -1 on a first load becomes 0.
    const int atual = grid->currentDataRow();
    grid->setSnapshot(GridSnapshot(std::move(campos), std::move(linhas)));
    if (!FLista.empty()) grid->setCurrentDataRow(std::clamp(atual, 0, int(FLista.size()) - 1));
    btnApagar->setVisible(!FLista.empty());
}

void TfbRemoveItens::Remover() {
    if (FLista.empty()) throw EVeltrin(QStringLiteral("Nenhum item relacionado para ser deletado."));
    TqzMovEst *me = FRoot.MovEst();
    if (!me) return;
    const bool sat = SwitchDadosLigado(&TDados::SATAtivo);
    for (const Linha &l : FLista) {
        double falta = l.qtd;
        // A queued quantity may span several lines. With 5 queued over lines of 2 and 4, the first
        // gives 2, leaving 3, and the next search finds the second line for the rest. The search
        // restarts from the top each time because TiraQuant may have changed the items.
        while (falta > 0) {
            TFrmIME_Prod *linha = nullptr;
            for (int i = 0; i < me->Itens().Count() && !linha; ++i)
                if (TqzItemMovEst *it = me->Itens().GetItem(i); itemLancado(*it, l.ID))
                    linha = qobject_cast<TFrmIME_Prod *>(it->_Ref.get());
            if (!linha) throw EVeltrin(QStringLiteral("Produto não encontrado"));
            falta -= linha->TiraQuant(falta, sat);
        }
    }
    accept();
}
