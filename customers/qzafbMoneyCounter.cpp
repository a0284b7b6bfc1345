/*
 * Counts cash by denomination: each row of MoedasCustom becomes a grid row with a spin box, and
 * line totals, the grand total and the saved counts follow what is typed. The grid is the working
 * copy: ID and face value sit in hidden columns, and totals are computed from them on demand.
 * PreencheGrid joins the table with the counts in the local settings, and each change of a spin
 * box writes the counts back. FPreenchendo silences that reaction while code sets the spin boxes
 * itself. Whatever alters MoedasCustom has to be followed by PreencheGrid, since the grid does not
 * follow the table by itself.
 */
#include "customers/qzafbMoneyCounter.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "objects/CatalogoDireitos.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzLang.h"
#include "objects/qzLocalIni.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/qzaFrmEditMoedas.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::Currency;

namespace {

// The order must match the header labels and the five columns given to the table. colID and
// colValor are hidden and carry their numbers under Qt::UserRole; their text is only a display
// form.
enum Coluna { colID, colDescr, colQuant, colTotal, colValor };
// One limit for both the spin boxes and the counts read back, so a saved number always fits its
// box.
constexpr int kQuantMax = 99999;
const QString kTabela = QStringLiteral("MoedasCustom");

// The entries of earlier versions, by row position.
const QRegularExpression &chaveAntiga() {
    // Compiled on the first call and then shared. The digits must follow the first underscore
    // directly, so "contador_3" gives 3 while today's "contador_id_3" does not match.
    static const QRegularExpression re(QStringLiteral("^contador_(\\d+)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A count as saved; what is not a number counts as 0.
int leContador(const QString &texto) {
    // The clamp keeps the number within the spin box's range: "120000" gives 99999 and "-4" gives
    // 0. Digits too long for an int fail to parse and so give 0, not the maximum.
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? std::clamp(n, 0, kQuantMax) : 0;
}

// The flags leave out Qt::ItemIsEditable, so descriptions and totals cannot be typed over; the
// count is entered through the spin box alone. The table takes ownership of the item once setItem
// receives it.
QTableWidgetItem *celula(const QString &texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
    auto *item = new QTableWidgetItem(texto);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alinhamento);
    return item;
}

} // namespace

// Builds and wires the widgets without reading the database; the rows arrive later through
// AtualizaDireitos, when a store is open.
TfbMoneyCounter::TfbMoneyCounter(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbMoneyCounter"));
    setWindowTitle(Descricao());
    auto *barra = new QHBoxLayout;
    cmZerar = new QPushButton(QStringLiteral("Zerar Contador"), panPri);
    cmZerar->setObjectName(QStringLiteral("cmZerar"));
    cmAbrirCaixa = new QPushButton(QStringLiteral("Abrir Caixa"), panPri);
    cmAbrirCaixa->setObjectName(QStringLiteral("cmAbrirCaixa"));
    cmFecharCaixa = new QPushButton(QStringLiteral("Fechar Caixa"), panPri);
    cmFecharCaixa->setObjectName(QStringLiteral("cmFecharCaixa"));
    cmEditarMoedas = new QPushButton(QStringLiteral("Editar Moedas"), panPri);
    cmEditarMoedas->setObjectName(QStringLiteral("cmEditarMoedas"));
    cmEditarMoedas->setCheckable(true);
    for (QPushButton *b : {cmZerar, cmAbrirCaixa, cmFecharCaixa, cmEditarMoedas})
        barra->addWidget(b);
    barra->addStretch();

    panTop = new QWidget(panPri);
    panTop->setObjectName(QStringLiteral("panTop"));
    auto *top = new QHBoxLayout(panTop);
    top->setContentsMargins(0, 0, 0, 0);
    btnIncluir = new QPushButton(QStringLiteral("Incluir"), panTop);
    btnIncluir->setObjectName(QStringLiteral("btnIncluir"));
    btnEditarMoeda = new QPushButton(QStringLiteral("Editar"), panTop);
    btnEditarMoeda->setObjectName(QStringLiteral("btnEditarMoeda"));
    btnExcluir = new QPushButton(QStringLiteral("Excluir"), panTop);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    lkRestaurar = new QPushButton(QStringLiteral("Restaurar Padrão"), panTop);
    lkRestaurar->setObjectName(QStringLiteral("lkRestaurar"));
    lkRestaurar->setFlat(true);
    lkRestaurar->setStyleSheet(QStringLiteral("color: palette(link); text-decoration: underline;"));
    for (QPushButton *b : {btnIncluir, btnEditarMoeda, btnExcluir})
        top->addWidget(b);
    top->addStretch();
    top->addWidget(lkRestaurar);
    // Starts hidden to agree with the unchecked cmEditarMoedas; from then on the button's toggled
    // signal shows and hides it.
    panTop->hide();

    tvCedula = new QTableWidget(0, 5, panPri);
    tvCedula->setObjectName(QStringLiteral("tvCedula"));
    tvCedula->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Cédula / Moeda"),
                                         QStringLiteral("Quant"), QStringLiteral("Total"), QString()});
    QFont cabecalho = tvCedula->horizontalHeader()->font();
    cabecalho.setPointSize(8);
    tvCedula->horizontalHeader()->setFont(cabecalho);
    tvCedula->setColumnHidden(colID, true);
    tvCedula->setColumnHidden(colValor, true);
    tvCedula->setColumnWidth(colDescr, 200);
    tvCedula->setColumnWidth(colQuant, 90);
    tvCedula->setColumnWidth(colTotal, 120);
    tvCedula->horizontalHeader()->setStretchLastSection(false);
    tvCedula->verticalHeader()->hide();
    tvCedula->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvCedula->setSelectionMode(QAbstractItemView::SingleSelection);

