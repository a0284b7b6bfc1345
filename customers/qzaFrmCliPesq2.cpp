/*
 * Finds a customer while the user types and returns the chosen one with balances and points. Typed
 * text goes through EditChange to procurar, where TBuscaCliente decides the kind of search and
 * applies it to Tab; the rows are then loaded into the grid and the first one may complete the
 * text in the box. FUpdating marks changes made by the code itself, so that the grid and box
 * handlers ignore them. The dialogs are pooled: TFrmCliPesq2List opens the tables when it lends
 * one and closes them when it comes back.
 */
#include "customers/qzaFrmCliPesq2.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "customers/ApoioClientes.h"
#include "objects/CatalogoDireitos.h"
#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/WordIndex.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridHeaderView.h"
#include "platform/widgets/ObjectPool.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/IFrameHost.h"
#include "shell/Protegido.h"
#include "shell/TabelasDados.h"

using qz::Variant;
using qz::db::Table;
using qz::widgets::GridColumn;

namespace {

// What the grid and the answer read; the photo is read for the current row only.
const QString kCampos =
    QStringLiteral("ID;Codigo;CodigoKey;Nome;Endereco;Rg;Cpf;CPF_sodig;Telefone;Celular;Mae;"
                   "DataNasc;Debito;ValorCred;FidPontos;Inativo;Fornecedor");
// Loading and saving the grid's layout must use this same name.
const QString kLayout = QStringLiteral("especial");
const qz::Currency kDebitoAlerta = qz::Currency::fromString(QStringLiteral("90"));

// The pool and its clean-up are set up once, at the first call, so a program that does not use the
// picker creates neither.
TObjectPool<TFrmCliPesq2> &pool() {
    static TObjectPool<TFrmCliPesq2> p([] { return std::make_unique<TFrmCliPesq2>(); });
    // Pooled dialogs go while the application still exists, never among the static destructors after it.
    static const bool limpaNoFim = [] {
        qAddPostRoutine([] { (void)pool().Clear(); });
        return true;
    }();
    (void)limpaNoFim;
    return p;
}

} // namespace

// Returns a reference to one stored function, so assigning to the result installs the dialog that
// cmNovoClick calls for a new customer. It is empty until then.
std::function<std::int32_t(qz::db::Table &)> &TFrmCliPesq2::CadCliNovo() {
    static std::function<std::int32_t(qz::db::Table &)> f;
    return f;
}

