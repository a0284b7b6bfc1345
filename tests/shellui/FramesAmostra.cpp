/*
 * Builds the frames that the shell tests drive, with fixed data so that the tests can name rows
 * and columns. Each constructor names its frame and puts a grid of five sales into panPri; TfbPai
 * adds a page control and a manager of its own, ready to show a TfbFilho. The static members are
 * shared by all instances and keep their values between tests, so a test that changes one affects
 * those after it.
 */
#include "FramesAmostra.h"

#include <QLayout>

#include "platform/widgets/PageControl.h"

using qz::widgets::DataGrid;
using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

int TfbAmostra::Criados = 0;
bool TfbAmostra::IncluiNomeGrid = false;
bool TfbOutro::Guarda = true;

namespace {

// The parent must already have a layout. The values of a row follow the order of the fields: the
// third is "Carla", 3, "obs 2".
DataGrid *GridVendas(QWidget &pai, const QString &nome) {
    auto *grid = new DataGrid(&pai);
    grid->setObjectName(nome);
    grid->setColumns({GridColumn::make(QStringLiteral("Cliente"), QStringLiteral("Cliente"), 120),
                      GridColumn::make(QStringLiteral("Qtd"), QStringLiteral("Qtd"), 50),
                      GridColumn::make(QStringLiteral("Obs"), QStringLiteral("Obs"), 80)});
    std::vector<qz::db::ColumnDef> campos{{QStringLiteral("Cliente"), qz::db::FieldType::WideString, 60},
                                          {QStringLiteral("Qtd"), qz::db::FieldType::Int32},
                                          {QStringLiteral("Obs"), qz::db::FieldType::WideString, 20}};
    std::vector<GridSnapshot::Row> linhas;
    const char *clientes[] = {"Bruno", "Álvaro", "Carla", "Davi", "Elisa"};
    for (int i = 0; i < 5; ++i)
        linhas.push_back({QString::fromUtf8(clientes[i]), qlonglong(i + 1), QStringLiteral("obs %1").arg(i)});
    grid->setSnapshot(GridSnapshot(std::move(campos), std::move(linhas)));
    pai.layout()->addWidget(grid);
    return grid;
}

} // namespace

TfbAmostra::TfbAmostra(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbAmostra"));
    gridAmostra = GridVendas(*panPri, QStringLiteral("gridAmostra"));
    ++Criados;
}

bool TfbAmostra::GetOperacoes(int AIDOper, QString &ADescricao) {
    if (AIDOper == 3) {
        ADescricao = QStringLiteral("Editar");
        return true;
    }
    // Operation 3 is added here; any other number gets the base's answer.
    return TFrmBase::GetOperacoes(AIDOper, ADescricao);
}

void TfbAmostra::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    ++Direitos;
    // The thread is recorded so that a test can tell where the refresh ran.
    ThreadsDireitos.push_back(std::this_thread::get_id());
}

TfbFilho::TfbFilho(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbFilho"));
    gridFilho = GridVendas(*panPri, QStringLiteral("gridFilho"));
}

TfbPai::TfbPai(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbPai"));
    gridPai = GridVendas(*panPri, QStringLiteral("gridPai"));
    Paginas = new qz::widgets::PageControl(panPri);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    panPri->layout()->addWidget(Paginas);
    FM = new TFormManager(this);
    FM->SetPageControl(Paginas);
    FM->RegistraForm<TfbFilho>();
}
