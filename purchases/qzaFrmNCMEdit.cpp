/*
 * Lets the user complete the fiscal fields of one product and writes them to its Produto row.
 * ObtemNCM loads the row and runs the dialog; changes of the NCM, CEST or tax code run table
 * lookups that set FNCMOk, FCESTOk and FTribOk. The NCM lookup ends in PassoCEST, which decides
 * whether a CEST is needless, given or to be chosen. Salva relies on those flags, asks for the tax
 * exception of the NCM and posts the row. Values from the pickers and default links take the same
 * path as typed ones, through textChanged.
 */
#include "purchases/qzaFrmNCMEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "platform/core/Variant.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "purchases/TaxDataAccess.h"
#include "purchases/qzaFrmBRTribPesq.h"
#include "purchases/qzaFrmCESTPesq.h"
#include "purchases/qzaFrmNCMEx.h"
#include "purchases/qzaFrmNCMPesq.h"
#include "shell/Protegido.h"

namespace {

// Builds an edit for up to aMax digits. The validator accepts an empty text too, so whether a
// value is required is left to Salva.
QLineEdit *ncmEditDigitos(QWidget *aDono, const char *aNome, int aMax) {
    auto *e = new QLineEdit(aDono);
    e->setObjectName(QString::fromLatin1(aNome));
    e->setMaxLength(aMax);
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(aMax)), e));
    return e;
}

// The button takes no focus, so the keyboard stays in the field beside it after a click, and
// without autoDefault Enter does not press it.
QPushButton *ncmEditBotao(QWidget *aDono, const char *aNome) {
    auto *b = new QPushButton(QStringLiteral("..."), aDono);
    b->setObjectName(QString::fromLatin1(aNome));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedWidth(28);
    return b;
}

QLabel *ncmEditRotulo(QWidget *aDono, const char *aNome) {
    auto *l = new QLabel(aDono);
    l->setObjectName(QString::fromLatin1(aNome));
    return l;
}

// A code that is not a number stands for none.
std::uint32_t ncmEditNumero(const QString &aTexto) {
    // toUInt gives 0 on failure and drops leading zeros: "0100100" becomes 100100, the numeric
    // form in which a CEST is searched and stored.
    return aTexto.trimmed().toUInt();
}

} // namespace

