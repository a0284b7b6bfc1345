/*
 * Runs the payment dialog: a table with one amount per payment row, a discount line and a strip
 * that shows change, OK, the missing amount or an error. The state lives in a TModeloPagamento;
 * the widgets pass what the user does to it and are then repainted from it by Desenha (table and
 * summary) or AtualizaResumo (summary alone). Editar and EditarCC both go through Executa, which
 * loads the model, runs the dialog and writes the results back after acceptance. FDesenhando keeps
 * repainting from being taken for user input, and FEdicao remembers the amount a row had before
 * its editor opened.
 */
#include "sales/qzaFrmPagEspecie.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "objects/CatalogoDireitos.h"
#include "objects/FormatSettings.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzEspecie.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "platform/db/Query.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/DireitosVenda.h"
#include "sales/GanchosVendas.h"
#include "sales/ModeloPagamento.h"
#include "sales/ValorDigitado.h"
#include "sales/qzaFrmConfigConfirmaDeb.h"
#include "sales/qzaFrmConfigEspecies.h"
#include "sales/qzaFrmTrocoMax.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/MostraExcecao.h"
#include "shell/dmImgEsp.h"
#include "shell/qzaFrmOpcoes.h"

using qz::Currency;

namespace {
// ColDescr is also where the current cell is parked to close an open amount editor, so it has to
// stay read-only. ColTipo is hidden and holds the row type as text.
enum { ColDescr, ColValor, ColTipo };
// Picture of the credit row in the 48-pixel list; the other rows take theirs from the payment
// kind.
constexpr int ImgCredito = 4;

// The amount as the edit shows it: the currency decimals, the program's decimal separator, nothing for 0.
QString TextoValor(Currency v) {
    if (v == Currency()) return {};
    const qz::FormatSettings f = qz::programFormat();
    // The configured decimals are held to 0 to 4 before formatting. With two decimals and a comma
    // as separator, 12.34 is first written with a point and then becomes 12,34.
    QString s = v.toString(std::clamp(f.currencyDecimals, 0, 4));
    return s.replace(QLatin1Char('.'), f.decimalSeparator);
}

// The amount editor reports when it opens and every keystroke, so that "Falta" and "Troco" follow what is
// being typed and a text that does not read gives the row back the amount it had.
class EditorValor : public QStyledItemDelegate {
public:
    // Both callbacks get the row number; Digitado also gets the whole text in the editor, not just
    // the last key.
    struct TAvisos {
        std::function<void(int)> Abriu;
        std::function<void(int, const QString &)> Digitado;
    };
    EditorValor(QObject *parent, TAvisos aAvisos)
        : QStyledItemDelegate(parent), FAvisos(std::move(aAvisos)) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        // Font and reports apply to a line edit, which is what Qt's default factory makes for text
        // cells; another kind of editor would be returned as it is.
        if (auto *ed = qobject_cast<QLineEdit *>(w)) {
            // Typed in the cell's own size and side, as the amount shows once posted.
            ed->setFont(index.data(Qt::FontRole).value<QFont>());
            ed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            const int linha = index.row();
            // Has to come before the first keystroke is reported: Digitado overwrites the row's
            // amount in the model, and the earlier one could no longer be read from there.
            FAvisos.Abriu(linha);
            // textEdited fires for the user's typing and not when the view fills the editor, so
            // opening a cell changes no amount. With the editor as context, the connection ends
            // when it is destroyed.
            connect(ed, &QLineEdit::textEdited, ed,
                    [this, linha](const QString &t) { FAvisos.Digitado(linha, t); });
        }
        return w;
    }

private:
    TAvisos FAvisos;
};

// An approved card operation exists for the payment line.
bool LinhaPagaCartao(const qz::Guid &aLinha) {
    TDados *d = TDados::Dados();
    // Without the data module the answer is that no operation exists. A failing query is
    // different: it throws, and Salvar deals with that when the model asks during a save.
    if (!d) return false;
    qz::db::Query q(
        d->Db(),
        QStringLiteral("SELECT COUNT(*) AS N FROM TEF_Tran WHERE PagEspecie = :g AND StatusOper = 0"));
    q.setParam(QStringLiteral("g"), aLinha);
    q.open();
    return q.field(QStringLiteral("N")).asInt64() > 0;
}

