/*
 * Drives a file import through three stacked pages that share one parsed file (FArquivo) and one
 * column map (MT). EscolheArquivo loads the file and builds the map from it, so the two are
 * replaced or dropped together. The widgets are only a view of the map: MostraMapa and
 * MostraOpcoes fill them, LeMapa and LeOpcoes read them back, and the reading must come before any
 * save, rebuild or import. Avancar checks each page before moving on and, on the last, runs
 * Importa, which hands the staging database, the file and the map to an ImportWriter, copies the
 * tables written and lists the result.
 */
#include "purchases/qzaFrmImportador.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "objects/PastaPrograma.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "platform/widgets/MessageBoxes.h"
#include "purchases/ImportStaging.h"
#include "purchases/ImportWriter.h"

using qz::purchases::ImportColumn;

namespace {

// Column indexes of gridMapa. Their order must match the header labels set in CriaPagina1, and
// LeMapa relies on them to know which kind of widget sits in each cell.
enum FrmImportadorColuna { colPos, colOrigem, colDestino, colImportar, colPrefixo, colSufixo, colFiltrar };

// The position in this list is the number kept in ImportColumn's filtrar, so reordering the texts
// would change what existing maps mean. A new entry also needs the upper bound of 3 in MostraMapa
// raised.
const char *const FrmImportadorFiltros[] = {"Não", "Somente números", "Somente números, traço, virg. e ponto",
                                            "Somente letras"};

// The file is shown, not edited: a few thousand lines tell enough of it.
constexpr int FrmImportadorLinhasMostradas = 2000;
// Limits only the rows listed after an import, not the rows imported.
constexpr int FrmImportadorLinhasResultado = 5000;

// The object name is more than a label: Opcao finds the box by it, so it must equal the option's
// name in the map's opcoes. The layout already sits on a widget, which becomes the parent of the
// box.
QCheckBox *FrmImportadorOpcao(QVBoxLayout *aLayout, const char *aNome, const QString &aTexto) {
    auto *c = new QCheckBox(aTexto);
    c->setObjectName(QLatin1String(aNome));
    aLayout->addWidget(c);
    return c;
}

} // namespace

