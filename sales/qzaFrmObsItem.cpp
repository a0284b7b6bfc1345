/*
 * Edits one item of a transaction in place, through boxes that recompute each other as the user
 * types. Carrega takes the item and its product row into the boxes, and has to run before the
 * dialog is shown because the buttons and Salvar use FItem without a test. The first showEvent
 * raises FLoaded, and from then on Recalcula derives the subtotal, the total and one of the two
 * discount boxes from the other. FDescPorPerc records which discount box was typed last and so
 * which one leads. Salvar runs its checks first and writes to the item afterwards.
 */
#include "sales/qzaFrmObsItem.h"

#include <cmath>

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/CatalogoDireitos.h"
#include "objects/FormatSettings.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/db/Table.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/CampoValor.h"
#include "sales/DireitosVenda.h"
#include "sales/TotalLinha.h"
#include "sales/qzaFrmIME_Prod.h"
#include "sales/qzaFrmSemEstoque.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

namespace {

// The check in Salvar is strict, so exactly 999999 is still accepted.
constexpr double QuantMaxima = 999999;
// Below these a subtotal gives no percentage and a total counts as not negative.
const qz::Currency SubTotalMinimo = qz::Currency::fromRaw(1);
// This is also compared strictly: a discount equal to the subtotal leaves zero and is accepted.
const qz::Currency TotalNegativo = qz::Currency::fromRaw(0);

// Answers false when the database is closed or the question throws, so the dialog still opens and
// line totals are computed with the flag off.
bool satAtivo() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return false;
    try {
        return d->SATAtivo();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

// Types not listed here keep their discount. Carrega uses the answer to hide the subtotal,
// discount and percentage rows.
bool TFrmObsItem::SemDesconto(int aTipoTran) {
    switch (aTipoTran) {
    case ttTransfSaida:
    case ttTransfEntrada:
    case ttRemessaConserto:
    case ttRemessaDemo:
    case ttBonificacao:
    case ttUsoConsumo:
        return true;
    default:
        return false;
    }
}

TFrmObsItem::TFrmObsItem(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmObsItem"));
    setWindowTitle(QStringLiteral("Editar Item"));
    setSwallowEnter(true);
    auto *lay = new QVBoxLayout(this);
    lbProd = new QLabel(this);
    lbProd->setObjectName(QStringLiteral("lbProd"));
    QFont f = lbProd->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lbProd->setFont(f);
    lbProd->setWordWrap(true);
    auto *grade = new QGridLayout;
    // Adds one row and returns its caption, so that the caller can keep it: the price caption is
    // later made bold, and the discount captions are hidden along with their boxes.
    const auto linha = [&](int l, const QString &caption, QWidget *campo, const char *nome) {
        campo->setObjectName(QLatin1String(nome));
        auto *lb = new QLabel(caption, this);
        lb->setBuddy(campo);
        grade->addWidget(lb, l, 0);
        grade->addWidget(campo, l, 1);
        return lb;
    };
    edQtd = new TCampoValor(5, this);
    btnMais = new QPushButton(QStringLiteral("+"), this);
    btnMais->setObjectName(QStringLiteral("btnMais"));
    btnMenos = new QPushButton(QStringLiteral("-"), this);
    btnMenos->setObjectName(QStringLiteral("btnMenos"));
    for (QPushButton *b : {btnMais, btnMenos}) {
        b->setFixedWidth(32);
        // A click on + or - leaves the focus in the box being typed, and with autoDefault off
        // neither button becomes the one that Enter presses.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    edUnit = new TCampoValor(4, this);
    edSubTotal = TCampoValor::SoLeitura(this);
    edDesc = new TCampoValor(4, this);
    edPerc = new TCampoValor(2, this);
    edTotal = TCampoValor::SoLeitura(this);
    linha(0, QStringLiteral("Quantidade"), edQtd, "edQtd");
    auto *maisMenos = new QHBoxLayout;
    maisMenos->addWidget(btnMenos);
    maisMenos->addWidget(btnMais);
    grade->addLayout(maisMenos, 0, 2);
    lbUnit = linha(1, QStringLiteral("Preço Unitário:"), edUnit, "edUnit");
    // The array keeps the captions and the percent sign so that Carrega can hide them together.
    // Indexes 1 and 2 are the discount and percentage captions, which it also disables.
    FLinhaDesc[0] = linha(2, QStringLiteral("Sub-Total:"), edSubTotal, "edSubTotal");
    FLinhaDesc[1] = linha(3, QStringLiteral("Desconto"), edDesc, "edDesc");
    FLinhaDesc[2] = linha(4, QStringLiteral("Percentual"), edPerc, "edPerc");
    FLinhaDesc[3] = new QLabel(QStringLiteral("%"), this);
    grade->addWidget(FLinhaDesc[3], 4, 2);
    linha(5, QStringLiteral("Total Final:"), edTotal, "edTotal");
    QFont negrito = edTotal->font();
    negrito.setBold(true);
    edTotal->setFont(negrito);
    meObs = new QPlainTextEdit(this);
    meObs->setObjectName(QStringLiteral("meObs"));
    // Tab leaves the note for the next control instead of inserting a tab character.
    meObs->setTabChangesFocus(true);
    meObs->setFixedHeight(70);
    QHBoxLayout *botoes = TCampoValor::LinhaSalvarCancelar(*this, btnSalvar, btnCancelar);
    lay->addWidget(lbProd);
    lay->addLayout(grade);
    lay->addWidget(new QLabel(QStringLiteral("Complemento / observações sobre o item:"), this));
    lay->addWidget(meObs);
    lay->addLayout(botoes);
    setConfirmButton(btnSalvar);

    // Salvar refuses by throwing. Catching here shows the message, leaves accept uncalled so the
    // dialog stays open, and keeps the exception from travelling through Qt's signal dispatch.
    connect(btnSalvar, &QPushButton::clicked, this, [this] {
        try {
            Salvar();
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("TFrmObsItem.Salvar"), e);
        }
    });
    connect(btnMais, &QPushButton::clicked, this, [this] { Mais(); });
    connect(btnMenos, &QPushButton::clicked, this, [this] { Menos(); });
    // A new quantity or price does not touch FDescPorPerc: a typed percentage gives a new amount,
    // while a typed amount stays and its percentage changes.
    for (TCampoValor *c : {edQtd, edUnit})
        connect(c, &TCampoValor::Editado, this, [this] { Recalcula(); });
    connect(edDesc, &TCampoValor::Editado, this, [this] {
        FDescPorPerc = false;
        Recalcula();
    });
    connect(edPerc, &TCampoValor::Editado, this, [this] {
        FDescPorPerc = true;
        Recalcula();
    });
    for (QWidget *w : {static_cast<QWidget *>(edQtd), static_cast<QWidget *>(edUnit),
                       static_cast<QWidget *>(edDesc), static_cast<QWidget *>(edPerc)})
        w->installEventFilter(this);
}

// Works from the boxes and not from the item, so it gives the subtotal of what is typed before
// anything is saved.
qz::Currency TFrmObsItem::SubTotal() const {
    return TotalLinha(FItem ? FItem->imTipoTran : 0, FSAT, edQtd->Numero(), edUnit->Valor());
}

// An item sold by fraction shows three decimal places: 1.5 is formatted as 1.500 and then gets the
// program's decimal separator in place of the point.
void TFrmObsItem::MostraQtd(double aQtd) {
    if (FItem && FItem->imFracao) {
        QString t = QString::number(aQtd, 'f', 3);
        t.replace(QLatin1Char('.'), qz::programFormat().decimalSeparator);
        edQtd->setText(t);
    } else {
        edQtd->SetNumero(aQtd);
    }
}

void TFrmObsItem::Recalcula() {
    // Before the first show the boxes hold the amounts stored in the item, and recomputing then
    // could replace them.
    if (!FLoaded) return;
    const qz::Currency sub = SubTotal();
    edSubTotal->setText(MoedaStr(sub));
    qz::Currency desc = edDesc->Valor();
    if (FDescPorPerc) {
        desc = TruncaDecimais(-1, PercentualDe(sub, edPerc->Numero()));
        edDesc->SetValor(desc);
    } else {
        // A discount of 5 on a subtotal of 50 shows 10 percent. With a subtotal of zero or one
        // smallest unit the percentage is set to 0, which also avoids dividing by zero.
        edPerc->SetNumero(sub > SubTotalMinimo ? desc.ratio(sub) * 100 : 0.0);
    }
    edTotal->setText(MoedaStr(TruncaDecimais(-1, sub - desc)));
}

void TFrmObsItem::Mais() {
    MostraQtd(edQtd->Numero() + 1);
    Recalcula();
}

// Above 1 it takes one off, so 3 becomes 2 and 1.5 becomes 0.5. At 1 or less it asks about
// removal, and a yes sets the item's quantity to 0 and closes without going through Salvar.
void TFrmObsItem::Menos() {
    const double q = edQtd->Numero();
    if (q > 1) {
        MostraQtd(q - 1);
        Recalcula();
        return;
    }
    if (!SimNaoWnd(QStringLiteral("Deseja remover esse item da transação?"), this)) return;
    MostraQtd(0);
    FItem->imQuant = 0;
    accept();
}

// The throw comes last, once the totals match the corrected quantity and the box is selected so
// that the next key replaces it. It ends Salvar too, before anything is written.
void TFrmObsItem::RecusaQtd(double aQtd, const QString &aMensagem) {
    MostraQtd(aQtd);
    Recalcula();
    edQtd->setFocus();
    edQtd->selectAll();
    throw EVeltrin(aMensagem);
}

// The order matters: each check either throws or returns before the item is changed, so a refused
// edit leaves quantity, price and discount as they were. The price is written before the line
// total, which is computed from it.
void TFrmObsItem::Salvar() {
    const double quant = std::fabs(edQtd->Numero());
    // 1. Quantity 0: the caller removes the item.
    if (quant == 0) {
        FItem->imQuant = 0;
        accept();
        return;
    }
    // The boxes take no sign; whatever reaches here is judged as its absolute value.
    Recalcula();
    // Read after Recalcula, which rewrites the discount box that is not leading, so amount and
    // percentage belong to the same subtotal.
    const double perc = std::fabs(edPerc->Numero());
    const qz::Currency desc = edDesc->Valor().abs();
    const qz::Currency total = SubTotal() - desc;
    // 2.
    if (!LimiteDescontoOk(perc))
        throw EVeltrin(QStringLiteral("Desconto acima do percentual máximo permitido"));
    // 3.
    if (total < TotalNegativo || perc > 100)
        throw EVeltrin(QStringLiteral("Desconto não pode ser maior do que o total"));
    // 4.
    if (quant > QuantMaxima)
        RecusaQtd(0, QStringLiteral("A quantidade do item ultrapassou o limite de 999999 unidades."));
    // 5.
    if (!FProd.PermiteVendaFracionada && quant != std::trunc(quant))
        RecusaQtd(std::trunc(quant), QStringLiteral("Este produto não permite a sua venda fracionada!"));
    // 6. Only what the edit adds has to be in stock.
    const double aumento = quant - FItem->imQuant;
    // An item that held 5 and now asks for 8 needs 3 from stock; going down to 4 skips the check.
    if (!FProd.NaoControlaEstoque && aumento > 0 && FItem->MovEst()) {
        bool perm = false;
        if (!TFrmSemEstoque::QuantOk(*FItem->MovEst(), perm, FItem->imProduto, aumento, FProd.EstoqueAtual,
                                     FProd.Descricao))
            return;
        // Stored only after a positive answer; a negative one has already returned with the dialog
        // still open.
        FItem->imPermSemEstoque = perm;
    }
    // 7.
    if (edUnit->isEnabled()) FItem->imUnitario = edUnit->Valor();
    // 8.
    const qz::Currency descAnt = FItem->imDescItem;
    FItem->imQuant = quant;
    FItem->imTotalSemDesc = TotalLinha(FItem->imTipoTran, FSAT, quant, FItem->imUnitario);
    FItem->imObs = meObs->toPlainText();
    FItem->imDescItem = desc;
    FItem->imDescPerc = perc;
    FItem->imDescPorPerc = FDescPorPerc;
    // The transaction's sum moves by the difference: with 30 in all, an old discount of 10 and a
    // new one of 4, it becomes 24. The old value has to be read before the item is overwritten.
    if (TqzMovEst *me = FItem->MovEst()) me->SetDescItens(me->DescItens() - descAnt + desc);
    // 9.
    if (auto *l = qobject_cast<TFrmIME_Prod *>(FItem->_Ref.get())) l->Alterou();
    accept();
}

// Keeps the item's address, so the item has to outlive the dialog.
void TFrmObsItem::Carrega(TqzItemMovEst &aItem, std::uint8_t aFoco) {
    FItem = &aItem;
    FFoco = aFoco;
    FSAT = satAtivo();
    // 1.
    if (TDados *d = TDados::Dados(); d && d->DBAberto()) {
        qz::db::Table t(d->Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
        t.open();
        // When the product is not found, FProd keeps its defaults: no fractional sale, stock
        // controlled and none available.
        if (t.findKey({qint64(aItem.imProduto)})) {
            FProd.Descricao = t.field(QStringLiteral("Descricao")).asString();
            FProd.PodeAlterarPreco = t.field(QStringLiteral("PodeAlterarPreco")).asBool();
            FProd.PermiteVendaFracionada = t.field(QStringLiteral("PermiteVendaFracionada")).asBool();
            FProd.NaoControlaEstoque = t.field(QStringLiteral("NaoControlaEstoque")).asBool();
            FProd.EstoqueAtual = t.field(QStringLiteral("EstoqueAtual")).asDouble();
        }
    }
    // 2.
    const bool preco = (aItem.imPodeAlterarPreco && !TemDireitoVenda(drNaoAlterarPreco)) ||
                       (UsuarioAtualAdmin() && FProd.PodeAlterarPreco);
    // The price opens if the item allows it and the user does not hold the forbidding right, or if
    // an administrator edits a product that allows it. Salvar stores the price only while this box
    // is enabled.
    edUnit->setEnabled(preco);
    QFont fu = lbUnit->font();
    fu.setBold(preco);
    lbUnit->setFont(fu);
    // 3.
    const bool semDesc = SemDesconto(aItem.imTipoTran);
    for (QWidget *w : FLinhaDesc)
        w->setVisible(!semDesc);
    for (QWidget *w :
         {static_cast<QWidget *>(edSubTotal), static_cast<QWidget *>(edDesc), static_cast<QWidget *>(edPerc)})
        w->setVisible(!semDesc);
    // Without the right the discount stays readable but cannot be typed.
    const bool podeDesc = TemDireitoVenda(drDarDescontos);
    for (QWidget *w :
         {static_cast<QWidget *>(edDesc), static_cast<QWidget *>(edPerc), FLinhaDesc[1], FLinhaDesc[2]})
        w->setEnabled(podeDesc);
    // 4.
    lbProd->setText(aItem.imProdutoDescr.isEmpty() ? FProd.Descricao : aItem.imProdutoDescr);
    meObs->setPlainText(aItem.imObs);
    MostraQtd(aItem.imQuant);
    edUnit->SetValor(aItem.imUnitario);
    edSubTotal->setText(aItem.imComboFilho ? QString() : MoedaStr(aItem.imTotalSemDesc));
    edDesc->SetValor(aItem.imDescItem);
    // Restores which side led when the item was last saved, so a change of quantity recomputes
    // from that same side.
    FDescPorPerc = aItem.imDescPorPerc;
    edPerc->SetNumero(aItem.imDescPerc);
    edTotal->setText(MoedaStr(aItem.imTotalSemDesc - aItem.imDescItem));
    // Done after rows have been hidden, so the window shrinks to those left.
    adjustSize();
}

// The focus is chosen here and not in Carrega because isVisible is false until the dialog is
// shown. FLoaded makes this happen once.
void TFrmObsItem::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    if (FLoaded) return;
    FLoaded = true;
    if (FFoco == 1)
        meObs->setFocus();
    else if (FFoco == 2 && edDesc->isEnabled() && edDesc->isVisible())
        edDesc->setFocus();
    else
        edQtd->setFocus();
}

bool TFrmObsItem::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return BaseDialog::eventFilter(watched, event);
    const int k = static_cast<QKeyEvent *>(event)->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    // Refuses a disabled or hidden box, so chained calls fall through to the next one: Enter in
    // the quantity goes to the discount, or to the note when the discount is closed. A false
    // result lets the box handle the key itself.
    const auto vai = [](QWidget *w) {
        if (!w->isEnabled() || !w->isVisible()) return false;
        w->setFocus();
        return true;
    };
    if (watched == edQtd) {
        if (enter || k == Qt::Key_Down) return vai(edDesc) || vai(meObs);
        if (k == Qt::Key_Up) return vai(edUnit);
    } else if (watched == edUnit) {
        if (enter || k == Qt::Key_Down) return vai(edQtd);
    } else if (watched == edDesc) {
        if (enter) return vai(edPerc) || vai(meObs);
        if (k == Qt::Key_Up) return vai(edQtd);
        if (k == Qt::Key_Down) return vai(meObs);
    } else if (watched == edPerc) {
        if (k == Qt::Key_Down) return vai(meObs);
        if (k == Qt::Key_Up) return vai(edQtd);
        // The percentage is the last stop, so Enter saves. The key is consumed even when saving is
        // disabled.
        if (enter) {
            if (btnSalvar->isEnabled()) btnSalvar->click();
            return true;
        }
    }
    return BaseDialog::eventFilter(watched, event);
}

// True also covers removal, so the caller has to look at the item's quantity: 0 means take it out.
bool TFrmObsItem::Editar(TqzItemMovEst &aItem, std::uint8_t aFoco, bool aSalvar) {
    TFrmObsItem dlg;
    dlg.Carrega(aItem, aFoco);
    dlg.btnSalvar->setEnabled(aSalvar);
    return dlg.runModal();
}