QLabel *rotulo(const QString &texto, QWidget *pai, int tamanho, bool negrito, const char *nome = nullptr) {
    auto *l = new QLabel(texto, pai);
    if (nome) l->setObjectName(QLatin1String(nome));
    QFont f = l->font();
    f.setPointSize(tamanho);
    f.setBold(negrito);
    l->setFont(f);
    return l;
}
} // namespace

// Arguments of one call, gathered for Executa. The reference members are bound to the caller's
// variables, so the struct must not outlive the call. Editar and EditarCC fill it by position:
// swapping two neighbours of the same type, such as produtos and troco, would still compile, so a
// new field has to be added at the same place in both lists.
struct TFrmPagEspecie::TParametros {
    const QString &uID;
    bool novo;
    TqzPagEspecies &pagEsp;
    TqzDebCredValidator *validator;
    Currency produtos;
    Currency troco;
    Currency frete;
    bool podeDesconto;
    Currency &descRat;
    double &descPerc;
    bool &descPorPerc;
    bool &imprimir;
    const TGetTaxEvent &onGetTax;
    bool &vq;
    bool &pagDebito;
    bool podeSalvar;
    bool podeDebito;
    bool podeCredito;
    bool cc;
    const TDescontoAlteradoEvent &onDesconto;
};