// Builds the form without touching the database; tables are opened by AbreTabelas, which lets a
// pooled form outlive a change of store.
TFrmCliPesq2::TFrmCliPesq2(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("FrmCliPesq2"));
    setWindowTitle(QStringLiteral("Pesquisa de clientes"));
    resize(860, 480);
    // On a screen 800 wide the form becomes 790 wide instead of 860.
    if (QScreen *s = QGuiApplication::primaryScreen())
        if (s->availableGeometry().width() < width()) resize(s->availableGeometry().width() - 10, height());
    auto *principal = new QHBoxLayout(this);
    auto *layout = new QVBoxLayout;
    principal->addLayout(layout, 1);
    lbLocalize = new QLabel(
        QStringLiteral("Localize o cliente por nome, código, rg ou cpf, telefone ou celular"), this);
    lbLocalize->setObjectName(QStringLiteral("lbLocalize"));
    layout->addWidget(lbLocalize);
    auto *linha = new QHBoxLayout;
    edBusca = new QLineEdit(this);
    edBusca->setObjectName(QStringLiteral("edBusca"));
    // The filter sees arrow, Backspace and Delete keys before the box does.
    edBusca->installEventFilter(this);
    cmBuscaAvancada = new QCheckBox(QStringLiteral("Busca Avançada"), this);
    cmBuscaAvancada->setObjectName(QStringLiteral("cmBuscaAvancada"));
    cmBuscaAvancada->setToolTip(QStringLiteral("Localizar também por nomes do meio e sobrenomes"));
    IFrameHost *h = FrameHost();
    // Advanced search is on when there is no host or no setting kept.
    cmBuscaAvancada->setChecked(h ? h->LeCfgFormBool(objectName(), QStringLiteral("superbusca"), true)
                                  : true);
    CorBuscaAvancada();
    linha->addWidget(edBusca, 1);
    linha->addWidget(cmBuscaAvancada);
    layout->addLayout(linha);

    grid = new qz::widgets::DataGrid(this);
    grid->setObjectName(QStringLiteral("gridCliPesq2"));
    grid->setColumns({GridColumn::make(QStringLiteral("Nome"), QStringLiteral("Nome"), 220),
                      GridColumn::make(QStringLiteral("Codigo"), QStringLiteral("Código"), 80),
                      GridColumn::make(QStringLiteral("Debito"), QStringLiteral("Débito"), 80,
                                       QStringLiteral("R$ ,0.00;-R$ ,0.00")),
                      GridColumn::make(QStringLiteral("ValorCred"), QStringLiteral("Crédito"), 80),
                      GridColumn::make(QStringLiteral("DataNasc"), QStringLiteral("Data Nasc."), 80),
                      GridColumn::make(QStringLiteral("Rg"), QStringLiteral("RG"), 90),
                      GridColumn::make(QStringLiteral("Cpf"), QStringLiteral("CPF/CNPJ"), 110),
                      GridColumn::make(QStringLiteral("Mae"), QStringLiteral("Nome da Mãe"), 150),
                      GridColumn::make(QStringLiteral("Endereco"), QStringLiteral("Endereço"), 200)});
    grid->setGroupBoxVisible(false);
    grid->setFooterVisible(false);
    // A debt shows only above 90.00, white on red; below it the text takes the background's colour.
    grid->setCellHook([this](const qz::widgets::GridModel &m, int r, int c, qz::widgets::CellStyle &st) {
        const qz::widgets::GridSnapshot &s = m.snapshot();
        if (grid->columns()[size_t(c)].name != QLatin1String("Debito")) return;
        const QVariant v = s.value(r, s.fieldIndex(QStringLiteral("Debito")));
        // The snapshot holds money as Currency's raw integer, hence fromRaw. A null debt and one
        // of exactly 90.00 both go to the other branch.
        if (!v.isNull() && v.isValid() && qz::Currency::fromRaw(v.toLongLong()) > kDebitoAlerta) {
            st.foreground = Qt::white;
            st.background = Qt::red;
        } else {
            st.foreground = grid->palette().color(QPalette::Base);
        }
    });
    layout->addWidget(grid, 1);

    imgFoto = new QLabel(this);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setFixedWidth(160);
    imgFoto->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    imgFoto->setVisible(false);
    imgFoto->installEventFilter(this);
    principal->addWidget(imgFoto);

    auto *botoes = new QHBoxLayout;
    btnNovo = new QPushButton(QStringLiteral("Novo - F5"), this);
    btnNovo->setObjectName(QStringLiteral("btnNovo"));
    btnEditar = new QPushButton(QStringLiteral("Editar"), this);
    btnEditar->setObjectName(QStringLiteral("btnEditar"));
    btnEditar->setEnabled(false);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    botoes->addWidget(btnNovo);
    botoes->addWidget(btnEditar);
    botoes->addStretch();
    botoes->addWidget(btnOk);
    layout->addLayout(botoes);
    setConfirmButton(btnOk);
    // An auto-default button would take Enter when focused; with this off, Enter goes to Ok.
    for (QPushButton *b : {btnNovo, btnEditar})
        b->setAutoDefault(false);
    btnOk->setAutoDefault(false);
    btnOk->setDefault(true);

    connect(btnOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { protegido([this] { cmNovoClick(); }); });
    connect(grid, &qz::widgets::DataGrid::rowActivated, this, [this] { accept(); });
    // Rows also change when a search reloads the grid, which must not overwrite what is being
    // typed. FUpdating covers the form's own changes, and the focus test limits completion to rows
    // chosen in the grid.
    connect(grid, &qz::widgets::DataGrid::currentRowChanged, this, [this] {
        if (FUpdating) return;
        // A row chosen in the grid is what the box shows.
        if (grid->tableView()->hasFocus()) Completa(false);
        RefreshBotoes();
    });
    // textChanged also fires when the code sets the text, so the hint follows the box in both
    // cases. The search hangs on textEdited, which fires for the user's edits alone; completing
    // the text therefore starts no new search.
    connect(edBusca, &QLineEdit::textChanged, this,
            [this](const QString &t) { lbLocalize->setVisible(t.trimmed().isEmpty()); });
    connect(edBusca, &QLineEdit::textEdited, this, [this] {
        if (!FUpdating) protegido([this] { EditChange(); });
    });
    // The clicked signal comes from the user, so restoring the setting in the constructor does not
    // write it back.
    connect(cmBuscaAvancada, &QCheckBox::clicked, this, [this] {
        if (IFrameHost *fh = FrameHost())
            fh->GravaCfgFormBool(objectName(), QStringLiteral("superbusca"), cmBuscaAvancada->isChecked());
        CorBuscaAvancada();
        protegido([this] { procurar(); });
        edBusca->setFocus();
    });
    grid->tableView()->installEventFilter(this);
    if (IFrameHost *fh = FrameHost()) {
        try {
            // Loaded before the header signals are connected, so applying the kept widths does not
            // start a save.
            fh->CarregaLayoutGrid(*grid, kLayout, QString(), false);
        } catch (const std::exception &) {
            // No layout kept yet, or no store: the built-in columns.
        }
    }
    // A moved or resized column is kept once the user lets go of it.
    FSalvaLayout = new QTimer(this);
    FSalvaLayout->setSingleShot(true);
    FSalvaLayout->setInterval(300);
    connect(FSalvaLayout, &QTimer::timeout, this, [this] {
        if (IFrameHost *fh = FrameHost())
            protegido([&] { fh->SalvaLayoutGrid(*grid, kLayout, QString(), false); });
    });
    // Starting the timer again restarts its 300 ms, so the many signals of one drag end in a
    // single save after the last.
    const auto mudou = [this] { FSalvaLayout->start(); };
    connect(grid->header(), &QHeaderView::sectionMoved, this, mudou);
    connect(grid->header(), &QHeaderView::sectionResized, this, mudou);
}