// The pages must all exist before MudaTipo runs, since it touches pagOpcoes and cbPJ, which
// CriaPagina2 creates. With no file loaded yet, MT is null and that call only sets up the options
// for the initial kind.
TfrmImportador::TfrmImportador(QWidget *parent)
    : BaseDialog(parent), sCaminho(PastaPrograma()), FIni(CaminhoPrograma(QStringLiteral("Imp2Qel.ini"))) {
    setWindowTitle(QStringLiteral("Importardor de Dados"));
    FStaging = std::make_unique<qz::purchases::ImportStaging>(sCaminho);
    FIni.load();

    auto *raiz = new QVBoxLayout(this);
    Paginas = new QStackedWidget;
    Paginas->addWidget(CriaPagina0());
    Paginas->addWidget(CriaPagina1());
    Paginas->addWidget(CriaPagina2());
    raiz->addWidget(Paginas, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnVoltar = new QPushButton(QStringLiteral("Voltar"));
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    btnAvancar = new QPushButton(QStringLiteral("Avançar"));
    btnAvancar->setObjectName(QStringLiteral("btnAvancar"));
    // As the default button it also answers Enter in the file edit, where editingFinished fires
    // too; the edit's modified flag keeps the two from loading the same file twice.
    btnAvancar->setDefault(true);
    botoes->addWidget(btnVoltar);
    botoes->addWidget(btnAvancar);
    raiz->addLayout(botoes);
    connect(btnAvancar, &QPushButton::clicked, this, &TfrmImportador::Avancar);
    connect(btnVoltar, &QPushButton::clicked, this, &TfrmImportador::Voltar);

    MudaTipo();
    MostraPagina(0);
    resize(820, 560);
}

TfrmImportador::~TfrmImportador() = default;

// The try also covers the constructor, so a failure to open the staging database or to load the
// ini file becomes a message instead of reaching the caller.
void TfrmImportador::Executa(QWidget *aDono) {
    try {
        TfrmImportador f(aDono);
        f.runModal();
    } catch (const std::exception &e) {
        MsgInfo(QString::fromStdString(e.what()));
    }
}

QWidget *TfrmImportador::CriaPagina0() {
    auto *p = new QWidget;
    auto *l = new QVBoxLayout(p);
    l->addWidget(new QLabel(QStringLiteral("Selecione o arquivo")));
    auto *linha = new QHBoxLayout;
    edArquivo = new QLineEdit;
    edArquivo->setObjectName(QStringLiteral("edArquivo"));
    btnArquivo = new QToolButton;
    btnArquivo->setText(QStringLiteral("..."));
    cbTipo = new QComboBox;
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    // The position is the kind used throughout: 0 products, 1 customers, 2 suppliers. MudaTipo,
    // Importa and the saved map all depend on this order.
    cbTipo->addItems(
        {QStringLiteral("Produtos"), QStringLiteral("Clientes"), QStringLiteral("Fornecedores")});
    linha->addWidget(edArquivo, 1);
    linha->addWidget(btnArquivo);
    linha->addWidget(cbTipo);
    l->addLayout(linha);
    mmArquivo = new QPlainTextEdit;
    mmArquivo->setReadOnly(true);
    mmArquivo->setLineWrapMode(QPlainTextEdit::NoWrap);
    l->addWidget(mmArquivo, 1);

    connect(btnArquivo, &QToolButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o arquivo"), sCaminho,
                                                       QStringLiteral("CSV (*.csv);;TXT (*.txt)"));
        if (!f.isEmpty()) {
            // setText clears the edit's modified flag, so leaving the edit afterwards does not
            // load the chosen file again.
            edArquivo->setText(f);
            EscolheArquivo(f);
        }
    });
    // Fires on Enter and whenever the edit loses focus. A path already loaded and not retyped is
    // skipped, because loading it again would rebuild the map.
    connect(edArquivo, &QLineEdit::editingFinished, this, [this] {
        if (!FArquivo || edArquivo->isModified()) EscolheArquivo(edArquivo->text());
        edArquivo->setModified(false);
    });
    // Connected only after the items are added: the first item moves the index from -1 to 0, and
    // MudaTipo would then run before the widgets of page 2 exist.
    connect(cbTipo, &QComboBox::currentIndexChanged, this, &TfrmImportador::MudaTipo);
    return p;
}

QWidget *TfrmImportador::CriaPagina1() {
    auto *p = new QWidget;
    auto *l = new QVBoxLayout(p);
    l->addWidget(new QLabel(QStringLiteral("Mapa de campos")));
    gridMapa = new QTableWidget(0, 7);
    gridMapa->setObjectName(QStringLiteral("gridMapa"));
    gridMapa->setHorizontalHeaderLabels({QStringLiteral("Pos"), QStringLiteral("Campo Origem"),
                                         QStringLiteral("Campo Destino"), QStringLiteral("Importar?"),
                                         QStringLiteral("Prefixo"), QStringLiteral("Sufixo"),
                                         QStringLiteral("Filtrar Caracteres")});
    gridMapa->verticalHeader()->hide();
    // The text cells are fixed; what the user may change sits in cell widgets, which this setting
    // does not affect.
    gridMapa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridMapa->horizontalHeader()->setSectionResizeMode(colFiltrar, QHeaderView::Stretch);
    l->addWidget(gridMapa, 1);
    return p;
}