// Builds and connects the widgets, but there is no model yet: Executa creates it afterwards.
// Handlers that may run before that, such as those of the table, therefore test FModelo first.
TFrmPagEspecie::TFrmPagEspecie(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("TFrmPagEspecie"));
    setWindowTitle(QStringLiteral("Pagamento"));
    resize(620, 640);
    auto *layout = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    topo->addWidget(rotulo(QStringLiteral("Total a Pagar"), this, 16, true));
    topo->addStretch();
    lbTotal = rotulo(QString(), this, 20, true, "lbTotal");
    lbTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    topo->addWidget(lbTotal);
    layout->addLayout(topo);

    auto *desc = new QHBoxLayout;
    lbDesconto = rotulo(QStringLiteral("Desconto (F3):"), this, 11, false, "lbDesconto");
    lbDesconto->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so eventFilter turns the mouse press into a call of Desconto.
    lbDesconto->installEventFilter(this);
    lbDescPerc = rotulo(QString(), this, 11, false, "lbDescPerc");
    lbDescValor = rotulo(QString(), this, 11, false, "lbDescValor");
    desc->addWidget(lbDesconto);
    desc->addWidget(lbDescPerc);
    desc->addStretch();
    desc->addWidget(lbDescValor);
    layout->addLayout(desc);

    tvEsp = new QTableWidget(0, 3, this);
    tvEsp->setObjectName(QStringLiteral("tvEsp"));
    tvEsp->horizontalHeader()->hide();
    tvEsp->verticalHeader()->hide();
    tvEsp->setColumnHidden(ColTipo, true);
    tvEsp->horizontalHeader()->setSectionResizeMode(ColDescr, QHeaderView::Stretch);
    tvEsp->setColumnWidth(ColValor, 190);
    tvEsp->verticalHeader()->setDefaultSectionSize(58);
    tvEsp->setIconSize(QSize(48, 48));
    tvEsp->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvEsp->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a row opens its amount editor at once. Keys that mean something else on the table,
    // such as Insert, plus, F3 and Enter, are taken by eventFilter before the view sees them.
    tvEsp->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                           QAbstractItemView::EditKeyPressed);
    tvEsp->setStyleSheet(
        QStringLiteral("QTableWidget { background: white; }"
                       "QTableWidget::item:selected:active { background: rgb(255,255,170); "
                       "color: black; }"
                       "QTableWidget::item:selected:!active { background: white; color: black; }"));
    EditorValor::TAvisos avisos;
    avisos.Abriu = [this](int aLinha) {
        const bool existe = FModelo && aLinha >= 0 && aLinha < int(FModelo->Linhas().size());
        // Remembers the row and its amount for as long as the edit lasts; a row the model does not
        // have counts as zero.
        FEdicao = {aLinha, existe ? FModelo->Linhas()[size_t(aLinha)].Valor : qz::Currency()};
    };
    avisos.Digitado = [this](int aLinha, const QString &aTexto) {
        // Text from a row other than the one last opened is ignored, since FEdicao.Antes would be
        // another row's amount.
        if (!FModelo || aLinha != FEdicao.Linha) return;
        // A text that does not read (yet) counts as the amount the row had.
        FModelo->SetValor(aLinha, LeValorDigitadoEstrito(aTexto).value_or(FEdicao.Antes));
        // The summary alone is refreshed here: Desenha would rewrite the cell under the open
        // editor.
        AtualizaResumo();
    };
    tvEsp->setItemDelegateForColumn(ColValor, new EditorValor(tvEsp, std::move(avisos)));
    tvEsp->installEventFilter(this);
    layout->addWidget(tvEsp, 1);

    // Pages are found by index, so the order in which they are added below is fixed: change 0, OK
    // 1, missing 2, error 3. AtualizaResumo relies on these numbers.
    paginas = new QStackedWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    auto pagina = [this]() {
        auto *w = new QWidget(paginas);
        paginas->addWidget(w);
        return new QHBoxLayout(w);
    };
    QHBoxLayout *pTroco = pagina();
    pTroco->addWidget(rotulo(QStringLiteral("Troco"), this, 18, true));
    cbCreditar = new QCheckBox(QStringLiteral("Salvar troco como crédito em conta"), this);
    cbCreditar->setObjectName(QStringLiteral("cbCreditar"));
    pTroco->addWidget(cbCreditar);
    pTroco->addStretch();
    lbTroco = rotulo(QString(), this, 18, true, "lbTroco");
    lbTroco->setStyleSheet(QStringLiteral("color: rgb(0,128,0);"));
    pTroco->addWidget(lbTroco);
    QHBoxLayout *pOk = pagina();
    lbOk = rotulo(QStringLiteral("✔ OK"), this, 18, true, "lbOk");
    lbOk->setStyleSheet(QStringLiteral("color: rgb(0,128,0);"));
    pOk->addStretch();
    pOk->addWidget(lbOk);
    QHBoxLayout *pFalta = pagina();
    lbFalta = rotulo(QStringLiteral("Falta"), this, 18, true, "lbFalta");
    cbDebitar = new QCheckBox(QStringLiteral("Deixar em débito"), this);
    cbDebitar->setObjectName(QStringLiteral("cbDebitar"));
    // Stays disabled until Executa has looked up the user's right to leave a debt.
    cbDebitar->setEnabled(false);
    lbFaltaValor = rotulo(QString(), this, 18, true, "lbFaltaValor");
    lbFaltaValor->setStyleSheet(QStringLiteral("color: rgb(192,0,0);"));
    pFalta->addWidget(lbFalta);
    pFalta->addWidget(cbDebitar);
    pFalta->addStretch();
    pFalta->addWidget(lbFaltaValor);
    QHBoxLayout *pErro = pagina();
    lbErro = rotulo(QString(), this, 11, true, "lbErro");
    lbErro->setWordWrap(true);
    lbErro->setStyleSheet(QStringLiteral("color: rgb(192,0,0);"));
    pErro->addWidget(lbErro, 1);
    // One height for the four pages, so that the table does not jump when the page changes while
    // an amount is being typed.
    paginas->setFixedHeight(56);
    layout->addWidget(paginas);

    layout->addWidget(new QLabel(QStringLiteral("Observações:"), this));
    edObs = new QPlainTextEdit(this);
    edObs->setObjectName(QStringLiteral("edObs"));
    edObs->setFixedHeight(54);
    layout->addWidget(edObs);

    auto *botoes = new QHBoxLayout;
    btnOpcoes = new QToolButton(this);
    btnOpcoes->setObjectName(QStringLiteral("btnOpcoes"));
    btnOpcoes->setText(QStringLiteral("⚙"));
    btnOpcoes->setToolTip(QStringLiteral("Configurar opção para tela de pagamento"));
    cbImprimir = new QCheckBox(QStringLiteral("Imprimir"), this);
    cbImprimir->setObjectName(QStringLiteral("cbImprimir"));
    btnSalvar = new QPushButton(QStringLiteral("Salvar (F2)"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Inside a dialog Qt makes push buttons auto-default, and Enter could press one of them. Enter
    // on the table has its own rule in eventFilter.
    for (QPushButton *b : {btnSalvar, btnCancelar})
        b->setAutoDefault(false);
    botoes->addWidget(btnOpcoes);
    botoes->addWidget(cbImprimir);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    setConfirmButton(btnSalvar);

    connect(btnSalvar, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnOpcoes, &QToolButton::clicked, this, [this] { Opcoes(); });
    connect(cbImprimir, &QCheckBox::clicked, this, [this] { AtualizaResumo(); });
    // The clicked signal answers to the user and not to setChecked, so AtualizaResumo can set the
    // box from the model without coming back here. The table is redrawn as well, unlike for the
    // credit box below.
    connect(cbDebitar, &QCheckBox::clicked, this, [this](bool v) {
        FModelo->SetDebitar(v);
        Desenha();
    });
    connect(cbCreditar, &QCheckBox::clicked, this, [this](bool v) {
        FModelo->SetCreditar(v);
        AtualizaResumo();
    });
    // This signal also fires when the program writes a cell; ValorEditado tells the two apart by
    // FDesenhando.
    connect(tvEsp, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) { ValorEditado(it); });
    connect(tvEsp, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
        // Moves made by Desenha itself are skipped, otherwise each redraw would queue another. A
        // negative row means that the table has no current cell.
        if (FDesenhando || !FModelo || linha < 0) return;
        FModelo->SetFoco(linha);
        // Redrawn once the view has finished moving its current cell.
        QTimer::singleShot(0, this, [this] { Desenha(); });
    });
}