TFrmCliPesq2::~TFrmCliPesq2() = default;

// Black when advanced search is on; otherwise grey, 8421504 being 128 for each of red, green and
// blue.
void TFrmCliPesq2::CorBuscaAvancada() {
    QPalette p = cmBuscaAvancada->palette();
    p.setColor(QPalette::WindowText, cmBuscaAvancada->isChecked() ? QColor(Qt::black) : QColor(8421504));
    cmBuscaAvancada->setPalette(p);
}

// Makes sure Tab and FBusca belong to the database now open. With the same database a refresh is
// enough; otherwise both are built again.
void TFrmCliPesq2::AbreTabelas() {
    qz::db::Database &db = DadosClientes().Db();
    if (Tab && FDb == &db) {
        Tab->refresh();
        return;
    }
    FBusca.reset();
    Tab = std::make_unique<Table>(db, QStringLiteral("Cliente"), QStringLiteral("IFornecedorNome"));
    Tab->setReadFields(kCampos);
    Tab->open();
    FBusca = std::make_unique<TBuscaCliente>(db);
    // Set last: if opening throws, FDb does not match the database and the next call builds
    // everything again.
    FDb = &db;
}

void TFrmCliPesq2::FechaTabelas() {
    FBusca.reset();
    Tab.reset();
    // Without this, FDb would go on pointing at a database that may be closed or replaced while
    // the form waits in the pool.
    FDb = nullptr;
}

