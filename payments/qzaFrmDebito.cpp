/*
 * Shows a customer's debts as a tree of tickable rows and turns the ticked ones into a payment, or
 * shows a stored payment without letting it change. Editar ties the dialog to the caller's
 * TqzDebito, Preenche builds one top-level row per item, and each tick then goes through Totaliza,
 * which recomputes the selected total. Salvar checks the amount, hands a copy to the payment step
 * and writes back to the caller's object only once that step confirms. Row i of the grid must stay
 * item i of FDeb->Itens(), because totals, ticks and the final removal all pair them by index.
 */
#include "payments/qzaFrmDebito.h"

#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "objects/CatalogoDireitos.h"
#include "objects/FormatSettings.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzDebito.h"
#include "payments/ValorComSinal.h"
#include "platform/db/Query.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaConfigRecibo.h"
#include "sales/ValorDigitado.h"
#include "sales/qzaFrmEditObs.h"
#include "sales/qzaFrmPagEspecie.h"
#include "shell/Dados.h"

using qz::Currency;

namespace {

// The order must match the header labels set in the constructor, since these values are used
// directly as column numbers.
enum ColunaDebito { ColPagar, ColData, ColDescr, ColTotal };

// Also the value the history query in Preenche filters ITran.TipoItem on, so it has to agree with
// the stored rows.
constexpr int TipoItemVenda = 1;
constexpr int TipoItemFrete = 6;

// Writes up to three decimals and drops trailing zeros: 2 gives "2.000" and then "2", 1.25 gives
// "1.250" and then "1.25". The loop stops once the point is gone, so the zero of "10" survives.
// The program's decimal separator goes in last because the trimming looks for a point.
QString textoQuant(double q) {
    QString s = QString::number(q, 'f', 3);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s.replace(u'.', qz::programFormat().decimalSeparator);
}

// A zero date, as when the lookup found no record, leaves the cell empty.
QString textoDataHora(const qz::DateTime &d) {
    return d.isZero() ? QString() : d.format(QStringLiteral("dd/mm/yyyy hh:nn"));
}

// The standard payment step. It edits local copies of the payment kinds, discount and notes and
// stores them in aDeb only after TFrmPagEspecie confirms, so a cancel returns false with aDeb as
// it was. The notes travel inside copia, hence SetObs before the call and Obs() after it.
bool pagamentoDebitoPadrao(TqzDebito &aDeb, bool aNovo, Currency aValor) {
    TqzPagEspecies copia;
    copia.Assign(aDeb.PagEsp());
    copia.SetObs(aDeb.Obs);
    Currency desc = aDeb.Desconto;
    double perc = aDeb.DescPerc;
    bool porPerc = aDeb.DescPorPerc, imprimir = false, vq = false, pagDebito = true;
    if (!TFrmPagEspecie::Editar(QString(), aNovo, copia, nullptr, aValor, Currency(), true, desc, perc,
                                porPerc, imprimir, {}, vq, pagDebito, aNovo, false, false, false))
        return false;
    aDeb.Desconto = desc;
    aDeb.DescPerc = perc;
    aDeb.DescPorPerc = porPerc;
    aDeb.PagEsp().Assign(copia);
    aDeb.Obs = copia.Obs();
    return true;
}

} // namespace

// Returns a reference to a static, so assigning to it replaces the payment step for all later
// dialogs. A replacement must return false to cancel; Salvar then stays open and leaves the
// request alone.
TFrmDebito::TPagamento &TFrmDebito::Pagamento() {
    static TPagamento f = &pagamentoDebitoPadrao;
    return f;
}

// Empty until something is assigned to it; the button then does nothing when clicked.
std::function<void(TqzDebito &aDeb)> &TFrmDebito::ImprimeDemonstrativo() {
    static std::function<void(TqzDebito &)> f;
    return f;
}