// Defined here, where TModeloPagamento is a complete type, as deleting the model requires.
TFrmPagEspecie::~TFrmPagEspecie() = default;

// The variant without incoming change: it passes zero for it and false for cc, so Executa reports
// through aVq and leaves the credit flag of aPagEsp alone. The unnamed bool is ignored.
bool TFrmPagEspecie::Editar(const QString &uID, bool aNovo, TqzPagEspecies &aPagEsp,
                            TqzDebCredValidator *aValidator, Currency aProdutos, Currency aFrete,
                            bool aPodeDesconto, Currency &aDescRat, double &aDescPerc, bool &aDescPorPerc,
                            bool &aImprimir, const TGetTaxEvent &aOnGetTax, bool &aVq, bool &aPagDebito,
                            bool aPodeSalvar, bool aPodeDebito, bool aPodeCredito, bool,
                            const TDescontoAlteradoEvent &aOnDesconto) {
    TParametros p{uID,           aNovo,       aPagEsp,     aValidator,   aProdutos, Currency(), aFrete,
                  aPodeDesconto, aDescRat,    aDescPerc,   aDescPorPerc, aImprimir, aOnGetTax,  aVq,
                  aPagDebito,    aPodeSalvar, aPodeDebito, aPodeCredito, false,     aOnDesconto};
    return Executa(p);
}

// The variant with incoming change aTroco: cc is true, so the choice to keep change as credit is
// stored in aPagEsp and aVq is not written. The unnamed bool is ignored here too.
bool TFrmPagEspecie::EditarCC(const QString &uID, bool aNovo, TqzPagEspecies &aPagEsp,
                              TqzDebCredValidator *aValidator, Currency aProdutos, Currency aTroco,
                              Currency aFrete, bool aPodeDesconto, Currency &aDescRat, double &aDescPerc,
                              bool &aDescPorPerc, bool &aImprimir, const TGetTaxEvent &aOnGetTax, bool &aVq,
                              bool &aPagDebito, bool aPodeSalvar, bool aPodeDebito, bool aPodeCredito, bool,
                              const TDescontoAlteradoEvent &aOnDesconto) {
    TParametros p{uID,           aNovo,       aPagEsp,     aValidator,   aProdutos, aTroco,     aFrete,
                  aPodeDesconto, aDescRat,    aDescPerc,   aDescPorPerc, aImprimir, aOnGetTax,  aVq,
                  aPagDebito,    aPodeSalvar, aPodeDebito, aPodeCredito, true,      aOnDesconto};
    return Executa(p);
}