// Resets a reused form to an empty name search, then tries to place it on customer aID. Zero or
// less leaves the box empty.
void TFrmCliPesq2::Prepara(std::int32_t aID) {
    AbreTabelas();
    FUpdating = true;
    edBusca->clear();
    FBuscaPor = TBuscaCliente::mNome;
    FBusca->Aplica(*Tab, FBuscaPor, QString());
    CarregaGrid();
    if (aID > 0) {
        // Found in the opening's list only: an inactive customer opens with an empty box.
        Table t(*FDb, QStringLiteral("Cliente"), QStringLiteral("IID"));
        t.setReadFields(QStringLiteral("ID;Nome;Inativo;Fornecedor"));
        t.open();
        if (t.findKey({Variant(qint64(aID))}) && !t.field(QStringLiteral("Inativo")).asBool() &&
            !t.field(QStringLiteral("Fornecedor")).asBool()) {
            edBusca->setText(t.field(QStringLiteral("Nome")).asString());
            FUpdating = false;
            procurar();
            // procurar ends with FUpdating false, because CarregaGrid clears it. It is set again
            // so that selecting the row does not run the row handler.
            FUpdating = true;
            const auto ids = Listados();
            // Several customers may share the name, so the row is picked by ID, not by position.
            for (size_t r = 0; r < ids.size(); ++r)
                if (ids[r] == aID) grid->setCurrentDataRow(int(r));
        }
    }
    FUpdating = false;
    RefreshBotoes();
}

// Runs the search for the text in the box and reloads the grid; true when there is a current row.
bool TFrmCliPesq2::procurar() {
    AbreTabelas();
    QString s = edBusca->text();
    // With the completion selected, the search is for what was typed before it.
    if (edBusca->hasSelectedText() && edBusca->selectionStart() > 0) s = s.left(edBusca->selectionStart());
    FBuscaPor = FBusca->Decide(s, cmBuscaAvancada->isChecked());
    FBusca->Aplica(*Tab, FBuscaPor, s.trimmed());
    CarregaGrid();
    RefreshBotoes();
    return grid->currentDataRow() >= 0;
}

// Runs after an edit by the user. Code searches and advanced searches list their rows but leave
// the typed text alone; blank text is not completed either.
void TFrmCliPesq2::EditChange() {
    const QString digitado = edBusca->text();
    if (!procurar() || digitado.trimmed().isEmpty()) return;
    if (FBuscaPor == TBuscaCliente::mCodigo || FBuscaPor == TBuscaCliente::mSuperBusca) return;
    Completa(false);
}

// Puts the current row's value in the box and selects the part the user has not typed. Typing "jo"
// with "João Silva" current gives pos 2, so the box shows the full name with its last 8 characters
// selected, and the next key replaces them. With aSelecionaTudo pos is 0 and the whole value is
// selected.
void TFrmCliPesq2::Completa(bool aSelecionaTudo) {
    const QString campo = TBuscaCliente::Campo(FBuscaPor);
    // A search without a field of its own has nothing to complete with, and neither has an empty
    // grid.
    if (campo.isEmpty() || grid->currentDataRow() < 0) return;
    const QString valor = grid->currentValue(campo).toString();
    const int pos = aSelecionaTudo ? 0 : edBusca->cursorPosition();
    const QString antes = edBusca->text().left(pos);
    // Only a value that goes on from what was typed (in any case or accent) completes it.
    if (!qz::db::WordIndex::fold(valor).startsWith(qz::db::WordIndex::fold(antes))) return;
    FUpdating = true;
    edBusca->setText(valor);
    edBusca->setSelection(pos, int(valor.size()) - pos);
    FUpdating = false;
}

// Loads the rows Tab now gives and makes the first one current. It leaves FUpdating false whatever
// it was before, so a caller that still needs it must set it again.
void TFrmCliPesq2::CarregaGrid() {
    FUpdating = true;
    grid->setSnapshot(FBusca->Linhas(*Tab, {}));
    if (grid->model()->snapshot().rowCount() > 0) grid->setCurrentDataRow(0);
    FUpdating = false;
}

