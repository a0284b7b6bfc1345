/*
 * Shows the store's taxes in a picker and lets the user create, edit, delete or make one the
 * default without leaving it. Pesquisar fills the grid through Lista, shows the dialog and returns
 * the id of the current row. The link handlers delegate the work to TFrmTax and then call Lista
 * again with the id that should stay current. The grid shows a snapshot built in memory, not the
 * table itself, so a change appears only after Lista.
 */
#include "purchases/qzaFrmTaxPesq.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "purchases/TaxDataAccess.h"
#include "purchases/qzaFrmTax.h"
#include "shell/Protegido.h"

using qz::widgets::GridColumn;

TFrmTaxPesq::TFrmTaxPesq(QWidget *parent)
    : TaxCodePicker(QStringLiteral("FrmTaxPesq"), QStringLiteral("tax"), QStringLiteral("I_tax_id"), parent) {
    setWindowTitle(QStringLiteral("Selecione a taxação desejada"));
    Colunas({GridColumn::make(QStringLiteral("tax_id"), QStringLiteral("id"), 50),
             GridColumn::make(QStringLiteral("NomeTela"), QStringLiteral("Nome"), 260),
             GridColumn::make(QStringLiteral("PercTela"), QStringLiteral("%"), 80)},
            {QStringLiteral("tax_id")});
    // The id column is bold in every row, and the default tax is bold across its whole row. The
    // default is read at each call, so it follows the configuration.
    grid->setCellHook([this](const qz::widgets::GridModel &m, int r, int c, qz::widgets::CellStyle &s) {
        if (m.column(c).field == QLatin1String("tax_id")) s.bold = true;
        const qz::widgets::GridSnapshot &sn = grid->model()->snapshot();
        const int i = sn.fieldIndex(QStringLiteral("tax_id"));
        if (r >= 0 && r < sn.rowCount() && i >= 0 && sn.value(r, i).toUInt() == ConfigGlobal().tax_id_def)
            s.bold = true;
    });
    // A child of the viewport, so the text lies over the empty grid area instead of taking room in
    // the layout.
    lbVazio = new QLabel(QStringLiteral("<Nenhuma tributação cadastrada>"), grid->tableView()->viewport());
    lbVazio->setObjectName(QStringLiteral("lbVazio"));
    lbVazio->move(8, 30);
    auto *links = new QHBoxLayout;
    btnNovo = qz::purchases::PickerLink(this, "btnNovo", QStringLiteral("&Novo"));
    btnEditar = qz::purchases::PickerLink(this, "btnEditar", QStringLiteral("&Editar"));
    btnExcluir = qz::purchases::PickerLink(this, "btnExcluir", QStringLiteral("&Excluir"));
    btnPadrao = qz::purchases::PickerLink(this, "btnPadrao", QStringLiteral("Definir como padrão"));
    for (QPushButton *b : {btnNovo, btnEditar, btnExcluir})
        links->addWidget(b);
    links->addStretch();
    links->addWidget(btnPadrao);
    // Index 0 puts the links above what the layout already holds.
    FLayout->insertLayout(0, links);
    connect(btnNovo, &QPushButton::clicked, this, [this] { protegido([this] { btnNovoClick(); }); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { protegido([this] { btnEditarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { protegido([this] { btnExcluirClick(); }); });
    connect(btnPadrao, &QPushButton::clicked, this, [this] { protegido([this] { btnPadraoClick(); }); });
    connect(grid, &qz::widgets::DataGrid::currentRowChanged, this, [this] { AtualizaPadrao(); });
}

// aAtual is the tax to make current; an id that is not in the table, such as a deleted one, falls
// back to the first row.
void TFrmTaxPesq::Lista(std::uint32_t aAtual) {
    qz::db::Table &t = Tab();
    t.refresh();
    const std::uint32_t padrao = ConfigGlobal().tax_id_def;
    std::vector<qz::db::ColumnDef> campos(3);
    campos[0].name = QStringLiteral("tax_id");
    campos[0].type = qz::db::FieldType::UInt32;
    campos[1].name = QStringLiteral("NomeTela");
    campos[1].type = qz::db::FieldType::WideString;
    campos[2].name = QStringLiteral("PercTela");
    campos[2].type = qz::db::FieldType::WideString;
    // The fourth field is a copy of the text column, renamed. It has no grid column and keeps the
    // plain name, which the delete and default questions use instead of the decorated one.
    campos.push_back(campos[1]);
    campos[3].name = QStringLiteral("nome");
    std::vector<qz::widgets::GridSnapshot::Row> linhas;
    int atual = -1;
    for (t.first(); !t.eof(); t.next()) {
        const std::uint32_t id = std::uint32_t(t.field(QStringLiteral("tax_id")).asInt64());
        const QString nome = t.field(QStringLiteral("nome")).asString();
        const bool grupo = t.field(QStringLiteral("grupo")).asBool();
        // A group named X that is also the default reads "X (Grupo) - Padrão".
        QString tela = nome;
        if (grupo) tela += QStringLiteral(" (Grupo)");
        if (id == padrao) tela += QStringLiteral(" - Padrão");
        QString perc;
        if (!grupo) {
            perc = PercStr(t.field(QStringLiteral("perc")).asDouble());
            // The plus sign marks a tax added to the price; one already included has none. Groups
            // show no percentage.
            if (!t.field(QStringLiteral("incluido")).asBool()) perc.prepend(u'+');
        }
        if (id == aAtual) atual = int(linhas.size());
        // The values must follow the order of campos.
        linhas.push_back({QVariant(id), tela, perc, nome});
    }
    // Taken before linhas is moved into the snapshot, after which its content can no longer be
    // relied on.
    const bool vazio = linhas.empty();
    grid->setSnapshot(qz::widgets::GridSnapshot(std::move(campos), std::move(linhas)));
    if (!vazio) grid->setCurrentDataRow(atual < 0 ? 0 : atual);
    lbVazio->setVisible(vazio);
    AtualizaPadrao();
}

// The link shows only when a row is current and it is not the default already.
void TFrmTaxPesq::AtualizaPadrao() {
    const QVariant id = Atual(QStringLiteral("tax_id"));
    btnPadrao->setVisible(id.isValid() && !id.isNull() && id.toUInt() != ConfigGlobal().tax_id_def);
}

// The incoming aCodigo is the row shown first. A confirmation with no current row returns true and
// leaves aCodigo as it was.
bool TFrmTaxPesq::Pesquisar(std::uint32_t &aCodigo, QWidget *aDono) {
    Lista(aCodigo);
    if (!Mostra(aDono)) return false;
    const QVariant id = Atual(QStringLiteral("tax_id"));
    if (id.isValid() && !id.isNull()) aCodigo = id.toUInt();
    return true;
}

void TFrmTaxPesq::btnNovoClick() {
    std::uint32_t id = 0;
    if (!TFrmTax::Editar(true, id, this)) return;
    // TFrmTax saves through its own table object, so this one is refreshed before its records are
    // counted.
    Tab().refresh();
    // The store's first tax is its default at once.
    if (Tab().recordCount() == 1) TFrmTax::DefinePadrao(id, QString(), false);
    Lista(id);
}

void TFrmTaxPesq::btnEditarClick() {
    const QVariant v = Atual(QStringLiteral("tax_id"));
    if (!v.isValid() || v.isNull()) return;
    std::uint32_t id = v.toUInt();
    if (TFrmTax::Editar(false, id, this)) Lista(id);
}

void TFrmTaxPesq::btnExcluirClick() {
    const QVariant v = Atual(QStringLiteral("tax_id"));
    if (!v.isValid() || v.isNull()) return;
    // The deleted id no longer exists, so 0 is passed and the first row becomes current. When the
    // user declines, the list is left alone.
    if (TFrmTax::Apagar(v.toUInt(), Atual(QStringLiteral("nome")).toString(), this)) Lista(0);
}

void TFrmTaxPesq::btnPadraoClick() {
    const QVariant v = Atual(QStringLiteral("tax_id"));
    if (!v.isValid() || v.isNull()) return;
    TFrmTax::DefinePadrao(v.toUInt(), Atual(QStringLiteral("nome")).toString(), true);
    // DefinePadrao does not tell whether the user agreed; after a No this only redraws the list
    // with the same row current.
    Lista(v.toUInt());
}