// The order matters: the model is created from the context, then gets its callbacks, then the
// amounts through Carrega, then its rows through Monta, and only after that can Desenha show them.
// The callbacks may hold references to p and the model because both live until the dialog is
// closed.
bool TFrmPagEspecie::Executa(TParametros &p) {
    TFrmPagEspecie dlg;
    TContextoPagamento ctx;
    ctx.Novo = p.novo;
    ctx.PodeDesconto = p.podeDesconto;
    ctx.PodeDebito = p.podeDebito;
    ctx.PodeCredito = p.podeCredito;
    ctx.PagDebito = p.pagDebito;
    ctx.Brasil = ConfigGlobal().PaisBrasil();
    ctx.LinkPagamento = LinkPagamentoDisponivel();
    ctx.ConfirmarDebito = ConfigGlobal().ConfirmarDebito;
    ctx.DireitoDebito = TemDireitoVenda(drDeixarDebito);
    dlg.FModelo = std::make_unique<TModeloPagamento>(gEspecies(), p.pagEsp, ctx);
    TModeloPagamento &m = *dlg.FModelo;
    m.OnGetTax = p.onGetTax;
    m.TrocoOk = &TFrmTrocoMax::TrocoOk;
    m.LinhaPagaCartao = &LinhaPagaCartao;
    const QString uid = p.uID;
    // The sale's UID is captured by value. With no card hook installed the answer is true, so the
    // row is not held back for lack of one.
    m.PagaCartao = [uid](TqzPagEspecie &aLinha, const TqzEspecie &aEspecie) {
        const auto &tef = GanchosVendas().TEF_PagaLinha;
        return tef ? tef(uid, aLinha, aEspecie) : true;
    };
    // The model has a validator of its own, filled from the caller's here and copied back at the
    // end if the payment is accepted.
    if (p.validator) m.Validator().Assign(*p.validator);
    // The caller hears of a new discount while the dialog is still open, and so even if it is
    // cancelled later. Its own discount variables are set after acceptance.
    if (p.onDesconto)
        dlg.OnChangeDesconto = [&p, &m] { p.onDesconto(m.DescRat(), m.DescPerc(), m.DescPorPerc()); };
    dlg.FUID = p.uID;
    // Two separate conditions: the box is hidden when this sale cannot be left in debt, and merely
    // greyed when the user lacks the right to do so.
    dlg.cbDebitar->setVisible(p.podeDebito);
    dlg.cbDebitar->setEnabled(ctx.DireitoDebito);
    dlg.btnSalvar->setEnabled(p.podeSalvar);
    m.Carrega(p.produtos, p.frete, p.descRat, p.descPerc, p.descPorPerc, p.cc ? p.troco : Currency());
    dlg.edObs->setPlainText(p.pagEsp.Obs());
    m.Monta();
    dlg.Desenha();
    dlg.tvEsp->setFocus();
    // Cancelling returns before any of the write-backs below, so discount, print choice and
    // validator keep the caller's values.
    if (!dlg.runModal()) return false;
    p.descRat = m.DescRat();
    p.descPerc = m.DescPerc();
    p.descPorPerc = m.DescPorPerc();
    p.pagEsp.SetProdutos(p.produtos);
    p.pagEsp.SetTaxIncluir(m.Tax());
    p.imprimir = dlg.cbImprimir->isChecked();
    // Each variant reports one flag: the credit choice goes into the payment rows, the other into
    // the caller's variable.
    if (p.cc)
        p.pagEsp.SetCreditar(m.Creditar());
    else
        p.vq = m.Vq();
    if (p.validator) p.validator->Assign(m.Validator());
    return true;
}