QWidget *TfrmImportador::CriaPagina2() {
    auto *p = new QWidget;
    auto *l = new QVBoxLayout(p);
    l->addWidget(new QLabel(QStringLiteral("Importar")));
    pagOpcoes = new QStackedWidget;
    auto *prod = new QWidget;
    auto *lp = new QVBoxLayout(prod);
    cbFrac = FrmImportadorOpcao(lp, "cbFrac",
                                QStringLiteral("Importar com opção \"Permitir Venda Fracionada\" ativada"));
    cbPermiteAlterarPreco = FrmImportadorOpcao(
        lp, "cbPermiteAlterarPreco",
        QStringLiteral("Importar com opção \"Permite alterar preço na hora da venda\" ativada"));
    cbSemEstoque = FrmImportadorOpcao(lp, "cbSemEstoque",
                                      QStringLiteral("Importar com opção \"Nao Controlar Estoque\" ativada"));
    cbApagar = FrmImportadorOpcao(
        lp, "cbApagar",
        QStringLiteral(
            "Apagar produtos cadastrados anteriormente (Iniciar um novo banco de dados de produtos)"));
    auto *cli = new QWidget;
    auto *lc = new QVBoxLayout(cli);
    cbApagarCli =
        FrmImportadorOpcao(lc, "cbApagarCli",
                           QStringLiteral("Apagar clientes/fornecedores cadastrados anteriormente "
                                          "(Iniciar um novo banco de dados de clientes e fornecedores)"));
    cbPJ = FrmImportadorOpcao(lc, "cbPJ", QStringLiteral("Importar todos clientes como Pessoa Jurídica"));
    // The order matters: MudaTipo shows index 0 for products and index 1 for both customers and
    // suppliers.
    pagOpcoes->addWidget(prod);
    pagOpcoes->addWidget(cli);
    l->addWidget(pagOpcoes);
    Progresso = new QProgressBar;
    Progresso->setValue(0);
    l->addWidget(Progresso);
    gridResultado = new QTableWidget;
    gridResultado->setObjectName(QStringLiteral("gridResultado"));
    gridResultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridResultado->hide();
    l->addWidget(gridResultado, 1);
    return p;
}

int TfrmImportador::Pagina() const {
    return Paginas->currentIndex();
}

// The comparison is exact, and null for an unknown name lets LeOpcoes and MostraOpcoes pass over
// options that have no box here.
QCheckBox *TfrmImportador::Opcao(const QString &aNome) const {
    for (QCheckBox *c : {cbPJ, cbApagarCli, cbFrac, cbPermiteAlterarPreco, cbSemEstoque, cbApagar})
        if (c->objectName() == aNome) return c;
    return nullptr;
}

// Everything from the previous file is dropped first, so a path that is empty, not a file or
// unreadable leaves FArquivo empty, which is what Avancar tests before leaving page 0.
void TfrmImportador::EscolheArquivo(const QString &aCaminho) {
    FArquivo.reset();
    MT.reset();
    FSaveIni = false;
    mmArquivo->clear();
    gridResultado->hide();
    const QFileInfo info(aCaminho);
    // Only a file: a folder, a device or a pipe is never read.
    if (aCaminho.isEmpty() || !info.isFile()) return;
    try {
        FArquivo = qz::purchases::ImportFile::load(info.absoluteFilePath());
    } catch (const EVeltrin &e) {
        MsgInfo(e.Mensagem());
        return;
    }
    QStringList mostra{FArquivo->header()};
    mostra += FArquivo->lines().mid(0, FrmImportadorLinhasMostradas);
    mmArquivo->setPlainText(mostra.join(u'\n'));
    MontaMapa();
    // Only a header with a saved section, named by Secao or by the header itself, may change the
    // kind the user sees. The saved number is clamped, so 7 would select 2. When the index really
    // changes, MudaTipo runs and redraws the map with that kind's destinations.
    if (FIni.hasSection(qz::purchases::ImportMap::Secao(FArquivo->header())) ||
        FIni.hasSection(FArquivo->header()))
        cbTipo->setCurrentIndex(qBound(0, MT->tipo, 2));
}

// The order sets the precedence: the boxes and the kind on screen go into the new map as starting
// values, then Carrega may replace them with what was saved, and only then are the widgets
// refreshed.
void TfrmImportador::MontaMapa() {
    MT = std::make_unique<qz::purchases::ImportMap>(*FArquivo);
    LeOpcoes();
    MT->tipo = cbTipo->currentIndex();
    MT->Carrega(FIni);
    MostraOpcoes();
    MostraMapa();
}