// The IDs in the order of the grid's data rows, so an index found here can go straight to
// setCurrentDataRow.
std::vector<std::int32_t> TFrmCliPesq2::Listados() const {
    std::vector<std::int32_t> out;
    const qz::widgets::GridSnapshot &s = grid->model()->snapshot();
    const int c = s.fieldIndex(QStringLiteral("ID"));
    for (int r = 0; r < s.rowCount(); ++r)
        out.push_back(std::int32_t(s.value(r, c).toLongLong()));
    return out;
}

// Zero stands for no current row; callers treat an ID of zero or less as no customer.
std::int32_t TFrmCliPesq2::IDAtual() const {
    if (grid->currentDataRow() < 0) return 0;
    return std::int32_t(grid->currentValue(QStringLiteral("ID")).toLongLong());
}

// Brings buttons, selection and photo in line with the current row. Editing needs a row, the right
// and some text in the box: with an empty box the first row is current but not chosen, so the grid
// shows no selection.
void TFrmCliPesq2::RefreshBotoes() {
    const bool direito = TemDireitoCliente(drCadClientes);
    btnEditar->setEnabled(grid->currentDataRow() >= 0 && !edBusca->text().isEmpty() && direito);
    btnNovo->setEnabled(direito);
    grid->tableView()->setSelectionMode(btnEditar->isEnabled() ? QAbstractItemView::SingleSelection
                                                               : QAbstractItemView::NoSelection);
    QPixmap foto;
    if (btnEditar->isEnabled() && FDb) {
        qz::db::Query q(*FDb, QStringLiteral("SELECT Foto FROM Cliente WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), std::int64_t(IDAtual()));
        q.open();
        // An empty or unreadable image leaves the pixmap null, and the photo area is hidden.
        if (!q.eof()) foto.loadFromData(q.field(0).asBytes());
    }
    imgFoto->setVisible(!foto.isNull());
    if (!foto.isNull()) imgFoto->setPixmap(foto.scaledToWidth(imgFoto->width(), Qt::SmoothTransformation));
}

// False means cancelled, with the caller's values untouched. True with aID 0 means confirmed
// without a customer, for instance by emptying the box.
bool TFrmCliPesq2::Pesquisar(std::int32_t &aID, QString &aNome, double &aFidPontos, qz::Currency &aCredito,
                             qz::Currency &aDebito) {
    grid->setEnabled(false);
    Prepara(aID);
    grid->setEnabled(true);
    if (!runModal()) return false;
    // Taken before the results are cleared. The current row does not count when the box is empty.
    const std::int32_t id = edBusca->text().isEmpty() ? 0 : IDAtual();
    aID = 0;
    aNome.clear();
    aFidPontos = 0;
    aCredito = aDebito = qz::Currency();
    if (id <= 0) return true;
    // The balances are read again from the table, because the grid's rows date from the last
    // search. A customer deleted in between gives true with aID 0.
    Table t(*FDb, QStringLiteral("Cliente"), QStringLiteral("IID"));
    t.setReadFields(QStringLiteral("ID;Nome;FidPontos;ValorCred;Debito"));
    t.open();
    if (!t.findKey({Variant(qint64(id))})) return true;
    aID = id;
    aNome = t.field(QStringLiteral("Nome")).asString();
    aFidPontos = t.field(QStringLiteral("FidPontos")).asDouble();
    aCredito = t.field(QStringLiteral("ValorCred")).asCurrency();
    aDebito = t.field(QStringLiteral("Debito")).asCurrency();
    return true;
}

// The last search may exclude the customer, so range and filter are lifted first. Callers save the
// view before and put it back afterwards.
bool TFrmCliPesq2::PosicionaTab(std::int32_t aID) {
    Tab->cancelRange();
    Tab->setFiltered(false);
    return Tab->locate(QStringLiteral("ID"), {Variant(qint64(aID))});
}

// Edits the current customer with Tab standing on it, then returns to the same search and row.
void TFrmCliPesq2::cmEditarClick() {
    // A click on the photo also arrives here, past the button's own state.
    if (!btnEditar->isEnabled()) return;
    const std::int32_t id = IDAtual();
    const Table::View v = Tab->view();
    if (!PosicionaTab(id)) {
        Tab->setView(v);
        return;
    }
    const auto &editar = Dialogo(DialogosDados().TFrmCadCli_Editar, "TFrmCadCli.Editar");
    editar(*Tab, false);
    Tab->setView(v);
    // Reloading selects the first row, so the edited customer is looked up again. If the edit took
    // it out of the search, the first row stays current.
    CarregaGrid();
    const auto ids = Listados();
    for (size_t r = 0; r < ids.size(); ++r)
        if (ids[r] == id) grid->setCurrentDataRow(int(r));
    TTabelasDados &tb = DadosClientes().Tab();
    // Moves the program's shared customer table to the same customer, with the data just saved.
    tb.tbCli.refresh();
    tb.tbCli.locate(QStringLiteral("ID"), {Variant(qint64(id))});
    RefreshBotoes();
    edBusca->setFocus();
}

// Creates a customer and, when it was saved, answers the picker with it at once.
void TFrmCliPesq2::cmNovoClick() {
    // F5 calls this directly, so the disabled button alone would not stop a user without the
    // right.
    if (!TemDireitoCliente(drCadClientes)) return;
    const auto &novo = Dialogo(CadCliNovo(), "TFrmCadCli.Editar");
    const Table::View v = Tab->view();
    const std::int32_t id = novo(*Tab);
    Tab->setView(v);
    // The dialog gives -1 when nothing was saved; the view is already restored and the search goes
    // on.
    if (id <= 0) return;
    FUpdating = true;
    edBusca->clear();
    FUpdating = false;
    FBuscaPor = TBuscaCliente::mNome;
    FBusca->Aplica(*Tab, FBuscaPor, QString());
    // These calls come after Aplica so that they have the last word on index, range and filter.
    // The range runs from the new ID to the same ID, which leaves the grid with that customer
    // alone.
    Tab->setIndex(QStringLiteral("IID"));
    Tab->setRange({Variant(qint64(id))}, {Variant(qint64(id))});
    Tab->setFiltered(false);
    CarregaGrid();
    FUpdating = true;
    // The box must hold text here, because Pesquisar takes an empty one as no customer.
    edBusca->setText(grid->currentValue(QStringLiteral("Nome")).toString());
    FUpdating = false;
    TTabelasDados &tb = DadosClientes().Tab();
    tb.tbCli.refresh();
    tb.tbCli.locate(QStringLiteral("ID"), {Variant(qint64(id))});
    RefreshBotoes();
    accept();
}

void TFrmCliPesq2::keyPressEvent(QKeyEvent *event) {
    // Wherever the focus is, as the form previews its keys.
    if (event->key() == Qt::Key_F5) {
        protegido([this] { cmNovoClick(); });
        return;
    }
    BaseDialog::keyPressEvent(event);
}

// Refreshes the buttons, since rights may differ from the last time this pooled form was shown,
// and starts in the search box.
void TFrmCliPesq2::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    RefreshBotoes();
    edBusca->setFocus();
}

// Handles three widgets: a click on the photo edits, the grid gives its focus back to the box, and
// the box gets its arrow and deletion keys here. Returning true keeps the event from the widget.
bool TFrmCliPesq2::eventFilter(QObject *watched, QEvent *event) {
    if (watched == imgFoto && event->type() == QEvent::MouseButtonRelease) {
        protegido([this] { cmEditarClick(); });
        return true;
    }
    if (watched == grid->tableView() && event->type() == QEvent::FocusIn) {
        if (edBusca->text().isEmpty() && grid->currentDataRow() >= 0) Completa(true);
        // The delay leaves the grid focused long enough for the click to change the row, since the
        // row handler completes the box only while the grid has focus.
        QTimer::singleShot(100, this, [this] { edBusca->setFocus(); });
    }
    if (watched == edBusca && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, this, [this] { edBusca->selectAll(); });
    if (watched != edBusca || event->type() != QEvent::KeyPress)
        return BaseDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    switch (k->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int n = grid->model()->snapshot().rowCount();
        const int r = grid->currentDataRow() + (k->key() == Qt::Key_Up ? -1 : 1);
        // At the first or last row the key is swallowed and nothing moves.
        if (r < 0 || r >= n) return true;
        const bool vazio = edBusca->text().isEmpty();
        // The end of the typed part, to be kept while the rows go by.
        const int inicio =
            edBusca->hasSelectedText() ? edBusca->selectionStart() : int(edBusca->text().size());
        FUpdating = true;
        grid->setCurrentDataRow(r);
        FUpdating = false;
        const QString campo = TBuscaCliente::Campo(FBuscaPor);
        // In an advanced search the typed words stay in the box and just the row moves.
        if (FBuscaPor != TBuscaCliente::mSuperBusca && !campo.isEmpty()) {
            const QString valor = grid->currentValue(campo).toString();
            FUpdating = true;
            edBusca->setText(valor);
            if (vazio)
                edBusca->selectAll();
            else
                edBusca->setSelection(std::min(inicio, int(valor.size())),
                                      int(valor.size()) - std::min(inicio, int(valor.size())));
            FUpdating = false;
        }
        RefreshBotoes();
        return true;
    }
    case Qt::Key_Backspace:
        if (edBusca->hasSelectedText()) {
            if (edBusca->selectedText() == edBusca->text()) {
                // Clearing from code does not fire textEdited, so the search is started by hand.
                edBusca->clear();
                protegido([this] { procurar(); });
                return true;
            }
            // The last typed character goes with the completion.
            const int inicio = edBusca->selectionStart();
            // With "maria" in the box and "mar" typed, the selection grows from "ia" to "ria" and
            // the box's own Backspace leaves "ma". Otherwise the key would remove just the
            // completion, and the next search would put it straight back.
            if (inicio > 0) edBusca->setSelection(inicio - 1, int(edBusca->text().size()) - inicio + 1);
        }
        break;
    case Qt::Key_Delete:
        // Any selection counts, so Delete on a completed name empties the whole box, typed part
        // included.
        if (edBusca->hasSelectedText()) {
            edBusca->clear();
            protegido([this] { procurar(); });
            return true;
        }
        break;
    default:
        break;
    }
    return BaseDialog::eventFilter(watched, event);
}