// The cell's item, made once: redrawing keeps the items, so that an open edit or the focus stays put.
QTableWidgetItem *TFrmPagEspecie::Celula(int aLinha, int aColuna) {
    QTableWidgetItem *it = tvEsp->item(aLinha, aColuna);
    if (!it) {
        // The table owns the item once setItem has been called. Setting it and changing its text
        // emit itemChanged, so new cells are to be made while FDesenhando is set.
        it = new QTableWidgetItem;
        // Leaves out the editable flag everywhere but in the amount column, which keeps the
        // default flags and can therefore open an editor.
        if (aColuna != ColValor)
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        else
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tvEsp->setItem(aLinha, aColuna, it);
    }
    return it;
}

// Repaints the rows from the model and then the summary. While FDesenhando is set, the signals
// caused by writing texts and moving the current cell are ignored; otherwise each written amount
// would go back to the model as if typed.
void TFrmPagEspecie::Desenha() {
    FDesenhando = true;
    const TModeloPagamento &m = *FModelo;
    const auto &linhas = m.Linhas();
    tvEsp->setRowCount(int(linhas.size()));
    TdmImgEsp *imgs = dmImgEsp();
    for (int i = 0; i < int(linhas.size()); ++i) {
        const TLinhaPagamento &l = linhas[std::size_t(i)];
        QTableWidgetItem *descr = Celula(i, ColDescr);
        QFont f = descr->font();
        // The credit row carries a second line with the credit available, so its font is smaller,
        // 14 points against 18, to fit the fixed row height.
        if (l.Tipo == tpLinhaCredito) {
            f.setPointSize(14);
            descr->setText(m.Nome(i) + QStringLiteral("\nCrédito Total = ") + MoedaStr(m.CredDisp()));
        } else {
            f.setPointSize(18);
            descr->setText(m.Nome(i));
        }
        descr->setFont(f);
        const int img = l.Tipo == tpLinhaCredito ? ImgCredito : gEspecies().ImgIndex(l.Especie);
        // Cells are reused, so an empty icon is set on purpose when there is no picture: it
        // removes the one left by the row shown there before.
        descr->setIcon(imgs && imgs->imgs48.valid(img) ? QIcon(imgs->imgs48.image(img)) : QIcon());
        QTableWidgetItem *valor = Celula(i, ColValor);
        QFont fv = valor->font();
        fv.setPointSize(18);
        valor->setFont(fv);
        valor->setText(TextoValor(l.Valor));
        Celula(i, ColTipo)->setText(QString::number(l.Tipo));
    }
    // The current cell moves only when the model's row differs from it. Setting it each time would
    // take the user back to the amount column and close an editor open on that row.
    if (m.Foco() >= 0 && m.Foco() < tvEsp->rowCount() && tvEsp->currentRow() != m.Foco())
        tvEsp->setCurrentCell(m.Foco(), ColValor);
    FDesenhando = false;
    AtualizaResumo();
}

// Repaints everything around the table from the model and touches no cell, which is why it can run
// at each keystroke in the amount editor.
void TFrmPagEspecie::AtualizaResumo() {
    const TModeloPagamento &m = *FModelo;
    lbTotal->setText(MoedaStr(m.TotalSemDesconto()));
    // Without a discount the two labels are emptied instead of showing zeros.
    if (m.DescRat() > Currency()) {
        lbDescPerc->setText(QStringLiteral("(") + PercStr(m.DescPerc()) + QStringLiteral(")"));
        lbDescValor->setText(MoedaStr(m.DescRat()));
    } else {
        lbDescPerc->clear();
        lbDescValor->clear();
    }
    switch (m.Pagina()) {
    case TPaginaPagamento::Troco:
        paginas->setCurrentIndex(0);
        break;
    case TPaginaPagamento::Ok:
        paginas->setCurrentIndex(1);
        break;
    case TPaginaPagamento::Falta:
        paginas->setCurrentIndex(2);
        break;
    case TPaginaPagamento::Erro:
        paginas->setCurrentIndex(3);
        break;
    }
    // The texts and boxes are filled whichever page is up, so a change of page never brings up an
    // old value.
    lbTroco->setText(MoedaStr(m.Troco()));
    cbCreditar->setVisible(m.CreditarVisivel());
    cbCreditar->setChecked(m.Creditar());
    lbFaltaValor->setText(MoedaStr(m.Falta()));
    cbDebitar->setChecked(m.Debitar());
    cbDebitar->setStyleSheet(m.Debitar() ? QStringLiteral("color: red; font-weight: bold;")
                                         : QStringLiteral("color: black;"));
    lbErro->setText(m.Erro());
}

