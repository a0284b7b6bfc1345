/*
 * Shows the customers of the store in a searchable, filterable grid and runs the commands on the
 * selected one. Typing goes through BuscaTexto, which picks the search mode, and the display menu
 * through SetTipoFiltro; both end in FiltraDados, which reads the matching rows into a snapshot,
 * restores the selection and calls RefreshBotoes. Commands identify the customer by the hidden ID
 * column and reopen the row from the table when they need it. Since the grid holds a copy,
 * commands that may change a customer call FiltraDados afterwards.
 */
#include "customers/qzafbClientes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include "customers/CorrecoesCliente.h"
#include "customers/EtiquetasCliente.h"
#include "customers/qzaFrmCadCli.h"
#include "customers/qzaFrmDataAtivo.h"
#include "customers/qzaFrmEmails.h"
#include "customers/qzaFrmExtratoCli.h"
#include "customers/qzaFrmImpEtqCli.h"
#include "customers/qzaFrmLimiteDeb.h"
#include "customers/qzaFrmVisualizaEtqCli.h"
#include "engine/qzDMServ.h"
#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzDebito.h"
#include "objects/qzEndereco.h"
#include "objects/qzLocalIni.h"
#include "objects/qzUsuario.h"
#include "payments/qzaFrmImpDemDeb.h"
#include "platform/core/Variant.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/GridSnapshot.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/qzaFrmConfigFid.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/Protegido.h"

using qz::Variant;
using qz::db::Table;
using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

namespace {

// Keys in the local settings file for the four switch buttons, which the constructor reads and
// each click writes. Renaming one makes the stations fall back to the default.
const QString FbCliChaveObs = QStringLiteral("fbClientes.cmObs.Down");
const QString FbCliSuperBusca = QStringLiteral("fbClientes_superbusca");
const QString FbCliAgrupamento = QStringLiteral("fbClientes_agrupamento");
const QString FbCliInativos = QStringLiteral("fbClientes_cmMostrarInativos");
const QString FbCliSemPermissao = QStringLiteral("Usuário sem permissão para realizar esta ação.");
// The display value of a debt below this stays empty; above FbCliDebitoAlto it is drawn in red.
const qz::Currency FbCliDebitoVisivel = qz::Currency::fromInt(10);
// Compared with the exact debt, not with the shown text. A debt of 5 is left blank, 50 is shown in
// the normal colour and 120 in red; exactly 90 is not yet red.
const qz::Currency FbCliDebitoAlto = qz::Currency::fromInt(90);
// Balances up to this amount count as zero when a customer is deleted: 0.005 does not stop the
// deletion, 0.01 does.
const qz::Currency FbCliTolerancia = qz::Currency::fromString(QStringLiteral("0.009"));
// The store server posts what a points correction sets off a moment later.
constexpr int FbCliReleituraPontosMs = 5000;

struct FbCliColuna {
    const char *campo, *titulo;
    int largura;
};
// Each campo is both the grid column name and the field read from the Cliente table, apart from
// Status and DebitoValor, which FiltraDados computes. A name that is neither would fail there when
// the column type is looked up. The titles hold accented letters and are decoded as UTF-8.
const FbCliColuna FbCliColunas[] = {
    {"Codigo", "Código", 70},
    {"Nome", "Nome", 220},
    {"Debito", "Débito", 80},
    {"ValorCred", "Crédito", 80},
    {"DataNasc", "Data Nasc.", 80},
    {"Rg", "RG/I.E.", 100},
    {"Cpf", "CPF / CNPJ", 120},
    {"Endereco", "Endereço", 180},
    {"End_Numero", "Número", 60},
    {"Endereco2", "Complemento", 100},
    {"Bairro", "Bairro", 100},
    {"Cidade", "Cidade", 110},
    {"UF", "Estado", 50},
    {"CEP", "CEP", 80},
    {"Sexo", "Sexo", 40},
    {"Telefone", "Telefone", 100},
    {"Celular", "Celular", 100},
    {"Obs", "Obs", 150},
    {"Email", "Email", 150},
    {"IncluidoEm", "Incluído Em", 120},
    {"LimiteDebito", "Limite Débito", 80},
    {"InfoExtra", "Informações Extras", 120},
    {"IncluidoPor", "Incluído Por", 90},
    {"AlteradoEm", "Alterado Em", 120},
    {"AlteradoPor", "Alterado Por", 90},
    {"Pai", "Pai", 120},
    {"FidPontos", "P.Disponíveis", 70},
    {"FidTotal", "P. Acumulados", 70},
    {"FidResg", "P. Resgatados", 70},
    {"Mae", "Mãe", 120},
    {"Status", "Status", 60},
    {"ProdRural", "Produtor Rural", 60},
    {"PJuridica", "PJ", 40},
    {"UltVisita", "Ult.Visita", 80},
    {"TemDebito", "Tem Débito", 40},
    {"Inativo", "Inativo", 40},
    {"ID", "ID", 50},
    {"DebitoValor", "DebitoValor", 50},
};
// Hidden but still loaded. ID identifies the row for the commands, Inativo drives the status
// colour and the button caption, and DebitoValor carries the exact debt. Removing these from the
// column table would break the code that looks them up by name.
const char *const FbCliOcultas[] = {"UltVisita", "TemDebito", "Inativo", "ID", "DebitoValor"};

// The position in this list is the filter number used by SetTipoFiltro, NomeFiltro and the switch
// in FiltraDados. New entries belong at the end; one put in the middle would shift the meaning of
// those that follow.
const char *const FbCliFiltros[] = {
    "Todos clientes",
    "Clientes com débito",
    "Clientes com crédito",
    "De hoje",
    "De amanhã",
    "Dessa semana",
    "Da semana que vem",
    "Desse mês",
    "Do mês que vem",
    "Mostrar apenas clientes que vieram na loja recentemente",
    "Mostrar apenas clientes que NÃO vieram na loja recentemente",
};

// Birthdays are compared without the year, as fixed-width text that sorts like the calendar: 7
// March becomes "0307".
QString FbCliMmdd(const QDate &d) {
    return d.toString(QStringLiteral("MMdd"));
}

// Sunday of the week of aDia (weeks run from Sunday to Saturday).
QDate FbCliDomingo(const QDate &aDia) {
    // Qt numbers the days from 1 for Monday to 7 for Sunday, so the remainder by 7 is the distance
    // from the last Sunday: a Wednesday goes back 3 days and a Sunday stays where it is.
    return aDia.addDays(-(aDia.dayOfWeek() % 7));
}

// Null while no store is open, which the callers have to test.
TDados *FbCliDados() {
    return TDados::Dados();
}

} // namespace

