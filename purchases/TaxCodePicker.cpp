/*
 * Runs a modal picker over one database table. A picker sets its columns with Colunas, fills the
 * grid from the cursor with Carrega, shows itself with Mostra and reads the chosen row with Atual.
 * FMostrando links Mostra to the header signals, so column changes are saved only while the picker
 * is being shown.
 */
#include "purchases/TaxCodePicker.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"
#include "shell/Dados.h"

TaxCodePicker::TaxCodePicker(const QString &aNome, const QString &aTabela, const QString &aIndice,
                             QWidget *parent)
    : BaseDialog(parent), FTabela(aTabela), FIndice(aIndice) {
    setObjectName(aNome);
    FLayout = new QVBoxLayout(this);
    grid = new qz::widgets::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setGroupBoxVisible(false);
    grid->setFooterVisible(false);
    grid->header()->setFilterButtonsShown(false);
    grid->header()->setSectionsClickable(false);
    FLayout->addWidget(grid, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    FLayout->addLayout(botoes);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &qz::widgets::DataGrid::rowActivated, this, &QDialog::accept);
    // Paints each header section white, with a line in the table's grid colour along the bottom
    // and the caption inset by 4 pixels on both sides.
    grid->setHeaderPainter([this](const qz::widgets::HeaderDrawInfo &h) {
        QPainter &p = *h.painter;
        p.fillRect(h.rect, Qt::white);
        const QWidget *v = grid->tableView();
        // The style returns this colour as an int that holds the packed channels, hence the
        // conversion through QRgb.
        p.setPen(QColor::fromRgba(QRgb(v->style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, v))));
        p.drawLine(h.rect.bottomLeft(), h.rect.bottomRight());
        const auto &cols = grid->columns();
        // An alignment of 0 counts as not set and, like a section outside the column list, falls
        // back to left and vertically centred.
        const int alinha = h.column >= 0 && h.column < int(cols.size()) && cols[size_t(h.column)].alignment
                               ? cols[size_t(h.column)].alignment
                               : int(Qt::AlignLeft | Qt::AlignVCenter);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(h.rect.adjusted(4, 0, -4, 0), alinha, h.caption);
        return true;
    });
    // These signals also fire when code changes the columns, so the flag keeps such changes from
    // being saved as if the user had made them.
    const auto mudou = [this] {
        if (FMostrando) SalvaLayout();
    };
    connect(grid->header(), &QHeaderView::sectionMoved, this, mudou);
    connect(grid->header(), &QHeaderView::sectionResized, this, mudou);
    resize(560, 420);
}

TaxCodePicker::~TaxCodePicker() = default;

void TaxCodePicker::Colunas(const std::vector<qz::widgets::GridColumn> &aColunas,
                            const QStringList &aNegrito) {
    grid->setColumns(aColunas);
    // The names are looked up after setColumns(), against the new columns. The hook keeps its own
    // copy of the indexes because it runs after this method has returned.
    std::vector<int> negrito;
    for (const QString &c : aNegrito)
        negrito.push_back(grid->columnIndex(c));
    grid->setCellHook([negrito](const qz::widgets::GridModel &, int, int c, qz::widgets::CellStyle &s) {
        if (std::find(negrito.begin(), negrito.end(), c) != negrito.end()) s.bold = true;
    });
}

// Opens the cursor on first use. The reference holds only until FechaTab, or until AbreTab puts a
// new table in its place.
qz::db::Table &TaxCodePicker::Tab() {
    if (!FTab) AbreTab();
    return *FTab;
}

void TaxCodePicker::AbreTab() {
    TDados *d = TDados::Dados();
    // When a form is being lent, GetFrm catches this exception, puts the form back in the pool and
    // throws it on.
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    FTab = std::make_unique<qz::db::Table>(d->Db(), FTabela, FIndice);
    FTab->open();
}

void TaxCodePicker::FechaTab() {
    FTab.reset();
}

void TaxCodePicker::Carrega(const std::function<bool(const QVariant &)> &aIgual, const QString &aCampo) {
    qz::widgets::GridSnapshot s = qz::widgets::GridSnapshot::of(Tab());
    s.materialize();
    // With 5 rows and the first match on row 3 this ends as 3; with no match, or a field that is
    // not found, it stays 0. An empty table gives -1 and no current row is set.
    int atual = s.rowCount() > 0 ? 0 : -1;
    if (aIgual) {
        const int c = s.fieldIndex(aCampo);
        for (int r = 0; c >= 0 && r < s.rowCount(); ++r)
            if (aIgual(s.value(r, c))) {
                atual = r;
                break;
            }
    }
    // atual counts rows of the new snapshot, so the grid must hold that snapshot before the row is
    // selected.
    grid->setSnapshot(std::move(s));
    if (atual >= 0) grid->setCurrentDataRow(atual);
}

QVariant TaxCodePicker::Atual(const QString &aCampo) const {
    if (grid->currentDataRow() < 0) return {};
    return grid->currentValue(aCampo);
}

bool TaxCodePicker::Mostra(QWidget *aDono) {
    // A pooled form has no owner; it shows over the caller's window.
    if (aDono) setParent(aDono->window(), windowFlags());
    // Undoes the showing on every way out, exceptions included. Without the release the caller's
    // window would stay the parent and destroy the pooled form along with its other children.
    // Passing the window flags keeps the form a dialog instead of an embedded widget.
    struct Solta {
        TaxCodePicker *f;
        ~Solta() {
            f->FMostrando = false;
            f->setParent(nullptr, f->windowFlags());
        }
    } solta{this};
    // Loaded while FMostrando is still false, so the column changes this causes are not written
    // straight back.
    if (TDados *d = TDados::Dados())
        d->CarregaLayoutGrid(*grid, QStringLiteral("especial"), QString(), false);
    FMostrando = true;
    (FFocoInicial ? FFocoInicial : grid->tableView())->setFocus();
    return runModal();
}

void TaxCodePicker::SalvaLayout() {
    if (TDados *d = TDados::Dados()) d->SalvaLayoutGrid(*grid, QStringLiteral("especial"), QString(), false);
}