// Takes the amount that the editor has posted. If a row with 50.00 is edited to "abc", FEdicao
// holds 50.00 since the editor opened, the text does not read, 50.00 goes back to the model, the
// cell is redrawn with it and the message quotes "abc".
void TFrmPagEspecie::ValorEditado(QTableWidgetItem *aItem) {
    if (FDesenhando || !FModelo || aItem->column() != ColValor) return;
    // Copied before Desenha overwrites the cell, because the message needs the text as typed.
    const QString texto = aItem->text();
    const std::optional<qz::Currency> valor = LeValorDigitadoEstrito(texto);
    const int linha = aItem->row();
    // The remembered amount is used just for the row it belongs to; for another row the model
    // keeps what it has.
    if (valor)
        FModelo->SetValor(linha, *valor);
    else if (linha == FEdicao.Linha)
        FModelo->SetValor(linha, FEdicao.Antes);
    Desenha();
    // The amount the row had stays; the message says why the text was not taken.
    if (!valor) MsgInfo(MsgValorIlegivel(texto), true);
}

void TFrmPagEspecie::PostaValorDigitado() {
    // F2 or a click on the button while an amount is still in its editor: the amount counts, as after Enter.
    const QWidget *foco = QApplication::focusWidget();
    // An open editor is a child of the table's viewport. Focus anywhere else, the table itself
    // included, means that no amount is waiting to be posted.
    if (!foco || !tvEsp->viewport()->isAncestorOf(foco)) return;
    // Read before the move, since both change with the current cell and the user is to end up
    // where they were.
    const int linha = tvEsp->currentRow(), coluna = tvEsp->currentColumn();
    tvEsp->setCurrentCell(linha, ColDescr); // leaving the cell posts its editor
    tvEsp->setCurrentCell(linha, coluna);
}

// Posts an amount still being typed, asks the model to save and closes the dialog if the answer is
// Ok. Every other outcome leaves it open with the amounts in place.
void TFrmPagEspecie::Salvar() {
    PostaValorDigitado();
    // Enter and other routes than a click can lead here, so the state that Executa gave the button
    // is tested again.
    if (!btnSalvar->isEnabled()) return;
    TModeloPagamento &m = *FModelo;
    TModeloPagamento::TResultado r;
    try {
        r = m.Salvar();
    } catch (const std::exception &e) {
        // The store out of reach (its card operations are read): the payment stays on screen.
        const TSemConexao sem = SemConexao(e);
        // Only a lost connection is handled here; other errors go on to whoever called.
        if (sem == TSemConexao::Nao) throw;
        LogDebugClassEx(QStringLiteral("TFrmPagEspecie"), QStringLiteral("Salvar: ") + e.what(), true);
        MsgInfo(MsgVendaSemConexao(sem), true);
        return;
    }
    switch (r) {
    case TModeloPagamento::TResultado::Ok:
        break;
    case TModeloPagamento::TResultado::Recusado:
        Desenha();
        if (!m.Mensagem().isEmpty()) MsgInfo(m.Mensagem(), true);
        return;
    // The model wants the contact validated first. The hook gets the model's own validator to fill
    // in; without a hook the user sees the message alone.
    case TModeloPagamento::TResultado::Validar:
        Desenha();
        if (const auto &validar = GanchosVendas().TFrmEditContatoValidar_Editar)
            validar(m.Validator());
        else
            MsgInfo(m.Mensagem(), true);
        // Validating does not save by itself: the user has to save again, and the model then
        // decides with the validator as it now stands.
        return;
    }
    // The notes are not tracked while typing; they are handed over here, once the model has
    // accepted the payment.
    m.PagEsp().SetObs(edObs->toPlainText());
    accept();
}