    lbTotal = new QLabel(panPri);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont negrito = lbTotal->font();
    negrito.setBold(true);
    lbTotal->setFont(negrito);

    auto *conteudo = new QVBoxLayout;
    conteudo->addLayout(barra);
    conteudo->addWidget(panTop);
    conteudo->addWidget(tvCedula);
    conteudo->addWidget(lbTotal);
    // A widget can hold only one top-level layout, so when the panel already has a box layout the
    // content is nested in it instead of replacing it.
    if (auto *box = qobject_cast<QBoxLayout *>(panPri->layout()))
        box->addLayout(conteudo);
    else
        panPri->setLayout(conteudo);

    connect(cmZerar, &QPushButton::clicked, this, [this] { protegido([this] { cmZerarClick(); }); });
    connect(cmAbrirCaixa, &QPushButton::clicked, this, [this] {
        protegido([] {
            if (TDados *d = TDados::Dados()) d->AbreCaixa();
        });
        // Reads the session state again after the command, so the button shown follows CaixaAberto
        // and not the mere fact of the click.
        AtualizaDireitos();
    });
    connect(cmFecharCaixa, &QPushButton::clicked, this, [this] {
        protegido([] {
            if (TDados *d = TDados::Dados()) d->FechaCaixa();
        });
        AtualizaDireitos();
    });
    connect(cmEditarMoedas, &QPushButton::toggled, panTop, &QWidget::setVisible);
    connect(btnIncluir, &QPushButton::clicked, this, [this] { protegido([this] { cmIncluirClick(); }); });
    connect(btnEditarMoeda, &QPushButton::clicked, this,
            [this] { protegido([this] { cmEditarMoedaClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { protegido([this] { cmExcluirClick(); }); });
    connect(lkRestaurar, &QPushButton::clicked, this, [this] { protegido([this] { lkRestaurarClick(); }); });
}

// ID 12 gives "contador_id_12". The "id_" part keeps the key outside the pattern of chaveAntiga,
// so PreencheGrid cannot take it for a row position and move it.
QString TfbMoneyCounter::ChaveContador(std::int64_t aID) {
    return QStringLiteral("contador_id_") + QString::number(aID);
}

void TfbMoneyCounter::AfterConstruction() {
    TFrmBase::AfterConstruction();
    // The rights refresh of the base opens the store's denominations when a store is open.
    AtualizaDireitos();
}

bool TfbMoneyCounter::TemBanco() const {
    TDados *d = TDados::Dados();
    return d && d->DBAberto();
}

// Shows either the open or the close button by the session state and enables them by the
// drAbrirFecharCaixa right. It loads the grid only while there are no rows, so later calls leave
// the rows on screen alone; if the grid stays empty, the next call tries again.
void TfbMoneyCounter::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    TDados *d = TDados::Dados();
    const bool aberto = d && d->Estado.CaixaAberto > 0;
    const bool pode = d && d->TemDireitoAtual(drAbrirFecharCaixa);
    cmAbrirCaixa->setVisible(!aberto);
    cmFecharCaixa->setVisible(aberto);
    cmAbrirCaixa->setEnabled(pode);
    cmFecharCaixa->setEnabled(pode);
    if (tvCedula->rowCount() == 0 && TemBanco()) {
        protegido([this] {
            qz::db::Query q(TDados::Dados()->Db(), QStringLiteral("SELECT COUNT(*) FROM MoedasCustom"));
            q.open();
            // An empty table is seeded before the grid reads it. The grid has no rows at this
            // point, so CarregaPadrao finds no counts to carry over.
            if (q.field(0).asInt64() == 0) CarregaPadrao();
            PreencheGrid();
        });
    }
}

void TfbMoneyCounter::FiltraDados() {
    TFrmBase::FiltraDados();
    AtualizaDireitos();
}

// The count lives in the cell's widget, not in a table item: colQuant has no item, so item() there
// would return null.
QSpinBox *TfbMoneyCounter::spin(int aLinha) const {
    return qobject_cast<QSpinBox *>(tvCedula->cellWidget(aLinha, colQuant));
}

// Rebuilds the value from the raw integer that AddCedula stored, so the formatted text is never
// parsed back.
qz::Currency TfbMoneyCounter::ValorLinha(int aLinha) const {
    return Currency::fromRaw(tvCedula->item(aLinha, colValor)->data(Qt::UserRole).toLongLong());
}

std::int64_t TfbMoneyCounter::IDLinha(int aLinha) const {
    return tvCedula->item(aLinha, colID)->data(Qt::UserRole).toLongLong();
}

int TfbMoneyCounter::Quant(int aLinha) const {
    return spin(aLinha)->value();
}

qz::Currency TfbMoneyCounter::TotalLinha(int aLinha) const {
    return ValorLinha(aLinha) * Quant(aLinha);
}

// Adds up the rows afresh on each call instead of keeping a running sum, so it cannot drift from
// the spin boxes. An empty grid gives zero.
qz::Currency TfbMoneyCounter::TotalGeral() const {
    Currency t;
    for (int i = 0; i < tvCedula->rowCount(); ++i)
        t += TotalLinha(i);
    return t;
}

// Appends a row whose total is still blank; the caller fills it with AtualizaLinha once the count
// is set.
void TfbMoneyCounter::AddCedula(std::int64_t aID, const QString &aDescricao, qz::Currency aValor) {
    const int linha = tvCedula->rowCount();
    tvCedula->insertRow(linha);
    QTableWidgetItem *id = celula(QString::number(aID));
    id->setData(Qt::UserRole, qlonglong(aID));
    tvCedula->setItem(linha, colID, id);
    tvCedula->setItem(linha, colDescr, celula(aDescricao));
    tvCedula->setItem(linha, colTotal, celula(QString(), Qt::AlignRight | Qt::AlignVCenter));
    QTableWidgetItem *valor = celula(MoedaStr(aValor));
    valor->setData(Qt::UserRole, qlonglong(aValor.raw()));
    tvCedula->setItem(linha, colValor, valor);
    auto *q = new QSpinBox(tvCedula);
    q->setRange(0, kQuantMax);
    q->setAlignment(Qt::AlignRight);
    q->setButtonSymbols(QAbstractSpinBox::NoButtons);
    tvCedula->setCellWidget(linha, colQuant, q);
    // The handler captures the spin box and looks its row up at the time of the change, so it does
    // not depend on the row number the box had when it was created.
    connect(q, &QSpinBox::valueChanged, this, [this, q] {
        // While PreencheGrid loads the counts, a save here would write the zeros of the rows not
        // yet loaded over their stored counts, which would then be read back as 0.
        if (FPreenchendo) return;
        for (int i = 0; i < tvCedula->rowCount(); ++i) {
            if (spin(i) != q) continue;
            AtualizaLinha(i);
            // Makes the row being counted the current one, so that the edit and delete buttons act
            // on it.
            tvCedula->setCurrentCell(i, colDescr);
        }
        AtualizaRodape();
        protegido([this] { SalvaContadores(); });
    });
}

void TfbMoneyCounter::AtualizaLinha(int aLinha) {
    const Currency total = TotalLinha(aLinha);
    // A zero total is shown as a blank cell, so that only the counted denominations stand out.
    tvCedula->item(aLinha, colTotal)->setText(total == Currency() ? QString() : MoedaStr(total));
}

void TfbMoneyCounter::AtualizaRodape() {
    lbTotal->setText(MoedaStr(TotalGeral()));
}

// Rebuilds the rows from scratch, so counts survive only through the settings. Typed counts are
// already there, because the spin box handler saves on each change.
void TfbMoneyCounter::PreencheGrid() {
    FPreenchendo = true;
    tvCedula->setRowCount(0);
    qz::db::Query q(TDados::Dados()->Db(),
                    QStringLiteral("SELECT ID, Descricao, Valor FROM MoedasCustom ORDER BY ID"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        AddCedula(q.field(0).asInt64(), q.field(1).asString(), q.field(2).asCurrency());

    // Counts of an earlier version were kept by row position: each goes once to the denomination that row
    // shows now, and is then kept by its number.
    qz::SettingsFile &ini = IniLocal();
    // The old entries are collected before any is moved, because the loop below adds and removes
    // keys in the same settings.
    QMap<int, QString> antigos;
    for (const QString &nome : ini.names()) {
        const QRegularExpressionMatch m = chaveAntiga().match(nome);
        if (m.hasMatch()) antigos.insert(m.captured(1).toInt(), ini.value(nome));
    }
    for (auto it = antigos.cbegin(); it != antigos.cend(); ++it) {
        // With "contador_2" holding 5 and row 2 showing ID 9, the 5 moves to "contador_id_9". A
        // count already stored under the ID wins, and a position past the last row is dropped; in
        // each case the old key is removed, so the move is not repeated.
        if (it.key() < tvCedula->rowCount() && !ini.contains(ChaveContador(IDLinha(it.key()))))
            ini.setValue(ChaveContador(IDLinha(it.key())), it.value());
        ini.remove(QStringLiteral("contador_") + QString::number(it.key()));
    }
    for (int i = 0; i < tvCedula->rowCount(); ++i) {
        spin(i)->setValue(leContador(ini.value(ChaveContador(IDLinha(i)))));
        // Called directly because the spin box handler is muted here, and setting a box to the
        // value it already has would send no signal anyway.
        AtualizaLinha(i);
    }
    FPreenchendo = false;
    AtualizaRodape();
    // Without old entries the counts have just come from the settings, so there is nothing new to
    // write.
    if (!antigos.isEmpty()) SalvaContadores();
}

// Writes the count of each row shown, zeros included, and then stores the settings once. Keys of
// denominations no longer in the grid are not touched; whoever deletes a denomination removes its
// key.
void TfbMoneyCounter::SalvaContadores() {
    qz::SettingsFile &ini = IniLocal();
    for (int i = 0; i < tvCedula->rowCount(); ++i)
        ini.setValue(ChaveContador(IDLinha(i)), QString::number(Quant(i)));
    SalvaIniLocal();
}

// Replaces the contents of MoedasCustom but not the grid, which goes on showing the old rows until
// PreencheGrid runs. The old counts are read from those rows, so they must still be in place when
// this is called.
void TfbMoneyCounter::CarregaPadrao() {
    qz::db::Database &db = TDados::Dados()->Db();
    // The counts go with their face value to the new rows, never by position.
    QMap<qint64, int> porValor;
    for (int i = 0; i < tvCedula->rowCount(); ++i) {
        if (Quant(i) > 0) porValor.insert(ValorLinha(i).raw(), Quant(i));
        // The keys go because the rows are about to be deleted and the new ones get their own IDs.
        IniLocal().remove(ChaveContador(IDLinha(i)));
    }
    QString pais = ConfigGlobal().Pais.trimmed().toUpper();
    {
        qz::db::Query q(db, QStringLiteral("SELECT COUNT(*) FROM Moedas WHERE Pais = :p"));
        q.setParam(QStringLiteral("p"), pais);
        q.open();
        // A country without rows in Moedas falls back to one of three sets chosen by the program's
        // language; the Portuguese branch serves when neither Spanish nor English is active.
        if (q.field(0).asInt64() == 0)
            pais = EhLinguaES()   ? QStringLiteral("QELES")
                   : EhLinguaEN() ? QStringLiteral("QELEN")
                                  : QStringLiteral("QELPT");
    }
    qz::db::Table t(db, kTabela, QStringLiteral("IID"));
    // The delete and the inserts share one transaction, committed after the last row, so the old
    // set gives way to the new one as a whole.
    qz::db::TransactionGuard tr(db, {kTabela});
    {
        qz::db::Query apaga(db, QStringLiteral("DELETE FROM MoedasCustom"));
        apaga.exec();
    }
    t.open();
    tr.watch(t);
    qz::db::Query q(db, QStringLiteral("SELECT Descricao, TipoMoeda, Valor, Pais FROM Moedas WHERE Pais = :p "
                                       "ORDER BY ID"));
    q.setParam(QStringLiteral("p"), pais);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        t.append();
        t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        t.field(QStringLiteral("Descricao")).setString(q.field(0).asString());
        t.field(QStringLiteral("TipoMoeda")).setString(q.field(1).asString());
        t.field(QStringLiteral("Valor")).setCurrency(q.field(2).asCurrency());
        t.field(QStringLiteral("Pais")).setString(q.field(3).asString());
        t.post();
        // take() removes the count as it hands it over, so it goes to the first new row of that
        // face value and a second row of the same value does not count it again. Three notes of
        // 5.00 stay three on the new 5.00 row; a count whose value is not among the defaults is
        // dropped.
        const int n = porValor.take(q.field(2).asCurrency().raw());
        if (n > 0)
            IniLocal().setValue(ChaveContador(t.field(QStringLiteral("ID")).asInt64()), QString::number(n));
    }
    tr.commit();
}

void TfbMoneyCounter::cmZerarClick() {
    // Muting the handler saves the counts once at the end instead of once for each row reset.
    FPreenchendo = true;
    for (int i = 0; i < tvCedula->rowCount(); ++i) {
        spin(i)->setValue(0);
        AtualizaLinha(i);
    }
    FPreenchendo = false;
    AtualizaRodape();
    SalvaContadores();
}

// currentRow() is -1 when no cell is current. Throwing here lets the edit and delete handlers use
// the row without a check of their own.
int TfbMoneyCounter::LinhaAtual() const {
    const int linha = tvCedula->currentRow();
    if (linha < 0 || linha >= tvCedula->rowCount())
        throw EVeltrin(QStringLiteral("Nenhuma moeda selecionada."));
    return linha;
}

// Cancelling the dialog changes nothing. The grid is read again rather than extended by a row,
// which keeps the order by ID and picks up the new row's number.
void TfbMoneyCounter::cmIncluirClick() {
    Currency valor;
    QString descricao;
    if (!TfrmEditMoedas::editar(valor, descricao)) return;
    qz::db::Table t(TDados::Dados()->Db(), kTabela, QStringLiteral("IID"));
    t.open();
    t.append();
    t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    t.field(QStringLiteral("Pais")).setString(ConfigGlobal().Pais);
    t.field(QStringLiteral("Descricao")).setString(descricao);
    t.field(QStringLiteral("Valor")).setCurrency(valor);
    t.post();
    PreencheGrid();
}

// The row keeps its ID and therefore its count, while its total follows the new value: 4 pieces
// changed from 2.00 to 5.00 go from 8.00 to 20.00.
void TfbMoneyCounter::cmEditarMoedaClick() {
    const int linha = LinhaAtual();
    Currency valor = ValorLinha(linha);
    QString descricao = tvCedula->item(linha, colDescr)->text();
    if (!TfrmEditMoedas::editar(valor, descricao)) return;
    qz::db::Query q(TDados::Dados()->Db(),
                    QStringLiteral("UPDATE MoedasCustom SET Descricao = :d, Valor = :v WHERE ID = :id"));
    q.setParam(QStringLiteral("d"), descricao);
    q.setParam(QStringLiteral("v"), valor);
    q.setParam(QStringLiteral("id"), IDLinha(linha));
    q.exec();
    PreencheGrid();
}

void TfbMoneyCounter::cmExcluirClick() {
    const int linha = LinhaAtual();
    const QString descricao = tvCedula->item(linha, colDescr)->text();
    if (!SimNao(QStringLiteral("Confirma a exclusão de %1?").arg(descricao))) return;
    // Taken before the grid is rebuilt, after which the row number may stand for another
    // denomination.
    const std::int64_t id = IDLinha(linha);
    qz::db::Query q(TDados::Dados()->Db(), QStringLiteral("DELETE FROM MoedasCustom WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), id);
    q.exec();
    IniLocal().remove(ChaveContador(id));
    PreencheGrid();
    // Stores the removal of the key as well; PreencheGrid saves only when it has moved old
    // entries.
    SalvaContadores();
}

// The order matters: CarregaPadrao needs the old rows for their counts, and PreencheGrid must show
// the new rows before SalvaContadores writes, or the counts would be saved again under the deleted
// IDs.
void TfbMoneyCounter::lkRestaurarClick() {
    if (!SimNao(QStringLiteral("Restaurar configuração de moedas para o padrão do sistema?"))) return;
    CarregaPadrao();
    PreencheGrid();
    SalvaContadores();
}