// Lends a form with its tables open; it has to go back through ReleaseFrm, which Usa does by
// itself.
TFrmCliPesq2 *TFrmCliPesq2List::GetFrm() {
    static bool ligado = false;
    // Without an application object the connection is left for a later call.
    if (!ligado && qApp) {
        // Widgets go before the application does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { Limpa(); });
        ligado = true;
    }
    TFrmCliPesq2 *f = pool().GetObjFromPool();
    try {
        f->AbreTabelas();
    } catch (...) {
        // The caller gets no form when opening fails, so it is returned to the pool here before
        // the error goes on.
        ReleaseFrm(f);
        throw;
    }
    return f;
}

void TFrmCliPesq2List::ReleaseFrm(TFrmCliPesq2 *aFrm) {
    if (!aFrm) return;
    // An idle picker holds no cursor: the store may close or change while it waits.
    aFrm->FechaTabelas();
    pool().ReleaseObj(aFrm);
}

// The form returns to the pool when aUso ends, also by an exception. The reference must not be
// kept after that.
bool TFrmCliPesq2List::Usa(const std::function<bool(TFrmCliPesq2 &)> &aUso) {
    const std::unique_ptr<TFrmCliPesq2, void (*)(TFrmCliPesq2 *)> p(GetFrm(), &ReleaseFrm);
    return aUso(*p);
}

int TFrmCliPesq2List::Criados() {
    return pool().count();
}

int TFrmCliPesq2List::EmUso() {
    return pool().inUse();
}

// Runs when the event loop ends; the routine registered in pool() repeats the clearing for a
// program that quits without that signal.
void TFrmCliPesq2List::Limpa() {
    (void)pool().Clear();
}