// The discount dialog works on a sale, so a temporary one carries the current discount and freight
// to it and brings the answer back. Refusing that dialog leaves the model unchanged.
void TFrmPagEspecie::Desconto() {
    try {
        TqzMovEst me;
        me.SetDescRat(FModelo->DescRat());
        me.SetDescPerc(FModelo->DescPerc());
        me.SetDescPorPerc(FModelo->DescPorPerc());
        me.SetFrete(FModelo->Frete());
        if (!Dialogo(GanchosVendas().TFrmEditDesc_Editar, "TFrmEditDesc.Editar")(me)) return;
        // Taken before SetDesconto replaces it. The callback runs when the amount differs: going
        // from 10.00 to 12.00 calls it, while switching between percentage and value with the
        // amount still at 10.00 does not.
        const Currency anterior = FModelo->DescRat();
        FModelo->SetDesconto(me.DescRat(), me.DescPerc(), me.DescPorPerc());
        Desenha();
        if (OnChangeDesconto && anterior != me.DescRat()) OnChangeDesconto();
    } catch (const std::exception &e) {
        // Errors from the discount dialog or from the caller's callback end here, and the payment
        // stays open.
        MostraExcecao(this, QStringLiteral("TFrmPagEspecie.Desconto"), e);
    }
}

void TFrmPagEspecie::InsereLinha() {
    tvEsp->setCurrentCell(tvEsp->currentRow(), ColDescr); // posts a pending edit
    // The model may refuse a new row, and then there is nothing to redraw.
    if (FModelo->InsereLinha()) Desenha();
}

// After the options dialog the order is: read the pending notices, post the open edit, let the
// model take in the changed kinds, redraw. The edit is posted while its row number still means the
// same row, as AtualizaEspecies may lay the rows out differently.
void TFrmPagEspecie::Opcoes() {
    TFrmOpcoes::Editar(QStringLiteral("Opções de Pagamento"),
                       {ClasseOpcao<TFrmConfigEspecies>(), ClasseOpcao<TFrmConfigConfirmaDeb>()}, false,
                       this);
    // Back to the payment with what was set up there: the kinds saved come back as the store server's
    // notices, read here before the rows are laid out again, and the amounts typed so far stay.
    if (TDados *d = TDados::Dados(); d && d->DBAberto()) d->CM().ProcessaMensagens();
    tvEsp->setCurrentCell(tvEsp->currentRow(), ColDescr); // posts a pending edit
    FModelo->AtualizaEspecies();
    Desenha();
    // Insert, plus and Enter are handled for the table, so the focus has to return to it for them
    // to work again.
    tvEsp->setFocus();
}

// Handles clicks on the discount label and the special keys of the table. Returning true ends the
// event there; everything else goes to the base dialog.
bool TFrmPagEspecie::eventFilter(QObject *watched, QEvent *event) {
    if (watched == lbDesconto && event->type() == QEvent::MouseButtonPress) {
        Desconto();
        return true;
    }
    if (watched == tvEsp && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        switch (k->key()) {
        // Consumed, so that a plus pressed on the table adds a row instead of opening the amount
        // editor with that character.
        case Qt::Key_Insert:
        case Qt::Key_Plus:
            InsereLinha();
            return true;
        case Qt::Key_F3:
            Desconto();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // From the amount editor too: the view posts the amount on its next turn, and the page is looked
            // at after that.
            QTimer::singleShot(0, this, [this] {
                // Judged on the page that results from the posted amount. If something is still
                // missing, or the model reports an error, Enter merely posts; with OK or change it
                // saves. The timer is tied to the dialog, so nothing runs if that has been
                // destroyed meanwhile.
                if (btnSalvar->isEnabled() && (FModelo->Pagina() == TPaginaPagamento::Ok ||
                                               FModelo->Pagina() == TPaginaPagamento::Troco))
                    Salvar();
            });
            return true;
        default:
            break;
        }
    }
    return BaseDialog::eventFilter(watched, event);
}

void TFrmPagEspecie::keyPressEvent(QKeyEvent *event) {
    // Covers F3 while the focus is outside the table, for instance in the notes. On the table
    // eventFilter has already consumed the key, so the discount dialog does not open twice.
    if (event->key() == Qt::Key_F3) {
        Desconto();
        return;
    }
    BaseDialog::keyPressEvent(event);
}