TFrmNCMEdit::TFrmNCMEdit(QWidget *aOwner) : BaseDialog(aOwner) {
    setObjectName(QStringLiteral("FrmNCMEdit"));
    setWindowTitle(QStringLiteral("Campos obrigatórios"));
    setSwallowEnter(true);
    auto *l = new QVBoxLayout(this);
    lbCabecalho = ncmEditRotulo(this, "lbCabecalho");
    l->addWidget(lbCabecalho);
    auto *g = new QGridLayout;
    l->addLayout(g);

    edNCM = ncmEditDigitos(this, "edNCM", 8);
    btnNCM = ncmEditBotao(this, "btnNCM");
    lbNCMDescr = ncmEditRotulo(this, "lbNCMDescr");
    lnkNCMPadrao = qz::purchases::PickerLink(this, "lnkNCMPadrao", QString());
    g->addWidget(new QLabel(QStringLiteral("NCM"), this), 0, 0);
    g->addWidget(edNCM, 0, 1);
    g->addWidget(btnNCM, 0, 2);
    g->addWidget(lnkNCMPadrao, 0, 3);
    g->addWidget(lbNCMDescr, 1, 1, 1, 3);

    edCEST = ncmEditDigitos(this, "edCEST", 7);
    btnCEST = ncmEditBotao(this, "btnCEST");
    lbCESTDica = ncmEditRotulo(this, "lbCESTDica");
    lbCESTDescr = ncmEditRotulo(this, "lbCESTDescr");
    lbCESTDescr->setWordWrap(true);
    g->addWidget(new QLabel(QStringLiteral("CEST"), this), 2, 0);
    g->addWidget(edCEST, 2, 1);
    g->addWidget(btnCEST, 2, 2);
    g->addWidget(lbCESTDica, 2, 3);
    g->addWidget(lbCESTDescr, 3, 1, 1, 3);

    lbTrib = new QLabel(QStringLiteral("Tributação"), this);
    lbTrib->setObjectName(QStringLiteral("lbTrib"));
    edTrib = ncmEditDigitos(this, "edTrib", 5);
    btnTrib = ncmEditBotao(this, "btnTrib");
    lbTribNome = ncmEditRotulo(this, "lbTribNome");
    lnkTribPadrao = qz::purchases::PickerLink(this, "lnkTribPadrao", QString());
    g->addWidget(lbTrib, 4, 0);
    g->addWidget(edTrib, 4, 1);
    g->addWidget(btnTrib, 4, 2);
    g->addWidget(lnkTribPadrao, 4, 3);
    g->addWidget(lbTribNome, 5, 1, 1, 3);

    cbUnid = new QComboBox(this);
    cbUnid->setObjectName(QStringLiteral("cbUnid"));
    cbUnid->setEditable(true);
    cbUnid->lineEdit()->setMaxLength(5);
    g->addWidget(new QLabel(QStringLiteral("Unidade"), this), 6, 0);
    g->addWidget(cbUnid, 6, 1);
    g->setColumnStretch(3, 1);

    std::tie(btnSalvar, btnCancelar) =
        addConfirmRow(l, QStringLiteral("Salvar - F2"), QStringLiteral("btnSalvar"));

    qz::db::Database &db = qz::purchases::StoreDatabase();
    {
        qz::db::Query q(db, QStringLiteral("select Descricao from Unidade"));
        q.open();
        for (; !q.eof(); q.next())
            cbUnid->addItem(q.field(0).asString());
    }
    // The first unit added becomes current by itself; -1 undoes that, so no unit is suggested that
    // the user did not choose.
    cbUnid->setCurrentIndex(-1);
    qz::db::Table &cfg = qz::purchases::FiscalConfig();
    // The configuration table may have no row. The defaults are then empty and 0, and both links
    // stay hidden.
    const QString ncmPadrao =
        cfg.eof() ? QString() : cfg.field(QStringLiteral("NCM_Padrao")).asString().trimmed();
    const std::int64_t tribPadrao = cfg.eof() ? 0 : cfg.field(QStringLiteral("Trib_Padrao")).asInt64();
    lnkNCMPadrao->setText(QStringLiteral("Utilizar NCM padrão (%1)").arg(ncmPadrao));
    lnkNCMPadrao->setVisible(!ncmPadrao.isEmpty());
    lnkTribPadrao->setText(QStringLiteral("Utilizar Tributação padrão (%1)").arg(tribPadrao));
    lnkTribPadrao->setVisible(tribPadrao != 0);

    connect(lnkNCMPadrao, &QPushButton::clicked, this, [this, ncmPadrao] { edNCM->setText(ncmPadrao); });
    connect(lnkTribPadrao, &QPushButton::clicked, this,
            [this, tribPadrao] { edTrib->setText(QString::number(tribPadrao)); });
    // textChanged also fires for setText, so values loaded from the product, picked or taken from
    // a default link are looked up like typed ones.
    connect(edNCM, &QLineEdit::textChanged, this, [this] { protegido([this] { MudouNCM(); }); });
    connect(edCEST, &QLineEdit::textChanged, this, [this] { protegido([this] { PassoCEST(); }); });
    connect(edTrib, &QLineEdit::textChanged, this, [this] { protegido([this] { MudouTrib(); }); });
    connect(btnNCM, &QPushButton::clicked, this, [this] { protegido([this] { PesquisaNCM(); }); });
    connect(btnCEST, &QPushButton::clicked, this, [this] { protegido([this] { PesquisaCEST(); }); });
    connect(btnTrib, &QPushButton::clicked, this, [this] { protegido([this] { PesquisaTrib(); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { protegido([this] { Salva(); }); });
    for (QWidget *w : {static_cast<QWidget *>(edNCM), static_cast<QWidget *>(edCEST),
                       static_cast<QWidget *>(edTrib), static_cast<QWidget *>(cbUnid)})
        w->installEventFilter(this);
    // In an editable combo the typing goes to its inner line edit, so the filter has to sit there
    // as well as on the combo.
    cbUnid->lineEdit()->installEventFilter(this);
    // Setting an empty text in an empty field emits no signal, so the first pass is made here; it
    // puts the CEST field in its disabled state for a product without an NCM.
    MudouNCM();
    resize(560, 260);
}

TFrmNCMEdit::~TFrmNCMEdit() = default;

// Looks the NCM up and shows its description. FNCMOk must be settled before PassoCEST runs, since
// that method reads it to decide about the CEST; an empty code skips the query and counts as not
// found.
void TFrmNCMEdit::MudouNCM() {
    const QString ncm = edNCM->text().trimmed();
    FNCMOk = false;
    lbNCMDescr->clear();
    if (!ncm.isEmpty()) {
        qz::db::Query q(qz::purchases::StoreDatabase(),
                        QStringLiteral("select Descricao from NCM where NCM = :n"));
        q.setParam(QStringLiteral("n"), ncm);
        q.open();
        FNCMOk = !q.eof();
        if (FNCMOk) lbNCMDescr->setText(q.field(0).asString());
    }
    PassoCEST();
}

// Looks the tax rule up by its number and shows its name. The flag and the name are reset first,
// so an empty or unknown code leaves nothing of the previous one.
void TFrmNCMEdit::MudouTrib() {
    const QString t = edTrib->text().trimmed();
    FTribOk = false;
    lbTribNome->clear();
    if (t.isEmpty()) return;
    qz::db::Query q(qz::purchases::StoreDatabase(), QStringLiteral("select Nome from BRTrib where ID = :i"));
    q.setParam(QStringLiteral("i"), std::int64_t(t.toUInt()));
    q.open();
    FTribOk = !q.eof();
    if (FTribOk) lbTribNome->setText(q.field(0).asString());
}

// Sets the CEST field by the number of CESTs listed for the NCM: with none it is disabled and
// emptied, with one it is disabled and filled in, with several it is enabled for a choice. It then
// checks the code in the field and shows its description or a hint.
void TFrmNCMEdit::PassoCEST() {
    // Changing the text of edCEST below emits textChanged, which calls this method again; the flag
    // ends that inner call. The scope guard resets it on every way out, exceptions included.
    if (FNoPasso) return;
    FNoPasso = true;
    const auto fim = qScopeGuard([this] { FNoPasso = false; });
    if (!FNCMOk) {
        edCEST->setEnabled(false);
        lbCESTDica->clear();
        lbCESTDescr->clear();
        // Without a known NCM there is nothing to check a CEST against, so it raises no objection
        // of its own; Salva stops at the NCM first.
        FCESTOk = true;
        return;
    }
    qz::db::Database &db = qz::purchases::StoreDatabase();
    QStringList cests;
    {
        qz::db::Query q(db, QStringLiteral("select cest from br_cest where ncm = :n order by cest"));
        q.setParam(QStringLiteral("n"), std::int64_t(ncmEditNumero(edNCM->text())));
        q.open();
        // The codes become text without leading zeros, the same form in which the field is filled
        // and compared.
        for (; !q.eof(); q.next())
            cests << QString::number(q.field(0).asInt64());
    }
    if (cests.isEmpty()) {
        lbCESTDica->setStyleSheet(QString());
        lbCESTDica->setText(QStringLiteral("(Não é necessário informar o CEST para esse NCM)"));
        edCEST->setEnabled(false);
        if (focusWidget() != edCEST) edCEST->clear();
        lbCESTDescr->clear();
        FCESTOk = true;
        return;
    }
    lbCESTDica->clear();
    edCEST->setEnabled(cests.size() > 1);
    // Text is not replaced while the user is typing in the field. Otherwise a code that the new
    // NCM also lists stays: with 100100 and 100200 listed, 100100 is kept and 300100 is cleared.
    if (focusWidget() != edCEST) {
        if (cests.size() == 1)
            edCEST->setText(cests.first());
        else if (!cests.contains(edCEST->text().trimmed()))
            edCEST->clear();
    }
    lbCESTDica->setStyleSheet(QStringLiteral("color: black"));
    const QString cest = edCEST->text().trimmed();
    FCESTOk = false;
    // The query waits for six digits, because a seven-digit CEST that starts with zero has six
    // once the zero is dropped.
    if (cest.size() > 5) {
        qz::db::Query q(db, QStringLiteral("select descr from br_cest where ncm = :n and cest = :c"));
        q.setParam(QStringLiteral("n"), std::int64_t(ncmEditNumero(edNCM->text())));
        q.setParam(QStringLiteral("c"), std::int64_t(ncmEditNumero(cest)));
        q.open();
        FCESTOk = !q.eof();
        if (FCESTOk) lbCESTDescr->setText(q.field(0).asString());
    }
    if (FCESTOk) return;
    lbCESTDescr->clear();
    // An empty field gets no hint. An unfinished code such as "100" already gets the red one,
    // until the text matches a CEST of this NCM.
    if (cest.isEmpty()) {
        lbCESTDica->clear();
    } else {
        lbCESTDica->setStyleSheet(QStringLiteral("color: red"));
        lbCESTDica->setText(QStringLiteral("(CEST informado não está correto)"));
    }
}

// The picker works on copies, so a cancelled search leaves both the code and the exception as they
// were.
void TFrmNCMEdit::PesquisaNCM() {
    QString codigo = edNCM->text().trimmed(), ex = FNCMEx;
    TaxPickerLoan<TFrmNCMPesq> f;
    if (!f->Pesquisar(codigo, ex, this)) return;
    FNCMEx = ex;
    edNCM->setText(codigo);
}

void TFrmNCMEdit::PesquisaCEST() {
    std::uint32_t cest = ncmEditNumero(edCEST->text());
    TaxPickerLoan<TFrmCESTPesq> f;
    const bool ok = f->Pesquisar(cest, ncmEditNumero(edNCM->text()), this);
    // A result of 0 stands for no CEST and empties the field instead of showing "0".
    if (ok) edCEST->setText(cest ? QString::number(cest) : QString());
    // Picking the code already in the field changes no text and emits no signal, so the check is
    // run here explicitly.
    PassoCEST();
}

void TFrmNCMEdit::PesquisaTrib() {
    auto id = std::uint16_t(ncmEditNumero(edTrib->text()));
    TaxPickerLoan<TFrmBRTribPesq> f;
    if (f->Pesquisar(id, this)) edTrib->setText(id ? QString::number(id) : QString());
}

// Moves the focus between the fields: Enter and Down go forward, Up goes back. Other keys and
// events go to the base class.
bool TFrmNCMEdit::eventFilter(QObject *aObj, QEvent *aEvento) {
    if (aEvento->type() != QEvent::KeyPress) return BaseDialog::eventFilter(aObj, aEvento);
    const int k = static_cast<QKeyEvent *>(aEvento)->key();
    const bool frente = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down;
    const bool volta = k == Qt::Key_Up;
    if (!frente && !volta) return BaseDialog::eventFilter(aObj, aEvento);
    QWidget *destino = nullptr;
    if (aObj == edNCM) {
        // Forward from the NCM passes over the CEST to the tax rule, or to the unit when the tax
        // rule is hidden. Up has no target here.
        if (frente) destino = FMostraTrib ? static_cast<QWidget *>(edTrib) : cbUnid;
    } else if (aObj == edCEST) {
        if (frente)
            destino = FMostraTrib ? static_cast<QWidget *>(edTrib) : cbUnid;
        else
            destino = edNCM;
    } else if (aObj == edTrib) {
        destino = frente ? static_cast<QWidget *>(cbUnid) : edNCM;
    } else if (aObj == cbUnid || aObj == cbUnid->lineEdit()) {
        // Up and Down leave the unit box instead of stepping through its list, so moving through
        // the form does not change the unit.
        destino = frente        ? static_cast<QWidget *>(btnSalvar)
                  : FMostraTrib ? static_cast<QWidget *>(edTrib)
                                : edNCM;
    }
    // Without a target, as with Up in the NCM field, an arrow key goes on to the base class, while
    // Enter is consumed.
    if (!destino) return k != Qt::Key_Up && k != Qt::Key_Down ? true : BaseDialog::eventFilter(aObj, aEvento);
    destino->setFocus();
    return true;
}

// The focus starts in the first empty field among NCM, tax rule (if shown) and unit; when all are
// filled it stays where it is.
void TFrmNCMEdit::showEvent(QShowEvent *aEvento) {
    BaseDialog::showEvent(aEvento);
    if (edNCM->text().trimmed().isEmpty())
        edNCM->setFocus();
    else if (FMostraTrib && edTrib->text().trimmed().isEmpty())
        edTrib->setFocus();
    else if (cbUnid->currentText().trimmed().isEmpty())
        cbUnid->setFocus();
}

bool TFrmNCMEdit::ObtemNCM(std::uint32_t aProduto, bool aMostraTrib) {
    FProduto = aProduto;
    FMostraTrib = aMostraTrib;
    lbTrib->setVisible(aMostraTrib);
    edTrib->setVisible(aMostraTrib);
    btnTrib->setVisible(aMostraTrib);
    lbTribNome->setVisible(aMostraTrib);
    // isVisibleTo tells whether the link itself was hidden, even though the dialog is not on
    // screen yet; isVisible would be false here. A link hidden for lack of a default therefore
    // stays hidden.
    lnkTribPadrao->setVisible(aMostraTrib && lnkTribPadrao->isVisibleTo(this));
    lbCabecalho->setText(aMostraTrib
                             ? QStringLiteral("Campos obrigatórios para NF: NCM, CEST, Unidade e Tributação.")
                             : QStringLiteral("Campos obrigatórios para NF: NCM e Unidade."));
    qz::db::Table t(qz::purchases::StoreDatabase(), QStringLiteral("Produto"), QStringLiteral("IID"));
    t.open();
    if (!t.findKey({qz::Variant(std::int64_t(aProduto))}))
        throw EVeltrin(QStringLiteral("Produto não encontrado: ") + QString::number(aProduto));
    // The handlers run during these assignments, so the descriptions, the CEST field and the flags
    // are ready before the dialog opens.
    edNCM->setText(t.field(QStringLiteral("NCM")).asString().trimmed());
    const std::int64_t trib = t.field(QStringLiteral("brtrib")).asInt64();
    // A tax rule of 0 means none and is shown as an empty field.
    edTrib->setText(trib ? QString::number(trib) : QString());
    cbUnid->setEditText(t.field(QStringLiteral("Unid")).asString().trimmed());
    FNCMEx = t.field(QStringLiteral("NCM_Ex")).asString().trimmed();
    QApplication::beep();
    return runModal();
}

void TFrmNCMEdit::Salva() {
    // falha always throws, so the code after a failed check is not reached and nothing is written.
    // The focus is set first, so the user lands on the field the message is about.
    const auto falha = [](QWidget *aCampo, const QString &aTexto) {
        aCampo->setFocus();
        throw EVeltrin(aTexto);
    };
    if (!FNCMOk)
        falha(edNCM, edNCM->text().trimmed().isEmpty() ? QStringLiteral("É necessário informar um NCM")
                                                       : QStringLiteral("O NCM informado não existe"));
    // A disabled CEST field needs no check: the NCM has no CEST, or its single one was filled in
    // by PassoCEST.
    if (edCEST->isEnabled() && !FCESTOk)
        falha(edCEST, edCEST->text().trimmed().isEmpty() ? QStringLiteral("É necessário informar uma CEST")
                                                         : QStringLiteral("A CEST informada não existe"));
    if (FMostraTrib && !FTribOk)
        falha(edTrib, edTrib->text().trimmed().isEmpty()
                          ? QStringLiteral("É necessário informar a tributação")
                          : QStringLiteral("O código de tributação informado não existe"));
    const QString unid = cbUnid->currentText().trimmed();
    // The unit only has to be filled in; one that is not in the list is accepted.
    if (unid.isEmpty()) falha(cbUnid, QStringLiteral("É necessário informar a unidade de medida"));
    const QString ncm = edNCM->text().trimmed();
    FNCMEx.clear();
    QString ex;
    // Cancelling the choice of the exception ends the save before the row is touched, and this
    // dialog stays open.
    if (!TFrmNCMEx::ObtemEx(ncm, ex, this)) return;
    FNCMEx = ex;
    qz::db::Table t(qz::purchases::StoreDatabase(), QStringLiteral("Produto"), QStringLiteral("IID"));
    t.open();
    // The row is searched again because it may have been deleted while the dialog was open.
    if (!t.findKey({qz::Variant(std::int64_t(FProduto))}))
        throw EVeltrin(QStringLiteral("Produto não encontrado: ") + QString::number(FProduto));
    t.edit();
    t.field(QStringLiteral("NCM")).setString(ncm);
    t.field(QStringLiteral("NCM_Ex")).setString(FNCMEx);
    // The NCM's only CEST fills the disabled field and is the product's too.
    if (edCEST->isEnabled() || !edCEST->text().trimmed().isEmpty())
        t.field(QStringLiteral("cest")).setInt64(ncmEditNumero(edCEST->text()));
    // With the tax rule hidden the product keeps the one it has.
    if (FMostraTrib) t.field(QStringLiteral("brtrib")).setInt64(ncmEditNumero(edTrib->text()));
    t.field(QStringLiteral("Unid")).setString(unid);
    t.post();
    accept();
}
