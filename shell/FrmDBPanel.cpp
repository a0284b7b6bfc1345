/*
 * Runs the SQL text of one tab and shows either a result grid or a count of processed records.
 * Exec first discards everything tied to the previous result, then takes the row path or the
 * command path according to how the text begins. On the row path the open query feeds the grid
 * and, where EditableResult accepts it, also the two functions through which the grid edits cells.
 * Export works on the grid as it stands and keeps its last name and filter in dlgExp.
 */
#include "shell/FrmDBPanel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/widgets/DataGrid.h"
#include "shell/ExportaGrid.h"
#include "shell/MostraExcecao.h"

using qz::widgets::DataGrid;
using qz::widgets::GridColumn;

namespace {

// Indexed by the filter number minus 1, so the order must match dlgExp.Filter: filter 2 gives
// "htm".
const char *const Extensoes[] = {"xls", "htm", "txt"};

// Where the file part of a name starts.
qsizetype inicioDoNome(const QString &aNome) {
    // With no separator both searches give -1 and the name starts at 0; in "dir.x/rel" the slash
    // is at 5, so it starts at 6 and the dot of the folder is not taken for an extension.
    return std::max(aNome.lastIndexOf(u'/'), aNome.lastIndexOf(u'\\')) + 1;
}

} // namespace

TFrmDBPanel::TFrmDBPanel(qz::db::Database &aDB, QWidget *AOwner) : QWidget(AOwner), FQuery(aDB) {
    setObjectName(QStringLiteral("FrmDBPanel"));
    auto *l = new QVBoxLayout(this);
    mmSQL = new QPlainTextEdit(this);
    mmSQL->setObjectName(QStringLiteral("mmSQL"));
    mmSQL->setMaximumHeight(160);
    l->addWidget(mmSQL);
    auto *linha = new QHBoxLayout;
    lbInfo = new QLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    linha->addWidget(lbInfo, 1);
    btnExportar = new QPushButton(QStringLiteral("Exportar"), this);
    btnExportar->setObjectName(QStringLiteral("btnExportar"));
    btnExportar->hide();
    linha->addWidget(btnExportar);
    linha->addSpacing(118 - btnExportar->sizeHint().width());
    l->addLayout(linha);
    Grid = new DataGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setGroupBoxVisible(false);
    Grid->setFooterVisible(false);
    Grid->hide();
    l->addWidget(Grid, 1);
    connect(btnExportar, &QPushButton::clicked, this, [this] {
        try {
            btnExportarClick();
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("btnExportar"), e);
        }
    });
    dlgExp.FileName = QStringLiteral("Exportar");
    dlgExp.Filter = QStringLiteral("Excel|*.xls|Html|*.htm|Texto|*.txt");
}

TFrmDBPanel::~TFrmDBPanel() = default;

void TFrmDBPanel::Exec() {
    const QString sql = mmSQL->toPlainText().trimmed();
    FQuery.close();
    // The grid's cell functions dereference FEditavel, so they are replaced by empty ones before
    // anything new is loaded.
    FEditavel.reset();
    Grid->setCellWriter({}, {});
    Grid->setColumns({});
    FQuery.setSql(sql);
    FQuery.setTimeout(TempoLimite);
    // After trimming, the text must begin with "select" and a blank, in any letter case, to be
    // opened as rows; other text goes to exec().
    if (sql.toLower().startsWith(QLatin1String("select "))) {
        FQuery.open();
        std::vector<GridColumn> colunas;
        for (int i = 0; i < FQuery.fieldCount(); ++i)
            colunas.push_back(GridColumn::make(FQuery.fieldDef(i).name, FQuery.fieldDef(i).name));
        Grid->setColumns(std::move(colunas));
        Grid->load(FQuery);
        FEditavel = qz::db::EditableResult::of(FQuery.database(), FQuery);
        if (FEditavel) {
            Grid->setCellWriter(
                [this](int aColuna) {
                    // The grid's column position becomes a query field number through the field
                    // name, so the two orders need not agree.
                    const int campo = FQuery.fieldIndex(Grid->columns()[size_t(aColuna)].field);
                    return FEditavel->editable(campo);
                },
                [this](int aLinha, int aColuna, const QString &aTexto) -> std::optional<QVariant> {
                    try {
                        const int campo = FQuery.fieldIndex(Grid->columns()[size_t(aColuna)].field);
                        return FEditavel->write(Grid->model()->snapshot().row(aLinha), campo, aTexto);
                    } catch (const std::exception &e) {
                        // A refused write is reported here and yields no value, so the exception
                        // does not travel through the grid's editing code.
                        MostraExcecao(this, QStringLiteral("Grid"), e);
                        return std::nullopt;
                    }
                });
        }
        Grid->show();
        btnExportar->show();
        lbInfo->setText(QString::number(FQuery.recordCount()) + QStringLiteral(" registros."));
    } else {
        Grid->hide();
        btnExportar->hide();
        const std::int64_t n = FQuery.exec();
        lbInfo->setText(QString::number(n) + QStringLiteral(" registros processados."));
    }
}

// The old extension is cut before the dialog opens so that the chosen filter can supply a new one:
// "rel.xls" is offered as "rel" and, with filter 2, comes back as "rel.htm". A name the user types
// with a dot in its file part is kept as typed.
void TFrmDBPanel::btnExportarClick() {
    if (const qsizetype ponto = dlgExp.FileName.indexOf(u'.', inicioDoNome(dlgExp.FileName)); ponto >= 0)
        dlgExp.FileName.truncate(ponto);
    if (dlgExp.FilterIndex < 1 || dlgExp.FilterIndex > 3) dlgExp.FilterIndex = 1;
    if (!dlgExp.Execute(window()) || dlgExp.FileName.isEmpty()) return;
    // Checked again because the dialog may have changed the index, which next selects an element
    // of Extensoes.
    const int filtro = dlgExp.FilterIndex >= 1 && dlgExp.FilterIndex <= 3 ? dlgExp.FilterIndex : 1;
    if (!dlgExp.FileName.mid(inicioDoNome(dlgExp.FileName)).contains(u'.'))
        dlgExp.FileName += u'.' + QString::fromLatin1(Extensoes[filtro - 1]);
    ExportaGrid(*Grid, filtro, dlgExp.FileName);
}