// Builds the grid, the menus and the buttons, restores the saved switches and makes the
// connections. No customers are read here: the first load comes with a later call such as
// AtualizaDireitos, which ends in FiltraDados.
TfbClientes::TfbClientes(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbClientes"));
    auto *linhaBusca = new QHBoxLayout;
    edBusca = new QLineEdit(panPri);
    edBusca->setObjectName(QStringLiteral("edBusca"));
    edBusca->setPlaceholderText(
        QStringLiteral("Digite o nome, código, rg ou cpf, telefone ou celular do cliente"));
    // Lets eventFilter see the keys typed in the box, so the arrows can move the grid row while
    // the focus stays in the search.
    edBusca->installEventFilter(this);
    linhaBusca->addWidget(edBusca);
    rbNome = new QRadioButton(QStringLiteral("Nome"), panPri);
    rbNome->setObjectName(QStringLiteral("rbNome"));
    rbCodigo = new QRadioButton(QStringLiteral("Código"), panPri);
    rbCodigo->setObjectName(QStringLiteral("rbCodigo"));
    auto *campos = new QButtonGroup(this);
    campos->addButton(rbNome);
    campos->addButton(rbCodigo);
    linhaBusca->addWidget(rbNome);
    linhaBusca->addWidget(rbCodigo);
    panPri->layout()->addItem(linhaBusca);
    gridCli = new qz::widgets::DataGrid(panPri);
    gridCli->setObjectName(QStringLiteral("gridCli"));
    std::vector<GridColumn> cols;
    for (const FbCliColuna &c : FbCliColunas)
        cols.push_back(
            GridColumn::make(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura));
    gridCli->setColumns(std::move(cols));
    for (const char *c : FbCliOcultas)
        gridCli->setColumnVisible(QString::fromLatin1(c), false);
    gridCli->setColumnFormat(QStringLiteral("Debito"), QStringLiteral(",0.00"));
    gridCli->setColumnFormat(QStringLiteral("ValorCred"), QStringLiteral(",0.00"));
    gridCli->setPreview(QStringLiteral("Obs"));
    gridCli->setPadding(10);
    // The indexes are looked up once and copied into the hook, so the columns must be set before
    // this point. The hook uses the same indexes on the snapshot, which works because FiltraDados
    // builds its columns in grid order.
    const int colDebito = gridCli->columnIndex(QStringLiteral("Debito"));
    const int colValor = gridCli->columnIndex(QStringLiteral("DebitoValor"));
    const int colStatus = gridCli->columnIndex(QStringLiteral("Status"));
    const int colInativo = gridCli->columnIndex(QStringLiteral("Inativo"));
    gridCli->setCellHook([=](const qz::widgets::GridModel &m, int r, int col, qz::widgets::CellStyle &s) {
        if (col == colDebito) {
            // Reads the hidden raw amount because the visible Debito cell is blank for small
            // debts.
            const QVariant v = m.snapshot().value(r, colValor);
            if (!v.isNull() && qz::Currency::fromRaw(v.toLongLong()) > FbCliDebitoAlto)
                s.foreground = Qt::red;
        } else if (col == colStatus && m.snapshot().value(r, colInativo).toBool()) {
            s.foreground = Qt::white;
            s.background = Qt::gray;
        }
    });
    panPri->layout()->addWidget(gridCli);
    lbTotais = new QLabel(panPri);
    lbTotais->setObjectName(QStringLiteral("lbTotais"));
    panPri->layout()->addWidget(lbTotais);

    pmExibir = new QMenu(this);
    // The loop index is captured by value and becomes the filter number of the entry, which ties
    // the menu to the order of FbCliFiltros.
    for (int i = 0; i < int(std::size(FbCliFiltros)); ++i) {
        QAction *a = pmExibir->addAction(QString::fromUtf8(FbCliFiltros[i]));
        a->setObjectName(QStringLiteral("cmFiltro%1").arg(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { protegido([this, i] { SetTipoFiltro(i); }); });
        cmFiltros.push_back(a);
    }
    cmExibir = BarMgrBar1->addDropDownButton(QStringLiteral("cmExibir"), QString(), pmExibir);
    cmInativar = BarMgrBar1->addLargeButton(QStringLiteral("cmInativar"), QStringLiteral("Inativar Cliente"));
    cmExtrato = BarMgrBar1->addLargeButton(QStringLiteral("cmExtrato"),
                                           QStringLiteral("Extrato da conta do cliente"));
    cmCorrigirCredito = BarMgrBar1->addLargeButton(QStringLiteral("cmCorrigirCredito"),
                                                   QStringLiteral("Corrigir crédito do cliente"));
    pmDebito = new QMenu(this);
    // Entries created without a caption get one in RefreshBotoes, which puts the name of the
    // selected customer in it.
    cmPagarDebito = pmDebito->addAction(QString());
    cmPagarDebito->setObjectName(QStringLiteral("cmPagarDebito"));
    cmDemonstrativo = pmDebito->addAction(QString());
    cmDemonstrativo->setObjectName(QStringLiteral("cmDemonstrativo"));
    cmExtratoDeb = pmDebito->addAction(QStringLiteral("Extrato da conta do cliente"));
    cmExtratoDeb->setObjectName(QStringLiteral("cmExtratoDeb"));
    cmDebito = BarMgrBar1->addDropDownButton(QStringLiteral("cmDebito"), QStringLiteral("Débito"), pmDebito);
    pmConta = new QMenu(this);
    cmContaDe = pmConta->addAction(QString());
    cmContaDe->setObjectName(QStringLiteral("cmContaDe"));
    cmExtratoConta = pmConta->addAction(QStringLiteral("Extrato da conta do cliente"));
    cmExtratoConta->setObjectName(QStringLiteral("cmExtratoConta"));
    cmContaCliente = BarMgrBar1->addDropDownButton(QStringLiteral("cmContaCliente"),
                                                   QStringLiteral("Conta Cliente"), pmConta);
    pmFidelidade = new QMenu(this);
    cmCorrigirPontos = pmFidelidade->addAction(QStringLiteral("Corrigir quantidade de pontos fidelidade"));
    cmCorrigirPontos->setObjectName(QStringLiteral("cmCorrigirPontos"));
    cmZerarPontos = pmFidelidade->addAction(QStringLiteral("Zerar pontos de todos os clientes"));
    cmZerarPontos->setObjectName(QStringLiteral("cmZerarPontos"));
    cmResgatar = pmFidelidade->addAction(QStringLiteral("Resgatar produto prêmio"));
    cmResgatar->setObjectName(QStringLiteral("cmResgatar"));
    pmFidelidade->addSeparator();
    cmConfigFid = pmFidelidade->addAction(QStringLiteral("Configurar sistema de fidelização de clientes"));
    cmConfigFid->setObjectName(QStringLiteral("cmConfigFid"));
    cmFidelidade = BarMgrBar1->addDropDownButton(QStringLiteral("cmFidelidade"), QStringLiteral("Fidelidade"),
                                                 pmFidelidade);
    // Captions and enabled states are renewed just before these menus open, so they match the
    // current row and the rights of the moment.
    for (QMenu *m : {pmDebito, pmConta})
        connect(m, &QMenu::aboutToShow, this, [this] { RefreshBotoes(); });
    cmOpcoesLimite = BarMgrBar1->addLargeButton(QStringLiteral("cmOpcoesLimite"), QStringLiteral("Opções"));
    cmBuscaAvancada =
        BarMgrBar1->addLargeButton(QStringLiteral("cmBuscaAvancada"), QStringLiteral("Busca Avançada"));
    cmMostrarInativos = BarMgrBar1->addLargeButton(QStringLiteral("cmMostrarInativos"),
                                                   QStringLiteral("Mostrar clientes inativos"));
    cmObs = BarMgrBar1->addLargeButton(QStringLiteral("cmObs"),
                                       QStringLiteral("Mostrar campo de Observações na lista de clientes"));
    cmAgrupar =
        BarMgrBar1->addLargeButton(QStringLiteral("cmAgrupar"), QStringLiteral("Agrupar por Colunas"));
    pmFerramentas = new QMenu(this);
    cmEtiqueta = pmFerramentas->addAction(
        QStringLiteral("Imprimir etiqueta com código de barras (para uso em carteirinhas)"));
    cmEtiqueta->setObjectName(QStringLiteral("cmEtiqueta"));
    cmEmails = pmFerramentas->addAction(QStringLiteral("Salvar e-mails dos clientes em arquivo texto"));
    cmEmails->setObjectName(QStringLiteral("cmEmails"));
    cmFerramentas = BarMgrBar1->addDropDownButton(QStringLiteral("cmFerramentas"),
                                                  QStringLiteral("Ferramentas"), pmFerramentas);
    qz::widgets::CommandBar::showItem(cmFerramentas, false);
    for (QToolButton *b : {cmBuscaAvancada, cmMostrarInativos, cmObs, cmAgrupar})
        b->setCheckable(true);
    // Three switches default to on and are off just when "0" is stored; the one for inactive
    // customers defaults to off and needs a stored "1". The grid is then set from the buttons so
    // that both start out alike.
    cmBuscaAvancada->setChecked(IniLocal().value(FbCliSuperBusca, QStringLiteral("1")) != QLatin1String("0"));
    cmAgrupar->setChecked(IniLocal().value(FbCliAgrupamento, QStringLiteral("1")) != QLatin1String("0"));
    cmMostrarInativos->setChecked(IniLocal().value(FbCliInativos, QStringLiteral("0")) == QLatin1String("1"));
    cmObs->setChecked(IniLocal().value(FbCliChaveObs, QStringLiteral("1")) != QLatin1String("0"));
    gridCli->setPreviewVisible(cmObs->isChecked());
    gridCli->setGroupBoxVisible(cmAgrupar->isChecked());
    cmNovo->setText(QStringLiteral("&Novo"));
    cmEditar->setText(QStringLiteral("&Editar"));
    cmApagar->setText(QStringLiteral("&Apagar"));

    // Connects a button to a member function through protegido, since several of these actions
    // throw when the user lacks a right. ligaItem does the same for menu entries.
    const auto liga = [this](QToolButton *b, void (TfbClientes::*acao)()) {
        connect(b, &QToolButton::clicked, this,
                [this, acao] { protegido([this, acao] { (this->*acao)(); }); });
    };
    liga(cmNovo, &TfbClientes::cmNovoClick);
    liga(cmEditar, &TfbClientes::cmEditarClick);
    liga(cmApagar, &TfbClientes::cmApagarClick);
    liga(cmInativar, &TfbClientes::cmInativarClick);
    liga(cmExtrato, &TfbClientes::cmExtratoClick);
    liga(cmCorrigirCredito, &TfbClientes::cmCorrigirCreditoClick);
    connect(cmOpcoesLimite, &QToolButton::clicked, this,
            [this] { protegido([this] { TFrmLimiteDeb::Mostrar(this); }); });
    connect(cmEtiqueta, &QAction::triggered, this, [this] { protegido([this] { cmEtiquetaClick(); }); });
    connect(cmEmails, &QAction::triggered, this, [this] { protegido([this] { cmEmailsClick(); }); });
    const auto ligaItem = [this](QAction *a, void (TfbClientes::*acao)()) {
        connect(a, &QAction::triggered, this, [this, acao] { protegido([this, acao] { (this->*acao)(); }); });
    };
    ligaItem(cmPagarDebito, &TfbClientes::cmPagarDebitoClick);
    ligaItem(cmDemonstrativo, &TfbClientes::cmDemonstrativoClick);
    ligaItem(cmExtratoDeb, &TfbClientes::cmExtratoClick);
    ligaItem(cmContaDe, &TfbClientes::cmContaClienteClick);
    ligaItem(cmExtratoConta, &TfbClientes::cmExtratoClick);
    ligaItem(cmCorrigirPontos, &TfbClientes::cmCorrigirPontosClick);
    ligaItem(cmZerarPontos, &TfbClientes::cmZerarPontosClick);
    ligaItem(cmResgatar, &TfbClientes::cmResgatarClick);
    ligaItem(cmConfigFid, &TfbClientes::cmConfigFidClick);
    // Stores the new state of a switch at once and, if filtra is set, reads the list again. It
    // listens to clicked, which setChecked does not emit, so restoring the state in code writes
    // nothing to the file.
    const auto guarda = [this](QToolButton *b, const QString &chave, bool filtra) {
        connect(b, &QToolButton::clicked, this, [this, b, chave, filtra] {
            IniLocal().setValue(chave, b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            SalvaIniLocal();
            if (filtra) protegido([this] { FiltraDados(); });
        });
    };
    guarda(cmBuscaAvancada, FbCliSuperBusca, false);
    // A second connection on the same button. Qt calls slots in the order they were connected, so
    // the state is already saved when the search runs again with the new setting.
    connect(cmBuscaAvancada, &QToolButton::clicked, this, [this] {
        edBusca->setFocus();
        protegido([this] { BuscaTexto(); });
    });
    // The radio buttons also use clicked: MostraCampo checks them from code, and reacting to that
    // would start another load from inside the search.
    connect(rbNome, &QRadioButton::clicked, this,
            [this] { protegido([this] { EscolheCampo(TBuscaCliente::mNome); }); });
    connect(rbCodigo, &QRadioButton::clicked, this,
            [this] { protegido([this] { EscolheCampo(TBuscaCliente::mCodigo); }); });
    guarda(cmMostrarInativos, FbCliInativos, true);
    guarda(cmObs, FbCliChaveObs, false);
    guarda(cmAgrupar, FbCliAgrupamento, false);
    connect(cmObs, &QToolButton::clicked, this, [this] { gridCli->setPreviewVisible(cmObs->isChecked()); });
    connect(cmAgrupar, &QToolButton::clicked, this,
            [this] { gridCli->setGroupBoxVisible(cmAgrupar->isChecked()); });
    connect(gridCli, &qz::widgets::DataGrid::rowActivated, this,
            [this] { protegido([this] { cmEditarClick(); }); });
    connect(gridCli, &qz::widgets::DataGrid::currentRowChanged, this, [this] { RefreshBotoes(); });
    // Each change of the text, including one made by clear(), runs the search and reloads the
    // list.
    connect(edBusca, &QLineEdit::textChanged, this, [this] { protegido([this] { BuscaTexto(); }); });
    connect(edBusca, &QLineEdit::returnPressed, this, [this] { protegido([this] { cmEditarClick(); }); });
    // The configured field sets the search mode for the first load. Typing replaces it, because
    // BuscaTexto then decides the mode from the text.
    FTipoBusca = ConfigGlobal().CampoLocalizaCli != 0 ? TBuscaCliente::mCodigo : TBuscaCliente::mNome;
    MostraCampo();
    cmExibir->setText(QStringLiteral("E&xibir: ") + NomeFiltro(0));
    cmFiltros[0]->setChecked(true);
}

TfbClientes::~TfbClientes() = default;

// Caption for the display button. The birthday filters, 3 to 8, share the default branch.
QString TfbClientes::NomeFiltro(int aFiltro) {
    switch (aFiltro) {
    case 0:
        return QStringLiteral("Todos Clientes");
    case 1:
        return QStringLiteral("Clientes com Débito");
    case 2:
        return QStringLiteral("Clientes com Crédito");
    case 9:
        return QStringLiteral("Clientes Ativos");
    case 10:
        return QStringLiteral("Clientes Inativos");
    default:
        return QStringLiteral("Aniversariantes");
    }
}

// With no store open the answer is no, so the buttons that depend on a right stay disabled.
bool TfbClientes::Direito(int aDireito) const {
    TDados *d = FbCliDados();
    return d && d->TemDireitoAtual(aDireito);
}

// Applies an entry of the display menu. Numbers outside the list are ignored. Filters 9 and 10 ask
// for a date each time, even when already active, so the user can change the period by choosing
// them again. The new filter is stored after the dialog is accepted; on cancel the old one stays
// in force.
void TfbClientes::SetTipoFiltro(int aFiltro) {
    if (aFiltro < 0 || aFiltro >= int(std::size(FbCliFiltros))) return;
    if (aFiltro == 9 || aFiltro == 10) {
        qz::DateTime desde = qz::DateTime::today();
        const bool ativos = aFiltro == 9;
        if (!TFrmDataAtivo::ObtemData(
                desde, ativos ? QStringLiteral("Clientes ATIVOS") : QStringLiteral("Clientes INATIVOS"),
                ativos ? QStringLiteral("Que vieram na loja nos ultimos:")
                       : QStringLiteral("Que não vieram na loja nos ultimos:"),
                ativos ? 2 : 1)) {
            // Qt has already toggled the clicked entry by now. After a cancel the marks are
            // rebuilt from the filter still in force.
            for (size_t i = 0; i < cmFiltros.size(); ++i)
                cmFiltros[i]->setChecked(int(i) == FTipoFiltro);
            return;
        }
        FDataFiltro = desde;
    } else if (aFiltro == FTipoFiltro) {
        // Clicking the active entry unchecks it, so the mark is put back and the list is not read
        // again.
        cmFiltros[size_t(aFiltro)]->setChecked(true);
        return;
    }
    FTipoFiltro = aFiltro;
    // The menu has no exclusive group, so the single mark is kept by hand.
    for (size_t i = 0; i < cmFiltros.size(); ++i)
        cmFiltros[i]->setChecked(int(i) == aFiltro);
    FiltraDados();
}

// Reads the customers for the current filter and search and replaces the grid contents. The filter
// number selects an index and a range on the table, a text filter removes what the range cannot,
// and the remaining rows are copied into a snapshot. It does nothing while no store is open.
void TfbClientes::FiltraDados() {
    TDados *d = FbCliDados();
    if (!d) return;
    FFiltrou = true;
    // Remembered before the snapshot is replaced, so that the same customer can be selected again
    // in the new rows.
    const std::int32_t atual = IDAtual();
    if (!FBusca) FBusca = std::make_unique<TBuscaCliente>(d->Db());
    Table tab(d->Db(), QStringLiteral("Cliente"), QStringLiteral("IFornecedorNome"));
    tab.open();
    cmExibir->setText(QStringLiteral("E&xibir: ") + NomeFiltro(FTipoFiltro));
    // The typed search applies to the unfiltered list alone, so the box is disabled under the
    // other filters.
    edBusca->setEnabled(FTipoFiltro == 0);
    // These totals are asked of the store and not summed from the rows, so they do not follow the
    // filter or the search.
    STotDeb = MoedaStr(d->TotalDebitos());
    STotValor = MoedaStr(d->TotalCredValor());
    lbTotais->setText(QStringLiteral("Débitos: %1    Créditos: %2").arg(STotDeb, STotValor));

    // Suppliers never show; inactive customers only when asked. The filters are fixed texts: the typed
    // search reaches the cursor as key values only.
    QString filtro = TBuscaCliente::Filtro(TBuscaCliente::mTelefone);
    // Rows where the flag was not filled in count as active, hence the test for null.
    if (!cmMostrarInativos->isChecked())
        filtro += QStringLiteral(" and ((Inativo = False) or (Inativo is Null))");
    const QDate hoje = QDate::currentDate();
    // Selects birthdays between two days, both included: the range for today alone has the same
    // key at both ends. The first key part, false, leaves out the suppliers.
    const auto aniversario = [&](const QDate &de, const QDate &ate) {
        tab.setIndex(QStringLiteral("IFornecedorAniversario"));
        tab.setRange({Variant(false), Variant(FbCliMmdd(de))}, {Variant(false), Variant(FbCliMmdd(ate))});
    };
    // The keys are text and not dates, so "31" can close any month: February runs from "0201" to
    // "0231" and still takes in the 29th.
    const auto mes = [&](int m) {
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        tab.setIndex(QStringLiteral("IFornecedorAniversario"));
        tab.setRange({Variant(false), Variant(mm + QStringLiteral("01"))},
                     {Variant(false), Variant(mm + QStringLiteral("31"))});
    };
    bool porBusca = false;
    switch (FTipoFiltro) {
    case 0: {
        // The typed text matters under filter 0 alone. An empty box lists by code if that field
        // was chosen and otherwise goes through the name search.
        const QString s = edBusca->text().trimmed();
        if (s.isEmpty() && FTipoBusca == TBuscaCliente::mCodigo) {
            // An empty box lists every customer by code when that field was chosen.
            tab.setIndex(QStringLiteral("IFornecedorCodigoKey"));
            tab.setRange({Variant(false)}, {Variant(false)});
            break;
        }
        FBusca->Aplica(tab, s.isEmpty() ? TBuscaCliente::mNome : FTipoBusca, s);
        // Rows positioned by Aplica must be read with Percorre, while the ranges set directly on
        // the table are read with a plain loop. This flag chooses between the two further down.
        porBusca = true;
        break;
    }
    case 1:
        tab.setIndex(QStringLiteral("IDebito"));
        tab.setRange({Variant(true)}, {Variant(true)});
        break;
    // No index is set here: the name index given when the table was opened stays in use, and the
    // filter keeps the positive balances.
    case 2:
        // Credit is read from the balance itself, which every writer keeps.
        tab.setRange({Variant(false)}, {Variant(false)});
        filtro += QStringLiteral(" and (ValorCred > 0)");
        break;
    case 3:
        aniversario(hoje, hoje);
        break;
    case 4:
        aniversario(hoje.addDays(1), hoje.addDays(1));
        break;
    case 5:
        // Sunday to Saturday of the current week. The next case uses days 7 to 13 counted from the
        // same Sunday.
        aniversario(FbCliDomingo(hoje), FbCliDomingo(hoje).addDays(6));
        break;
    case 6:
        aniversario(FbCliDomingo(hoje).addDays(7), FbCliDomingo(hoje).addDays(13));
        break;
    case 7:
        mes(hoje.month());
        break;
    case 8:
        // The remainder makes December wrap around: 12 % 12 + 1 is 1, while November gives 12.
        mes(hoje.month() % 12 + 1);
        break;
    // Visits from the chosen date on. The upper end lies 31 days ahead, so a visit recorded with
    // today's date and a time of day falls inside the range.
    case 9:
        tab.setIndex(QStringLiteral("IFornecedorUltVisita"));
        tab.setRange({Variant(false), Variant(FDataFiltro)},
                     {Variant(false), Variant(qz::DateTime::fromDate(hoje.addDays(31)))});
        break;
    // The lower end gives no date, so there is no oldest limit. With 10 May chosen, the last
    // instant included is 9 May at 23:59:59.999.
    case 10:
        tab.setIndex(QStringLiteral("IFornecedorUltVisita"));
        // Up to the last instant of the day before: a visit on that day is not recent.
        tab.setRange(
            {Variant(false)},
            {Variant(false), Variant(qz::DateTime::fromParts(FDataFiltro.toQDateTime().date().addDays(-1),
                                                             QTime(23, 59, 59, 999)))});
        break;
    }
    // Set after the switch because the credit case adds its own condition to the text.
    tab.setFilter(filtro);
    tab.setFiltered(true);

    using qz::db::FieldType;
    // One snapshot column per grid column, in the same order; the cell hook depends on the
    // positions being equal. Types come from the table except for the two computed columns, and
    // DebitoValor is a 64-bit integer because it holds the raw amount.
    std::vector<qz::db::ColumnDef> campos;
    for (const GridColumn &c : gridCli->columns()) {
        FieldType tipo = FieldType::WideString;
        if (c.field == QLatin1String("Status"))
            tipo = FieldType::WideString;
        else if (c.field == QLatin1String("DebitoValor"))
            tipo = FieldType::Int64;
        else
            tipo = tab.field(c.field).type();
        campos.push_back({c.field, tipo});
    }
    std::vector<GridSnapshot::Row> linhas;
    // Copies the current table row into the snapshot. Inactive customers get a prefix before the
    // name, which NomeAtual takes off again. A debt under the visible limit leaves Debito blank,
    // while DebitoValor keeps the exact amount for the colour and the payment commands.
    const auto linha = [&] {
        GridSnapshot::Row r;
        const bool inativo = tab.field(QStringLiteral("Inativo")).asBool();
        const qz::Currency deb = tab.field(QStringLiteral("Debito")).asCurrency();
        for (const auto &c : campos) {
            if (c.name == QLatin1String("Status"))
                r.push_back(inativo ? QStringLiteral("Inativo") : QStringLiteral("Ativo"));
            else if (c.name == QLatin1String("DebitoValor"))
                r.push_back(qlonglong(deb.raw()));
            else if (c.name == QLatin1String("Debito"))
                r.push_back(deb < FbCliDebitoVisivel ? QVariant() : tab.field(c.name).value());
            else if (c.name == QLatin1String("Nome") && inativo)
                r.push_back(QStringLiteral("(INATIVO) ") + tab.field(c.name).asString());
            else
                r.push_back(tab.field(c.name).value());
        }
        linhas.push_back(std::move(r));
        return true;
    };
    if (porBusca)
        FBusca->Percorre(tab, linha);
    else
        for (tab.first(); !tab.eof(); tab.next())
            linha();
    // Both vectors are moved into the snapshot and must not be used after this line.
    gridCli->setSnapshot(GridSnapshot(std::move(campos), std::move(linhas)));
    PosicionaAtual(atual);
    // Called directly because an empty list has no row to select, and the buttons still have to be
    // disabled then.
    RefreshBotoes();
}

// Picks the search mode from the typed text and reloads. Decide runs again at each change, so a
// field chosen by radio button holds until the text changes. An empty box goes back to the name.
void TfbClientes::BuscaTexto() {
    TDados *d = FbCliDados();
    if (!d) return;
    if (!FBusca) FBusca = std::make_unique<TBuscaCliente>(d->Db());
    const QString s = edBusca->text().trimmed();
    FTipoBusca = s.isEmpty() ? TBuscaCliente::mNome : FBusca->Decide(s, cmBuscaAvancada->isChecked());
    MostraCampo();
    FiltraDados();
}

// Forces the chosen field on the text already in the box, without asking Decide.
void TfbClientes::EscolheCampo(TBuscaCliente::Modo aModo) {
    FTipoBusca = aModo;
    MostraCampo();
    FiltraDados();
}

// Shows the mode on the radio buttons. The broad search counts as a name search; modes with no
// button of their own leave the marks as they were.
void TfbClientes::MostraCampo() {
    if (FTipoBusca == TBuscaCliente::mCodigo)
        rbCodigo->setChecked(true);
    else if (FTipoBusca == TBuscaCliente::mNome || FTipoBusca == TBuscaCliente::mSuperBusca)
        rbNome->setChecked(true);
}

// Selects the customer with this ID. If it is not listed, for instance after a deletion or under a
// narrower search, the first row is taken; an empty list selects nothing.
void TfbClientes::PosicionaAtual(std::int32_t aID) {
    const auto ids = Listados();
    int linha = ids.empty() ? -1 : 0;
    for (size_t r = 0; r < ids.size(); ++r)
        if (ids[r] == aID) linha = int(r);
    if (linha >= 0) gridCli->setCurrentDataRow(linha);
}

// IDs in the order the grid displays, which can differ from the order of the snapshot. Labels for
// the whole list are printed in this order.
std::vector<std::int32_t> TfbClientes::Listados() const {
    std::vector<std::int32_t> ids;
    const auto &snap = gridCli->model()->snapshot();
    const int col = gridCli->columnIndex(QStringLiteral("ID"));
    for (int dr : gridCli->model()->orderedRows())
        ids.push_back(std::int32_t(snap.value(dr, col).toLongLong()));
    return ids;
}

// Returns 0 when no row is selected, and callers treat 0 or less as no customer.
std::int32_t TfbClientes::IDAtual() const {
    const QVariant v = gridCli->currentValue(QStringLiteral("ID"));
    return v.isNull() ? 0 : std::int32_t(v.toLongLong());
}

// Sets captions and enabled states from the current row, the rights and the configuration. It
// reads the grid's copy, not the table, so it can run at each change of row.
void TfbClientes::RefreshBotoes() {
    const bool linha = IDAtual() > 0;
    cmNovo->setEnabled(Direito(drCadClientes));
    cmEditar->setEnabled(linha);
    cmApagar->setEnabled(linha && Direito(drApagarClientes));
    cmInativar->setEnabled(linha);
    cmInativar->setText(linha && gridCli->currentValue(QStringLiteral("Inativo")).toBool()
                            ? QStringLiteral("Reativar Cliente")
                            : QStringLiteral("Inativar Cliente"));
    cmExtrato->setEnabled(linha);
    cmCorrigirCredito->setEnabled(linha && Direito(drCorrigirCredito));

    const QString nome = linha ? NomeAtual() : QString();
    const QVariant deb = gridCli->currentValue(QStringLiteral("DebitoValor"));
    // Uses the raw amount, so a debt of 5, which the grid leaves blank, can still be paid.
    const bool deve = linha && !deb.isNull() && deb.toLongLong() > 0;
    const bool atende = Direito(drAtenderClientes);
    cmDebito->setEnabled(deve && atende);
    for (QAction *a : {cmPagarDebito, cmDemonstrativo, cmExtratoDeb})
        a->setEnabled(deve && atende);
    cmPagarDebito->setText(QStringLiteral("Pagar débito de \"%1\"").arg(nome));
    cmDemonstrativo->setText(QStringLiteral("Imprimir demonstrativo de débitos de \"%1\"").arg(nome));
    cmContaCliente->setEnabled(linha);
    cmContaDe->setText(QStringLiteral("Conta de \"%1\"").arg(nome));
    cmContaDe->setEnabled(linha);
    cmExtratoConta->setEnabled(linha);

    const bool fid = ConfigGlobal().PodeFidelidade();
    TDados *d = FbCliDados();
    // The connection must be active before its user is asked for; the order of the tests matters.
    const bool admin = d && d->CM().Ativo() && d->CM().UsuarioAtual().Admin();
    // The tooltip explains why the entries below are disabled. The configuration entry is not
    // touched here, so the loyalty system can be set up while it is off.
    cmFidelidade->setToolTip(
        fid ? QStringLiteral("Fidelidade")
            : QStringLiteral("É necessário ativar o sistema de fidelização de clientes em \"Opções\""));
    cmCorrigirPontos->setEnabled(linha && fid && Direito(drCorrigirPontos));
    cmZerarPontos->setEnabled(linha && fid && admin);
    cmResgatar->setEnabled(linha && fid && atende);
}

// Applies what depends on the country and the configuration: Brazilian document columns are hidden
// elsewhere and the identity column gets a general caption. It ends in a full reload, which also
// refreshes the buttons.
void TfbClientes::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    const bool brasil = ConfigGlobal().PaisBrasil();
    gridCli->setColumnCaption(QStringLiteral("Rg"),
                              brasil ? QStringLiteral("RG/I.E.") : QStringLiteral("Num.Ident."));
    for (const char *c : {"Cpf", "ProdRural", "PJuridica"})
        gridCli->setColumnVisible(QString::fromLatin1(c), brasil);
    // With debts kept on the current account the account replaces the debt and credit commands.
    const bool contaCorrente = ConfigGlobal().DebitoCCAtivo();
    qz::widgets::CommandBar::showItem(cmDebito, !contaCorrente);
    qz::widgets::CommandBar::showItem(cmCorrigirCredito, !contaCorrente);
    qz::widgets::CommandBar::showItem(cmContaCliente, contaCorrente);
    FiltraDados();
}

void TfbClientes::processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) {
    TFrmBase::processKeyDown(Sender, Key, Shift);
    if (Key == Qt::Key_E && (Shift & Qt::ControlModifier)) {
        // The key is cleared once it is used, so the shortcut is not taken a second time further
        // on.
        Key = 0;
        protegido([this] { CopiaEndereco(); });
    }
}