// Rebuilds every row from the map, so widget edits not yet taken in by LeMapa are lost. The
// destinations offered depend on the kind selected in cbTipo.
void TfrmImportador::MostraMapa() {
    const auto alvos = qz::purchases::ImportAlvos(cbTipo->currentIndex());
    gridMapa->setRowCount(0);
    if (!MT) return;
    gridMapa->setRowCount(int(MT->colunas().size()));
    int r = 0;
    for (const ImportColumn &c : MT->colunas()) {
        gridMapa->setItem(r, colPos, new QTableWidgetItem(QString::number(c.pos)));
        gridMapa->setItem(r, colOrigem, new QTableWidgetItem(c.nome));
        auto *destino = new QComboBox;
        // The blank first entry stands for no destination; its empty data is what Avancar looks
        // for in a marked column.
        destino->addItem(QString(), QString());
        for (const auto &a : alvos)
            destino->addItem(a.legenda, a.nome);
        // Matches the internal field name, not the caption, ignoring case. When the current kind
        // has no such field, nothing matches and the blank entry stays selected.
        for (int i = 0; i < destino->count(); ++i)
            if (destino->itemData(i).toString().compare(c.campo, Qt::CaseInsensitive) == 0)
                destino->setCurrentIndex(i);
        gridMapa->setCellWidget(r, colDestino, destino);
        auto *importar = new QCheckBox;
        importar->setChecked(c.importar);
        gridMapa->setCellWidget(r, colImportar, importar);
        auto *prefixo = new QLineEdit(c.prefixo);
        // The limit also cuts text already in the edit: a stored prefix of 60 characters shows as
        // 50, and LeMapa then reads back the 50.
        prefixo->setMaxLength(50);
        gridMapa->setCellWidget(r, colPrefixo, prefixo);
        auto *sufixo = new QLineEdit(c.sufixo);
        sufixo->setMaxLength(50);
        gridMapa->setCellWidget(r, colSufixo, sufixo);
        auto *filtrar = new QComboBox;
        for (const char *f : FrmImportadorFiltros)
            filtrar->addItem(QString::fromUtf8(f));
        filtrar->setCurrentIndex(qBound(0, c.filtrar, 3));
        gridMapa->setCellWidget(r, colFiltrar, filtrar);
        ++r;
    }
    gridMapa->resizeColumnsToContents();
    if (gridMapa->rowCount() > 0) gridMapa->setCurrentCell(0, colDestino);
}

// Pairs rows with the map's columns by position, which holds because MostraMapa creates them in
// the same order. The casts are not checked, so a widget type changed there must be changed here
// as well.
void TfrmImportador::LeMapa() {
    if (!MT) return;
    int r = 0;
    for (ImportColumn &c : MT->colunas()) {
        if (r >= gridMapa->rowCount()) break;
        c.campo = qobject_cast<QComboBox *>(gridMapa->cellWidget(r, colDestino))->currentData().toString();
        c.importar = qobject_cast<QCheckBox *>(gridMapa->cellWidget(r, colImportar))->isChecked();
        c.prefixo = qobject_cast<QLineEdit *>(gridMapa->cellWidget(r, colPrefixo))->text();
        c.sufixo = qobject_cast<QLineEdit *>(gridMapa->cellWidget(r, colSufixo))->text();
        c.filtrar = qobject_cast<QComboBox *>(gridMapa->cellWidget(r, colFiltrar))->currentIndex();
        ++r;
    }
}

// Options without a box keep the value they have in the map.
void TfrmImportador::LeOpcoes() {
    if (!MT) return;
    for (auto &[nome, valor] : MT->opcoes)
        if (QCheckBox *c = Opcao(nome)) valor = c->isChecked();
}

void TfrmImportador::MostraOpcoes() {
    for (const auto &[nome, valor] : MT->opcoes)
        if (QCheckBox *c = Opcao(nome)) c->setChecked(valor);
}