TFrmDebito::TFrmDebito(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmDebito"));
    setWindowTitle(QStringLiteral("Pagamento de Débito"));
    resize(760, 520);
    auto *lay = new QVBoxLayout(this);
    lbCliente = new QLabel(this);
    lbCliente->setObjectName(QStringLiteral("lbCliente"));
    lay->addWidget(lbCliente);
    auto *titulo = new QLabel(QStringLiteral("Itens em Débito:"), this);
    titulo->setAlignment(Qt::AlignCenter);
    lay->addWidget(titulo);
    grid = new QTreeWidget(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHeaderLabels({QStringLiteral("Pagar"), QStringLiteral("Data"), QStringLiteral("Descrição"),
                           QStringLiteral("Débito")});
    grid->header()->setSectionResizeMode(ColDescr, QHeaderView::Stretch);
    grid->installEventFilter(this);
    // The row under the mouse shows that a click ticks it.
    grid->setMouseTracking(true);
    grid->viewport()->installEventFilter(this);
    lay->addWidget(grid, 1);
    auto *sel = new QHBoxLayout;
    btnTodos = new QPushButton(QStringLiteral("Selecionar Todos"), this);
    btnTodos->setObjectName(QStringLiteral("btnTodos"));
    btnNenhum = new QPushButton(QStringLiteral("Nenhum"), this);
    btnNenhum->setObjectName(QStringLiteral("btnNenhum"));
    sel->addWidget(btnTodos);
    sel->addWidget(btnNenhum);
    sel->addStretch();
    lay->addLayout(sel);

    auto *valores = new QHBoxLayout;
    rbTotal = new QRadioButton(QStringLiteral("Pagamento TOTAL"), this);
    rbTotal->setObjectName(QStringLiteral("rbTotal"));
    rbParcial = new QRadioButton(QStringLiteral("Pagamento PARCIAL"), this);
    rbParcial->setObjectName(QStringLiteral("rbParcial"));
    // Set before the toggled signal is connected, so ModoPagamento doesn't run here; Editar calls
    // it once the rows are filled.
    rbTotal->setChecked(true);
    edPagar = new QLineEdit(this);
    edPagar->setObjectName(QStringLiteral("edPagar"));
    edTotal = new QLineEdit(this);
    edTotal->setObjectName(QStringLiteral("edTotal"));
    edTotal->setReadOnly(true);
    edTotal->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit *e : {edPagar, edTotal}) {
        e->setAlignment(Qt::AlignRight);
        e->setMinimumWidth(150);
    }
    valores->addWidget(rbTotal);
    valores->addWidget(rbParcial);
    valores->addWidget(edPagar);
    valores->addStretch();
    valores->addWidget(new QLabel(QStringLiteral("Total:"), this));
    valores->addWidget(edTotal);
    lay->addLayout(valores);

    lbObs = new QLabel(QStringLiteral("Observações (F4)"), this);
    lbObs->setObjectName(QStringLiteral("lbObs"));
    lbObs->installEventFilter(this);
    lay->addWidget(lbObs);
    edObs = new QPlainTextEdit(this);
    edObs->setObjectName(QStringLiteral("edObs"));
    edObs->setReadOnly(true);
    edObs->setFixedHeight(50);
    edObs->viewport()->installEventFilter(this);
    lay->addWidget(edObs);

    auto *botoes = new QHBoxLayout;
    cbRecibo = new QCheckBox(QStringLiteral("Emitir Recibo"), this);
    cbRecibo->setObjectName(QStringLiteral("cbRecibo"));
    btnDemonstrativo = new QPushButton(QStringLiteral("Imprimir Demonstrativo"), this);
    btnDemonstrativo->setObjectName(QStringLiteral("btnDemonstrativo"));
    btnSalvar = new QPushButton(QStringLiteral("&Salvar - F2"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // QDialog makes its push buttons auto-default, which would let Enter press whichever one has
    // the focus.
    for (QPushButton *b : {btnTodos, btnNenhum, btnDemonstrativo, btnSalvar, btnCancelar})
        b->setAutoDefault(false);
    botoes->addWidget(cbRecibo);
    botoes->addWidget(btnDemonstrativo);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    lay->addLayout(botoes);
    setConfirmButton(btnSalvar);

    connect(grid, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *it) { Alterna(it); });
    // Moving to a debt opens its payment history. The item is null when the grid is cleared or has
    // no current row.
    connect(grid, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem *it) {
        if (it && !it->parent()) it->setExpanded(true);
    });
    connect(btnTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(btnNenhum, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    // One connection is enough: the two radio buttons exclude each other, so choosing either one
    // toggles rbTotal.
    connect(rbTotal, &QRadioButton::toggled, this, [this] { ModoPagamento(); });
    connect(btnDemonstrativo, &QPushButton::clicked, this, [this] {
        if (const auto &f = ImprimeDemonstrativo()) {
            // A printing error becomes a message and the dialog stays open; an exception must not
            // escape into Qt's event loop.
            try {
                f(*FDeb);
            } catch (const std::exception &e) {
                MsgInfo(QString::fromUtf8(e.what()), true);
            }
        }
    });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// An index with no row, such as -1, counts as not ticked.
bool TFrmDebito::Marcado(int aLinha) const {
    const QTreeWidgetItem *it = grid->topLevelItem(aLinha);
    return it && it->checkState(ColPagar) == Qt::Checked;
}

// Rebuilds the grid from FDeb, one top-level row per item in the same order, and ends in Totaliza.
// Freight items take their date from Tran, the others from MovEst with the product's name. Without
// TDados, or when the record isn't found, the row still appears with its generic description and
// no date, so the index pairing holds.
void TFrmDebito::Preenche() {
    TDados *d = TDados::Dados();
    grid->clear();
    for (int i = 0; i < FDeb->Itens().Count(); ++i) {
        const TqzItemDebito &item = *FDeb->Itens().GetItem(i);
        auto *linha = new QTreeWidgetItem(grid);
        // Without ItemIsUserCheckable Qt doesn't flip the box itself. Alterna does it on
        // itemClicked; with the flag, a click on the box would flip it twice and end where it
        // began.
        linha->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Everything starts ticked, so the first proposal is to pay the whole debt. For a stored
        // payment it also makes FTotSel the sum of all its items, which Editar compares with the
        // amount paid.
        linha->setCheckState(ColPagar, Qt::Checked);
        linha->setText(ColTotal, MoedaStr(item.idTotal));
        linha->setTextAlignment(ColTotal, Qt::AlignRight | Qt::AlignVCenter);
        QString descr;
        qz::DateTime quando;
        if (item.idTipoItem == TipoItemFrete) {
            descr = QStringLiteral("Taxa de Entrega / Frete");
            if (d) {
                qz::db::Query q(d->Db(), QStringLiteral("SELECT DataHora FROM Tran WHERE ID = :id"));
                q.setParam(QStringLiteral("id"), std::int64_t(item.idItemID));
                q.open();
                if (!q.isEmpty()) quando = q.field(0).asDateTime();
            }
        } else {
            descr = QStringLiteral("Venda");
            if (d) {
                qz::db::Query q(d->Db(),
                                QStringLiteral("SELECT m.DataHora, m.Quant, p.Descricao FROM MovEst m "
                                               "LEFT JOIN Produto p ON p.ID = m.Produto WHERE m.ID = :id"));
                q.setParam(QStringLiteral("id"), std::int64_t(item.idItemID));
                q.open();
                if (!q.isEmpty()) {
                    quando = q.field(0).asDateTime();
                    // The LEFT JOIN keeps the movement when its product is gone: the date is still
                    // shown and the text stays "Venda". Otherwise it reads like "2 x " and the
                    // product's description.
                    if (!q.field(2).isNull())
                        descr =
                            textoQuant(q.field(1).asDouble()) + QStringLiteral(" x ") + q.field(2).asString();
                }
            }
            // The item's history of payments.
            if (d && item.idTipoItem == TipoItemVenda) {
                qz::db::Query h(d->Db(),
                                QStringLiteral("SELECT Tran, DataHora, Total, Desconto, Pago FROM ITran "
                                               "WHERE TipoItem = :t AND ItemID = :id ORDER BY DataHora, ID"));
                h.setParam(QStringLiteral("t"), TipoItemVenda);
                h.setParam(QStringLiteral("id"), std::int64_t(item.idItemID));
                h.open();
                for (h.first(); !h.eof(); h.next()) {
                    // History lines are children of the debt's row. Having a parent is what keeps
                    // them out of the ticking, the totals and the mouse highlight.
                    auto *det = new QTreeWidgetItem(linha);
                    det->setFlags(Qt::ItemIsEnabled);
                    det->setText(ColData, textoDataHora(h.field(1).asDateTime()));
                    det->setText(ColDescr, QStringLiteral("Tran %1 - Total %2 - Desconto %3 - Pago %4")
                                               .arg(h.field(0).asInt64())
                                               .arg(MoedaStr(h.field(2).asCurrency()),
                                                    MoedaStr(h.field(3).asCurrency()),
                                                    MoedaStr(h.field(4).asCurrency())));
                }
            }
        }
        linha->setText(ColData, textoDataHora(quando));
        linha->setText(ColDescr, descr);
    }
    Totaliza();
}

// Recomputes both totals from the ticks and refreshes each row's font. With debts of 30, 50 and 20
// and the last one unticked, FTotDeb is 100 and FTotSel 80. It must run after every change of
// ticks, since Salvar relies on FTotSel.
void TFrmDebito::Totaliza() {
    FTotDeb = Currency();
    Currency sel;
    for (int i = 0; i < grid->topLevelItemCount(); ++i) {
        const Currency v = FDeb->Itens().GetItem(i)->idTotal;
        FTotDeb += v;
        QTreeWidgetItem *it = grid->topLevelItem(i);
        const bool marcado = Marcado(i);
        if (marcado) sel += v;
        Destaca(it);
    }
    FTotSel = sel;
    // In partial mode the typed amount is left alone when ticks change; Salvar compares it with
    // the new total.
    if (rbTotal->isChecked()) {
        FPagar = FTotSel;
        edPagar->setText(MoedaStr(FPagar));
    }
    edTotal->setText(MoedaStr(FTotSel));
    const QFontMetrics fm(edPagar->font());
    // Both boxes grow together with the longer text and don't go below 150 pixels.
    const int largura =
        std::max({fm.horizontalAdvance(edPagar->text()), fm.horizontalAdvance(edTotal->text())}) + 20;
    edPagar->setMinimumWidth(std::max(150, largura));
    edTotal->setMinimumWidth(std::max(150, largura));
}

// Derives the row's fonts from its tick and from FMouseRec, so both must be up to date before the
// call. The underline is applied after ColTotal has its font and so reaches ColPagar only.
void TFrmDebito::Destaca(QTreeWidgetItem *aItem) {
    const int linha = grid->indexOfTopLevelItem(aItem);
    QFont f = aItem->font(ColTotal);
    f.setBold(Marcado(linha));
    f.setUnderline(false);
    aItem->setFont(ColTotal, f);
    f.setUnderline(linha == FMouseRec);
    aItem->setFont(ColPagar, f);
}

// Moves the highlight to row aLinha, with -1 for none. FMouseRec changes before the repaint
// because Destaca reads it, and both the old and the new row are redone so that the old one loses
// its underline. For -1, topLevelItem gives null and is skipped.
void TFrmDebito::SobMouse(int aLinha) {
    // A stored payment cannot be ticked: nothing invites a click.
    if (!FNovo) aLinha = -1;
    // Mouse moves arrive in streams; nothing needs redoing while the pointer stays on one row.
    if (aLinha == FMouseRec) return;
    const int antes = FMouseRec;
    FMouseRec = aLinha;
    for (int l : {antes, aLinha})
        if (QTreeWidgetItem *it = grid->topLevelItem(l)) Destaca(it);
    if (aLinha >= 0)
        grid->viewport()->setCursor(Qt::PointingHandCursor);
    else
        grid->viewport()->unsetCursor();
}

void TFrmDebito::Alterna(QTreeWidgetItem *aItem) {
    // Only a new payment can be ticked, and only the debts themselves, not their history.
    if (!aItem || aItem->parent() || !FNovo) return;
    aItem->setCheckState(ColPagar, aItem->checkState(ColPagar) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    Totaliza();
}

// Sets all the ticks first and totals once at the end.
void TFrmDebito::MarcaTodos(bool aMarcado) {
    if (!FNovo) return;
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
        grid->topLevelItem(i)->setCheckState(ColPagar, aMarcado ? Qt::Checked : Qt::Unchecked);
    Totaliza();
}

// Matches the amount box to the chosen mode. Total mode locks it to FTotSel; partial mode on a new
// payment opens it with that total as a starting point. For a stored payment in partial mode the
// text is left to Editar. FTotSel must already be computed.
void TFrmDebito::ModoPagamento() {
    const bool parcial = rbParcial->isChecked();
    edPagar->setEnabled(parcial && FNovo);
    rbTotal->setStyleSheet(parcial ? QString() : QStringLiteral("color: blue;"));
    rbParcial->setStyleSheet(parcial ? QStringLiteral("color: blue;") : QString());
    if (!parcial) {
        FPagar = FTotSel;
        edPagar->setText(MoedaStr(FPagar));
    } else if (FNovo) {
        // The currency symbol is taken off so that only the number is left to edit.
        edPagar->setText(MoedaStr(FTotSel).remove(qz::programFormat().currencySymbol).trimmed());
        // The focus moves to the amount only if the radio button holds it, so a change of mode
        // made by code doesn't pull the cursor away.
        if (rbParcial->hasFocus()) {
            edPagar->setFocus();
            edPagar->selectAll();
        }
    }
}

// A cancel changes nothing. The text lives in edObs until Salvar copies it to the request, and the
// box is hidden while there is none.
void TFrmDebito::EditaObs() {
    QString obs = edObs->toPlainText();
    bool nf = false;
    if (!TFrmEditObs::Editar(obs, nf, false, false)) return;
    edObs->setPlainText(obs);
    edObs->setVisible(!obs.isEmpty());
}

// Validates, runs the payment step on a copy, then updates the caller's request and closes. Every
// early return leaves both the request and the dialog as they were.
void TFrmDebito::Salvar() {
    // The button's state carries Editar's decision on mode and user right, so a call that comes by
    // another way than a click is stopped too.
    if (!btnSalvar->isEnabled()) return;
    // Total mode pays exactly the selection; only partial mode replaces this with the typed text,
    // which may be unreadable and then gives an empty optional.
    std::optional<Currency> pagar(FTotSel);
    if (rbParcial->isChecked()) {
        if (edPagar->hasFocus()) edPagar->selectAll();
        pagar = LeValorComSinal(edPagar->text().remove(qz::programFormat().currencySymbol));
        if (!pagar) {
            MsgInfo(MsgValorIlegivel(edPagar->text()), true);
            edPagar->setFocus();
            return;
        }
    }
    TDados *d = TDados::Dados();
    if (!d || d->CaixaFechado()) return;
    // Tested before the amount: with nothing ticked, total mode would also have 0 to pay, and the
    // message should point to the items.
    if (FTotSel <= Currency()) {
        MsgInfo(QStringLiteral("Selecione os itens que deseja pagar"), true);
        grid->setFocus();
        return;
    }
    if (*pagar > FTotSel) {
        MsgInfo(QStringLiteral("Valor a pagar não pode ser maior que o total dos itens selecionados (%1)")
                    .arg(MoedaStr(FTotSel)),
                true);
        edPagar->setFocus();
        return;
    }
    // Nothing, or less than nothing, is no payment.
    if (*pagar <= Currency()) {
        MsgInfo(QStringLiteral("Informe o valor a ser pago"), true);
        edPagar->setFocus();
        return;
    }
    FPagar = *pagar;
    // The payment dialog works on a copy: the request changes only when it confirms.
    TqzDebito copia;
    copia.Assign(*FDeb);
    copia.Obs = edObs->toPlainText();
    if (!Pagamento()(copia, FNovo, FPagar)) return;
    FDeb->Desconto = copia.Desconto;
    FDeb->DescPerc = copia.DescPerc;
    FDeb->DescPorPerc = copia.DescPorPerc;
    FDeb->PagEsp().Assign(copia.PagEsp());
    // Total keeps the debt being settled and Pago the money due after the discount: paying 80 with
    // a discount of 5 stores Total 80 and Pago 75.
    FDeb->Pago = FPagar - copia.Desconto;
    FDeb->Total = FPagar;
    edObs->setPlainText(copia.Obs);
    // Goes from the end so that a removal doesn't shift the items still to be tested away from
    // their rows. Afterwards rows and items no longer match, so Totaliza must not run again before
    // the dialog closes.
    for (int i = FDeb->Itens().Count() - 1; i >= 0; --i)
        if (!Marcado(i)) FDeb->Itens().Delete(i);
    // isVisible() is also false once the dialog itself is hidden, so this has to be read before
    // accept().
    FDeb->Recibo = cbRecibo->isVisible() && cbRecibo->isChecked();
    FDeb->Obs = edObs->toPlainText();
    accept();
}

void TFrmDebito::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F4 && FNovo) {
        EditaObs();
        return;
    }
    BaseDialog::keyPressEvent(event);
}

// Gives the grid its ticking by keyboard and its mouse highlight, and opens the notes by a click
// on their label or box.
bool TFrmDebito::eventFilter(QObject *watched, QEvent *event) {
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter) {
            Alterna(grid->currentItem());
            // Consumed here, so that Enter on a row ticks it and isn't handled further by the tree
            // or the dialog.
            return true;
        }
    }
    if (grid && watched == grid->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            QTreeWidgetItem *it = grid->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            // Over a history line or empty space no row is highlighted.
            SobMouse(it && !it->parent() ? grid->indexOfTopLevelItem(it) : -1);
        } else if (event->type() == QEvent::Leave) {
            SobMouse(-1);
        }
        return BaseDialog::eventFilter(watched, event);
    }
    // Events come while the constructor still builds the controls.
    if (edObs && (watched == lbObs || watched == edObs->viewport()) &&
        event->type() == QEvent::MouseButtonPress && FNovo) {
        EditaObs();
        return true;
    }
    return BaseDialog::eventFilter(watched, event);
}