// Handles keys while the search box has the focus. The arrows walk the rows as displayed and stop
// at the first and the last one, and returning true keeps them from the box. Other keys go on to
// the base class and then to normal editing.
bool TfbClientes::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edBusca && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const int linhas = gridCli->model()->rowCount();
        const int r = gridCli->currentDataRow();
        const auto ordem = gridCli->model()->orderedRows();
        if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && linhas > 0) {
            auto it = std::find(ordem.begin(), ordem.end(), r);
            // The current row may be missing from the displayed order; the arrow is then consumed
            // without moving.
            if (it == ordem.end()) return true;
            if (k->key() == Qt::Key_Down && it + 1 != ordem.end()) gridCli->setCurrentDataRow(*(it + 1));
            if (k->key() == Qt::Key_Up && it != ordem.begin()) gridCli->setCurrentDataRow(*(it - 1));
            return true;
        }
        if (k->key() == Qt::Key_E && (k->modifiers() & Qt::ControlModifier)) {
            protegido([this] { CopiaEndereco(); });
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

// Copies the main address of the selected customer. Without a customer or an address the clipboard
// is emptied, so an address copied earlier is not pasted by mistake.
void TfbClientes::CopiaEndereco() {
    TDados *d = FbCliDados();
    const std::int32_t id = IDAtual();
    std::optional<TqzEndereco> e;
    if (d && id > 0) e = d->EndPrincipal(id);
    QApplication::clipboard()->setText(e ? e->Resumo() : QString());
}

void TfbClientes::cmNovoClick() {
    TDados *d = FbCliDados();
    if (!d || !Direito(drCadClientes)) return;
    // Emptied first so that the old search text does not hide the new customer in the reloaded
    // list.
    edBusca->clear();
    Table tab(d->Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    tab.open();
    const std::int32_t id = TFrmCadCli::Novo(&tab, nullptr);
    FiltraDados();
    // Moves from the row that was current before to the new customer. If the active filter leaves
    // it out, the first row is selected.
    if (id > 0) PosicionaAtual(id);
}

void TfbClientes::cmEditarClick() {
    TDados *d = FbCliDados();
    const std::int32_t id = IDAtual();
    if (!d || id <= 0) return;
    Table tab(d->Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    tab.open();
    // The row is looked up again by ID because it may have been deleted since the grid was loaded.
    // The form then works on this positioned table.
    if (!tab.findKey({Variant(qint64(id))})) return;
    TFrmCadCli::Editar(&tab, nullptr, false);
    FiltraDados();
}

// Deletes a customer after a chain of checks: the right, then no open debt, no credit and no
// transactions, and at last the user's confirmation. The balances are read from the table, not
// from the grid's copy.
void TfbClientes::cmApagarClick() {
    TDados *d = FbCliDados();
    const std::int32_t id = IDAtual();
    if (!d || id <= 0 || !Direito(drApagarClientes)) return;
    Table cli(d->Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    cli.open();
    if (!cli.findKey({Variant(qint64(id))})) return;
    const QString nome = cli.field(QStringLiteral("Nome")).asString();
    if (cli.field(QStringLiteral("Debito")).asCurrency() > FbCliTolerancia) {
        MsgInfo(QStringLiteral(
                    "Esse cliente possui itens em débito. É necessário fazer o pagamento primeiramente, "
                    "para depois excluir"),
                true);
        return;
    }
    if (cli.field(QStringLiteral("ValorCred")).asCurrency() > FbCliTolerancia) {
        MsgInfo(QStringLiteral(
                    "Esse cliente possui crédito na loja. É necessário corrigir o crédito primeiramente, "
                    "para depois excluir"),
                true);
        return;
    }
    // A customer that transactions refer to keeps its row: the history would lose its name.
    qz::db::Query q(d->Db(), QStringLiteral("select count(*) as n from Tran where Cliente = :c"));
    q.setParam(QStringLiteral("c"), std::int64_t(id));
    q.open();
    if (!q.eof() && q.field(QStringLiteral("n")).asInt64() > 0) {
        // cmInativarClick flips the flag, so it must not be offered for a customer who is already
        // inactive: it would make him active again. In that case there is just a message.
        if (cli.field(QStringLiteral("Inativo")).asBool()) {
            MsgInfo(QStringLiteral("Esse cliente possui transações e não pode ser excluído."), true);
            return;
        }
        if (SimNaoWnd(
                QStringLiteral("Esse cliente possui transações e não pode ser excluído. Deseja inativá-lo?"),
                this))
            cmInativarClick();
        return;
    }
    if (!SimNaoWnd(QStringLiteral("Confirma a exclusão de") + QStringLiteral(" ") + nome +
                       QStringLiteral(" ?"),
                   this))
        return;
    // The table stands on the row about to go, so it is closed before the deletion.
    cli.close();
    d->ApagaCliente(id);
    FiltraDados();
}

// Switches the customer between active and inactive. The present state comes from the table, so a
// change made elsewhere since the last load is respected. Unless inactive customers are shown, one
// just made inactive leaves the list and the first row is selected.
void TfbClientes::cmInativarClick() {
    TDados *d = FbCliDados();
    const std::int32_t id = IDAtual();
    if (!d || id <= 0) return;
    // The button is enabled for any selected row, so a missing right is reported here with a
    // message.
    if (!Direito(drInativarClientes)) throw std::runtime_error(FbCliSemPermissao.toStdString());
    Table cli(d->Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    cli.open();
    if (!cli.findKey({Variant(qint64(id))})) return;
    cli.edit();
    cli.field(QStringLiteral("Inativo")).setBool(!cli.field(QStringLiteral("Inativo")).asBool());
    cli.post();
    FiltraDados();
}

// Shared by the button and by the statement entry of both menus. The reload brings in balances
// that changed meanwhile.
void TfbClientes::cmExtratoClick() {
    const std::int32_t id = IDAtual();
    if (id <= 0) return;
    TfrmExtratoCli::Mostrar(id, NomeAtual());
    FiltraDados();
}

void TfbClientes::cmCorrigirCreditoClick() {
    TDados *d = FbCliDados();
    const std::int32_t id = IDAtual();
    if (!d || id <= 0) return;
    if (qz::customers::corrigeCredito(*d, id)) FiltraDados();
}

// The anchor takes off just the prefix added by FiltraDados: "(INATIVO) Ana" becomes "Ana", while
// the same text further inside a name stays.
QString TfbClientes::NomeAtual() const {
    QString nome = gridCli->currentValue(QStringLiteral("Nome")).toString();
    return nome.remove(QRegularExpression(QStringLiteral("^\\(INATIVO\\) ")));
}

void TfbClientes::cmEtiquetaClick() {
    TDados *d = FbCliDados();
    const std::int32_t atual = IDAtual();
    if (!d || atual <= 0) return;
    int inicio = 1;
    bool todos = false;
    // The dialog returns until the user prints or closes it. Any other answer opens the label
    // format and then shows the dialog again, with the start position and the choice of all
    // customers kept in the two variables.
    for (;;) {
        const int r = TFrmImpEtqCli::Editar(NomeAtual(), inicio, todos);
        if (r == TFrmImpEtqCli::rFechar) return;
        if (r == TFrmImpEtqCli::rImprimir) break;
        EditaFormatoEtiqueta();
    }
    // Limits the start to a position on the sheet. The labels before it are left blank: starting
    // at 4 adds 3 blanks, so a partly used sheet can be finished.
    inicio = std::clamp(inicio, 1, TEtiquetasCliente::PorFolha);
    TEtiquetasCliente etq;
    etq.Brancos(inicio - 1);
    Table cli(d->Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    cli.open();
    // Prints the whole list in displayed order or the selected customer alone. Customers no longer
    // in the table are skipped.
    for (std::int32_t id : todos ? Listados() : std::vector<std::int32_t>{atual})
        if (cli.findKey({Variant(qint64(id))})) etq.Adiciona(cli);
    const auto rep = etq.Relatorio(TEtiquetasCliente::ArqModelo());
    TFrmVisualizaEtqCli::Mostrar(rep->prepare(), this);
}

void TfbClientes::EditaFormatoEtiqueta() {
    // No template designer in this program: the store edits the template file, started from the built-in one.
    const QString arq = TEtiquetasCliente::ArqModelo();
    // An existing file is left alone, since it may hold the store's own changes. The built-in
    // template is written just when there is none, and a failure to open or write stops with an
    // error instead of naming a file that is not there.
    if (!QFile::exists(arq)) {
        QFile f(arq);
        if (!f.open(QIODevice::WriteOnly) || f.write(TEtiquetasCliente::ModeloPadrao()) < 0)
            throw std::runtime_error(
                QStringLiteral("Não foi possível gravar o formato da etiqueta em %1").arg(arq).toStdString());
    }
    MsgInfo(QStringLiteral("O formato da etiqueta está no arquivo %1").arg(arq));
}

void TfbClientes::cmEmailsClick() {
    TDados *d = FbCliDados();
    if (!d || !SimNaoWnd(QStringLiteral(
                             "Deseja gerar uma lista de e-mails dos clientes? Você poderá copiar e colar os "
                             "endereços para enviar e-mail para todos seus clientes usando sua conta de "
                             "e-mail."),
                         this))
        return;
    // The addresses come from the rows now in the grid, so the active filter and search decide
    // which customers are included.
    QStringList campos;
    const auto &snap = gridCli->model()->snapshot();
    const int col = gridCli->columnIndex(QStringLiteral("Email"));
    for (int dr : gridCli->model()->orderedRows())
        campos << snap.value(dr, col).toString();
    TFrmEmails::Mostrar(TFrmEmails::Junta(campos));
}

// Fills aDeb with the open debt of the selected customer, whose number must be set before
// LoadIDeb. It returns 0 when there is no store or customer, and throws when the user may not
// serve customers.
std::int32_t TfbClientes::CarregaDebito(TqzDebito &aDeb) {
    TDados *d = FbCliDados();
    const std::int32_t id = IDAtual();
    if (!d || id <= 0) return 0;
    if (!Direito(drAtenderClientes)) throw std::runtime_error(FbCliSemPermissao.toStdString());
    aDeb.Cliente = id;
    aDeb.Operacao = 1;
    d->DM()->LoadIDeb(aDeb);
    return id;
}

void TfbClientes::cmPagarDebitoClick() {
    TDados *d = FbCliDados();
    TqzDebito deb;
    // The tests run from left to right: the debt is loaded, and the right checked with it, before
    // the cash session is asked for.
    if (!d || CarregaDebito(deb) <= 0 || d->CaixaFechado()) return;
    // The dialog works on the same deb object that is saved afterwards, including the wish for a
    // receipt. Cancelling leaves before anything is sent.
    if (!Dialogo(DialogosDados().TFrmDebito_Editar, "TFrmDebito.Editar")(true, deb, NomeAtual())) return;
    // A new GUID per sending: the server takes a request it already posted as the same payment.
    deb.CreateGuid();
    d->CM().SalvaDebito(deb);
    if (deb.Recibo) Dialogo(DialogosDados().TdmComp_Imprime, "TdmComp.Imprime")(deb.UID(), false);
    FiltraDados();
}

void TfbClientes::cmDemonstrativoClick() {
    TqzDebito deb;
    if (CarregaDebito(deb) <= 0) return;
    TFrmImpDemDeb::Imprimir(deb);
}

void TfbClientes::cmContaClienteClick() {
    const std::int32_t id = IDAtual();
    if (id <= 0) return;
    TfrmExtratoCli::Mostrar(id, NomeAtual());
    FiltraDados();
}

// Reads the list twice, at once and again after five seconds, to pick up points posted late. The
// timer is bound to this frame, so it does not fire if the frame is destroyed first. The second
// load keeps the selected customer.
void TfbClientes::RefreshAposPontos() {
    FiltraDados();
    QTimer::singleShot(FbCliReleituraPontosMs, this, [this] { protegido([this] { FiltraDados(); }); });
}

void TfbClientes::cmCorrigirPontosClick() {
    TDados *d = FbCliDados();
    const std::int32_t id = IDAtual();
    if (!d || id <= 0 || !ConfigGlobal().PodeFidelidade()) return;
    // A cancelled correction returns false and saves both reloads.
    if (qz::customers::corrigePontos(*d, id)) RefreshAposPontos();
}

void TfbClientes::cmZerarPontosClick() {
    TDados *d = FbCliDados();
    if (!d || !ConfigGlobal().PodeFidelidade()) return;
    // Checked again at the click, though RefreshBotoes already disables the entry for others.
    if (!d->CM().UsuarioAtual().Admin()) throw std::runtime_error(FbCliSemPermissao.toStdString());
    // Two questions are asked because this reaches the customers of the whole store, not just the
    // listed ones. A no to the first skips the second.
    if (!SimNaoWnd(QStringLiteral("Deseja zerar os pontos fidelidade de TODOS os clientes?"), this) ||
        !SimNaoWnd(
            QStringLiteral("Essa operação vai zerar os pontos fidelidade de TODOS os clientes da loja. "
                           "Deseja continuar ?"),
            this))
        return;
    d->CM().AjustaPontosFid(0, 0, 0, QStringLiteral("Zerou pontos de todos clientes"));
    RefreshAposPontos();
}

void TfbClientes::cmResgatarClick() {
    TDados *d = FbCliDados();
    const std::int32_t id = IDAtual();
    if (!d || id <= 0 || !ConfigGlobal().PodeFidelidade()) return;
    // Serving customers is the right needed here, the same as for paying a debt. The reload
    // follows whatever the outcome of the redemption.
    if (!Direito(drAtenderClientes)) throw std::runtime_error(FbCliSemPermissao.toStdString());
    d->NovoMovEst(ttVenda, id, false, true, 0, false);
    FiltraDados();
}

void TfbClientes::cmConfigFidClick() {
    TFrmConfigFid pagina(this);
    pagina.Editar();
    // The setting changes which loyalty entries are enabled, not the customer rows, so refreshing
    // the buttons is enough.
    RefreshBotoes();
}