// A failed write is reported and the wizard goes on, with the map still held in memory.
void TfrmImportador::SalvaIni() {
    if (!MT) return;
    MT->Salva(FIni);
    try {
        FIni.save();
    } catch (const std::exception &e) {
        MsgInfo(QString::fromStdString(e.what()));
    }
}

// The grid is read before it is redrawn, so marks, prefixes, suffixes and filters survive a change
// of kind. A destination the new kind does not offer shows as blank and must be chosen again.
void TfrmImportador::MudaTipo() {
    const int tipo = cbTipo->currentIndex();
    pagOpcoes->setCurrentIndex(tipo == 0 ? 0 : 1);
    // Shown only for customers, although suppliers share the same options page.
    cbPJ->setVisible(tipo == 1);
    if (MT) {
        LeMapa();
        MT->tipo = tipo;
        MostraMapa();
    }
    // Destinations are checked only on the way out of page 1, so a change of kind while the
    // options are shown goes back there.
    if (Pagina() == 2) MostraPagina(1);
}

// Saving on the way out of page 1 must come before setCurrentIndex, because Pagina still has to
// name the page being left. FSaveIni is set once the map has been shown and cleared when another
// file is chosen.
void TfrmImportador::MostraPagina(int aPagina) {
    if (Pagina() == 1 && aPagina != 1 && FSaveIni) {
        LeMapa();
        LeOpcoes();
        SalvaIni();
    }
    Paginas->setCurrentIndex(aPagina);
    if (aPagina == 1) FSaveIni = true;
    btnVoltar->setEnabled(aPagina >= 1);
    btnAvancar->setText(aPagina == 2 ? QStringLiteral("Importar!") : QStringLiteral("Avançar"));
}

void TfrmImportador::Avancar() {
    switch (Pagina()) {
    case 0:
        if (edArquivo->text().trimmed().isEmpty())
            return MsgInfo(QStringLiteral("É necessário selecionar um arquivo"));
        // A path typed but not yet committed is loaded here. The flag is cleared first, so a later
        // editingFinished does not repeat the load.
        if (!FArquivo || edArquivo->isModified()) {
            edArquivo->setModified(false);
            EscolheArquivo(edArquivo->text().trimmed());
        }
        if (!FArquivo)
            return MsgInfo(QStringLiteral("O arquivo %1 não foi encontrado.").arg(edArquivo->text()));
        // The map is built again from the file, the screen and the ini data. Edits made on page 1
        // in an earlier pass are not lost, since leaving that page saved them.
        MontaMapa();
        SalvaIni();
        return MostraPagina(1);
    case 1: {
        // The checks below look at the map, not at the widgets, so the grid must be read first.
        LeMapa();
        bool algum = false;
        for (const ImportColumn &c : MT->colunas()) {
            // Unmarked columns may lack a destination. With three columns of which two are marked,
            // one of those without a field stops the move; with none marked, the second message
            // does.
            if (!c.importar) continue;
            if (c.campo.isEmpty()) return MsgInfo(QStringLiteral("É necessário informar o campo destino"));
            algum = true;
        }
        if (!algum) return MsgInfo(QStringLiteral("Nenhum campo foi marcado para importação"));
        return MostraPagina(2);
    }
    default:
        // The options must be in the map before Importa, because the writer gets the map and not
        // the boxes.
        LeOpcoes();
        SalvaIni();
        return Importa();
    }
}

void TfrmImportador::Voltar() {
    if (Pagina() > 0) MostraPagina(Pagina() - 1);
}