// Runs the dialog on aDeb, which is changed only through Salvar. With aNovo false the payment is
// just shown, its controls disabled. FDeb and FNovo must be set before Preenche and ModoPagamento,
// which read them.
bool TFrmDebito::Editar(bool aNovo, TqzDebito &aDeb, const QString &aNomeCli) {
    TFrmDebito dlg;
    dlg.FDeb = &aDeb;
    dlg.FNovo = aNovo;
    dlg.lbCliente->setText(QStringLiteral("Cliente: ") + aNomeCli);
    dlg.btnDemonstrativo->setVisible(aNovo);
    TqzConfigRecibo &rec = gRecibo();
    dlg.cbRecibo->setVisible(aNovo && rec.Imprimir(TipoDocRecibo::PgDebito));
    dlg.cbRecibo->setChecked(rec.ImpAuto(TipoDocRecibo::PgDebito));
    TDados *d = TDados::Dados();
    if (!aNovo) {
        dlg.grid->headerItem()->setText(ColTotal, QStringLiteral("Débito Pago"));
        dlg.btnSalvar->setEnabled(false);
        for (QWidget *w : {static_cast<QWidget *>(dlg.rbTotal), static_cast<QWidget *>(dlg.rbParcial),
                           static_cast<QWidget *>(dlg.edPagar), static_cast<QWidget *>(dlg.btnTodos),
                           static_cast<QWidget *>(dlg.btnNenhum)})
            w->setEnabled(false);
    }
    // Without the right to receive debts the dialog still opens and shows the items, but can't
    // save.
    if (!d || !d->TemDireitoAtual(drReceberDebitos)) dlg.btnSalvar->setEnabled(false);
    dlg.Preenche();
    dlg.edObs->setPlainText(aDeb.Obs);
    dlg.edObs->setVisible(!aDeb.Obs.isEmpty());
    dlg.ModoPagamento();
    // A stored payment smaller than the sum of its items was partial: items of 100 with a Total of
    // 60 select the partial button and show 60.
    if (!aNovo && dlg.FTotSel > aDeb.Total) {
        dlg.rbParcial->setChecked(true);
        dlg.edPagar->setText(MoedaStr(aDeb.Total));
    }
    // On screens up to 640 pixels wide the dialog's 760 would not fit.
    if (const QScreen *s = QApplication::primaryScreen(); s && s->geometry().width() <= 640)
        dlg.showMaximized();
    dlg.grid->setFocus();
    return dlg.runModal();
}