// Runs the import on the calling thread, with both buttons disabled for its duration. The writer
// works on FArquivo and MT, so neither may be replaced until it finishes.
void TfrmImportador::Importa() {
    const bool produtos = cbTipo->currentIndex() == 0;
    gridResultado->hide();
    // Emptied at the start, so after a failed import or copy it does not still name the tables of
    // an earlier run.
    Copiadas.clear();
    qz::purchases::ImportWriter w(*FStaging, *FArquivo, *MT);
    Progresso->setRange(0, int(FArquivo->lines().size()) + 1);
    w.progresso = [this](int aLinha) {
        Progresso->setValue(aLinha);
        // The bar moves; a second click cannot start another import meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    w.aviso = [](const QString &aMensagem) { MsgInfo(aMensagem); };
    btnAvancar->setEnabled(false);
    btnVoltar->setEnabled(false);
    bool ok = false;
    try {
        if (produtos)
            w.ImportaProdutos();
        else
            w.ImportaClientes(cbTipo->currentIndex() == 2);
        ok = true;
    } catch (const EVeltrin &e) {
        // Caught apart from the general case because it carries its own message in Mensagem.
        MsgInfo(e.Mensagem());
    } catch (const std::exception &e) {
        MsgInfo(QString::fromStdString(e.what()));
    }
    // The copy is made only after an import that ran to its end. If the copy itself fails, the
    // imported data stays, Copiadas stays empty and the message says so.
    if (ok) {
        try {
            FStaging->Copia(w.Escritas());
            Copiadas = w.Escritas();
        } catch (const std::exception &e) {
            MsgInfo(QStringLiteral("Os dados foram importados, mas a cópia em DadosIMP_BKP falhou: %1")
                        .arg(QString::fromStdString(e.what())));
        }
    }
    // Reached after success and failure alike, so the buttons always come back and a full bar does
    // not mean that the import succeeded.
    Progresso->setValue(Progresso->maximum());
    btnAvancar->setEnabled(true);
    btnVoltar->setEnabled(true);
    MostraResultado(produtos);
}

// Lists the staging table as it now stands, which after a failed import is whatever it holds at
// that moment.
void TfrmImportador::MostraResultado(bool aProdutos) {
    const QStringList campos =
        aProdutos ? QStringList{QStringLiteral("ID"),          QStringLiteral("Codigo"),
                                QStringLiteral("Descricao"),   QStringLiteral("Unid"),
                                QStringLiteral("Preco"),       QStringLiteral("CustoUnitario"),
                                QStringLiteral("EstoqueAtual")}
                  : QStringList{QStringLiteral("ID"),  QStringLiteral("Codigo"),   QStringLiteral("Nome"),
                                QStringLiteral("Cpf"), QStringLiteral("Telefone"), QStringLiteral("Cidade"),
                                QStringLiteral("UF")};
    qz::db::Query q(FStaging->Db(),
                    QStringLiteral("SELECT %1 FROM %2 ORDER BY ID")
                        .arg(campos.join(QStringLiteral(", ")),
                             aProdutos ? QStringLiteral("Produto") : QStringLiteral("Cliente")));
    q.open();
    // clear also removes the header labels, so they are set again after it.
    gridResultado->clear();
    gridResultado->setColumnCount(int(campos.size()));
    gridResultado->setHorizontalHeaderLabels(campos);
    // The row count is fixed before filling and also ends the loop: 12000 records give 5000 rows,
    // while 30 give 30.
    gridResultado->setRowCount(int(qMin<std::int64_t>(q.recordCount(), FrmImportadorLinhasResultado)));
    int r = 0;
    for (q.first(); !q.eof() && r < gridResultado->rowCount(); q.next(), ++r)
        for (int c = 0; c < campos.size(); ++c) {
            // Indexes 4 and 5 are Preco and CustoUnitario in the product list above; a field
            // inserted before them means changing these numbers.
            const bool dinheiro = aProdutos && (c == 4 || c == 5);
            gridResultado->setItem(
                r, c,
                new QTableWidgetItem(dinheiro ? MoedaStr(q.field(c).asCurrency()) : q.field(c).asString()));
        }
    gridResultado->resizeColumnsToContents();
    gridResultado->show();
}

void TfrmImportador::done(int r) {
    // Closing keeps what the page shown holds: the kind, the map or the options.
    if (MT) {
        LeOpcoes();
        // The grid is read only when page 1 is showing; from page 2 the map already has it, since
        // MostraPagina read it on the way out.
        if (Pagina() == 1) LeMapa();
        MT->tipo = cbTipo->currentIndex();
        SalvaIni();
    }
    BaseDialog::done(r);
}
