/*
 * Shows the contact of a transaction and lets the user choose, open or clear it. SetID is the
 * central step: it loads the name and figures, passes them to the validator, redraws and raises
 * OnChange. Clicks and F5 lead to Pesquisa or ClicaIcone, which open the picker or record form for
 * the kind and come back through SetID when something was chosen or saved. Atualiza draws from the
 * fields alone, without reading the database, so each setter that affects the picture ends with
 * it.
 */
#include "customers/qzaFrmEditContato.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "objects/qzBaseNumeros.h"
#include "objects/qzDebCredValidator.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "products/qzaFrmPesqFor.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/FrmPri.h"
#include "shell/Protegido.h"

namespace {

// The boxes compare with "greater than": a debt of 0.0010 stays hidden, one of 0.0011 is shown.
const qz::Currency Limiar = qz::Currency::fromRaw(10); // 0.001

// Builds one coloured box with a caption over a value label, and returns that label through aValor
// for Atualiza to fill. Without autoFillBackground the frame would not paint its Window colour;
// the labels inside inherit the white text from the frame's palette.
QFrame *caixa(QWidget *aPai, const char *aNome, QColor aCor, const QString &aTitulo, QLabel *&aValor) {
    auto *f = new QFrame(aPai);
    f->setObjectName(QString::fromLatin1(aNome));
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, aCor);
    p.setColor(QPalette::WindowText, Qt::white);
    f->setPalette(p);
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(4, 1, 4, 1);
    l->setSpacing(0);
    l->addWidget(new QLabel(aTitulo, f));
    aValor = new QLabel(f);
    l->addWidget(aValor);
    return f;
}

} // namespace

// One slot shared by every panel. Being a local static, it is created on first use, so it can be
// filled from another file's static initialisation whatever the order.
std::function<bool(std::int32_t aID, QWidget *aDono)> &TFrmEditContato::TFrmCadFornecedor_Editar() {
    static std::function<bool(std::int32_t, QWidget *)> slot;
    return slot;
}

TFrmEditContato::TFrmEditContato(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmEditContato"));
    auto *raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    panPri = new QFrame(this);
    panPri->setObjectName(QStringLiteral("panPri"));
    raiz->addWidget(panPri);
    auto *l = new QHBoxLayout(panPri);
    l->setContentsMargins(4, 2, 4, 2);
    lbNome = new QLabel(panPri);
    lbNome->setObjectName(QStringLiteral("lbNome"));
    lbNome->setCursor(Qt::PointingHandCursor);
    Img = new QLabel(panPri);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setCursor(Qt::PointingHandCursor);
    // Colours as the store's screens have always shown them (BGR values of the old palette).
    panDeb = caixa(panPri, "panDeb", QColor(0xCC, 0x4C, 0x33), QStringLiteral("Débito"), lbDeb);
    panFid = caixa(panPri, "panFid", QColor(0x3D, 0x78, 0xB2), QStringLiteral("Pontos"), lbFid);
    panCred = caixa(panPri, "panCred", QColor(0x55, 0xAC, 0x88), QStringLiteral("Crédito"), lbCred);
    lbRemove = new QToolButton(panPri);
    lbRemove->setObjectName(QStringLiteral("lbRemove"));
    lbRemove->setText(QStringLiteral("×"));
    lbRemove->setAutoRaise(true);
    l->addWidget(Img);
    l->addWidget(lbNome);
    l->addWidget(lbRemove);
    l->addStretch();
    l->addWidget(panDeb);
    l->addWidget(panFid);
    l->addWidget(panCred);
    // The clicks are watched through a filter because hosts move panPri into their own panel,
    // where mouse events no longer travel up to this widget. lbRemove is left out, having its own
    // signal.
    for (QWidget *w : std::initializer_list<QWidget *>{panPri, lbNome, Img, panDeb, panFid, panCred})
        w->installEventFilter(this);
    connect(lbRemove, &QToolButton::clicked, this, [this] { SetID(0); });
    // A virtual call in a constructor runs this class's version, so what TFrmEditContatoPeq
    // overrides takes effect only from the next refresh.
    Atualiza();
}

void TFrmEditContato::SetID(std::int32_t aValue) {
    FID = aValue;
    if (aValue != 0) {
        if (TDados *d = TDados::Dados(); d && d->DBAberto()) {
            qz::db::Query q(d->Db(),
                            QStringLiteral("select Nome, FidPontos, ValorCred, Debito, LimiteDebito from "
                                           "Cliente where ID = :id"));
            q.setParam(QStringLiteral("id"), qz::Variant(qint64(aValue)));
            q.open();
            q.setFieldType(QStringLiteral("ValorCred"), qz::db::FieldType::Money);
            q.setFieldType(QStringLiteral("Debito"), qz::db::FieldType::Money);
            q.setFieldType(QStringLiteral("LimiteDebito"), qz::db::FieldType::Money);
            q.first();
            if (!q.eof()) {
                FNome = q.field(0).asString();
                FFidPontos = q.field(1).asDouble();
                FCredito = q.field(2).asCurrency();
                FDebito = q.field(3).asCurrency();
                // Null is passed on as null, so the validator can tell a customer with no stored
                // limit from one whose limit is 0.
                FLimiteDeb = q.field(4).isNull() ? qz::Variant::null() : qz::Variant(q.field(4).asCurrency());
            }
        }
    } else {
        // No contact: the figures go back to zero and the name is emptied, so nothing of the
        // previous customer reaches the validator or the boxes.
        FFidPontos = 0;
        FCredito = {};
        FDebito = {};
        FNome.clear();
        FLimiteDeb = qz::Variant::null();
    }
    // The validator comes before OnChange because a listener may read the check at once, as
    // TFrmEditContatoValidar does for its message.
    if (FDCValidator) FDCValidator->SetNewCli(FID, FLimiteDeb, FCredito, FDebito);
    Atualiza();
    if (OnChange) OnChange();
}

// Replaces the name without touching the ID. While FID is below 1 the name is stored, but the
// label goes on showing the prompt.
void TFrmEditContato::SetNome(const QString &aValue) {
    FNome = aValue;
    Atualiza();
}

// Changes the kind only; the ID, name and figures already loaded stay.
void TFrmEditContato::SetTipo(std::uint8_t aValue) {
    FTipo = aValue;
    Atualiza();
}

// Read-only hides the cross and makes the name and F5 open the record instead of the picker. SetID
// still works from code.
void TFrmEditContato::SetReadOnly(bool aValue) {
    FReadOnly = aValue;
    Atualiza();
}

void TFrmEditContato::Atualiza() {
    const QStyle::StandardPixmap icone = FTipo == tcFornecedor ? QStyle::SP_DriveNetIcon
                                         : FTipo == tcLoja     ? QStyle::SP_DirHomeIcon
                                                               : QStyle::SP_FileDialogInfoView;
    Img->setPixmap(style()->standardIcon(icone).pixmap(24, 24));
    // Goes through the virtual method, so the compact form publishes its own index here.
    Img->setProperty("indiceImagem", IndiceImagem());
    QPalette p = lbNome->palette();
    if (FID < 1) {
        lbNome->setText(FTipo == tcFornecedor ? QStringLiteral("Selecione um fornecedor (F5)")
                        : FTipo == tcLoja     ? QStringLiteral("Selecione uma loja (F5)")
                                              : QStringLiteral("Selecione um cliente (F5)"));
        p.setColor(QPalette::WindowText, QColor(0x73, 0x73, 0x73));
        lbRemove->hide();
    } else {
        lbNome->setText(FNome);
        p.setColor(QPalette::WindowText, QColor(0x35, 0x40, 0x99));
        lbRemove->setVisible(!FReadOnly);
    }
    lbNome->setPalette(p);
    lbDeb->setText(MoedaStr(FDebito));
    lbCred->setText(MoedaStr(FCredito));
    lbFid->setText(StrUmaDecimal(FFidPontos));
    // Each box needs ShowCliInfo and a figure worth showing; the credit box also needs
    // MostrarCred. Points appear from 0.1 up.
    panDeb->setVisible(ShowCliInfo && FDebito > Limiar);
    panCred->setVisible(ShowCliInfo && MostrarCred && FCredito > Limiar);
    panFid->setVisible(ShowCliInfo && FFidPontos >= 0.1);
}

// Works on local copies, so a cancelled picker changes nothing here. After a choice only the ID is
// used: SetID reloads the rest. Customers and stores share the second picker.
bool TFrmEditContato::Pesquisa() {
    std::int32_t id = FID;
    QString nome = FNome;
    bool escolheu = false;
    if (FTipo == tcFornecedor) {
        int i = id;
        double pontos = 0;
        // The item fiscal-data dialogs of other entries read the supplier's state through iCod.
        struct GuardaCod {
            // A reference, not a copy: the destructor runs on leaving the branch, after any SetID,
            // and so writes the new supplier when one was chosen and the old one otherwise. An
            // exception from the picker takes the same way out.
            const std::int32_t &id;
            ~GuardaCod() {
                if (TFrmPri *pri = TFrmPri::FrmPri()) pri->iCod = id;
            }
        } guarda{FID};
        escolheu = TFrmPesqFor::Pesquisar(i, nome, pontos, nullptr, {}, this);
        if (escolheu) SetID(i);
        return escolheu;
    }
    double pontos = FFidPontos;
    qz::Currency cred = FCredito, deb = FDebito;
    escolheu = Dialogo(DialogosDados().TFrmCliPesq2_Pesquisar, "TFrmCliPesq2.Pesquisar")(id, nome, pontos,
                                                                                         cred, deb);
    if (escolheu) SetID(id);
    return escolheu;
}

void TFrmEditContato::ClicaIcone() {
    if (FID < 1) {
        Pesquisa();
        return;
    }
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    if (FTipo == tcFornecedor) {
        if (!Dialogo(TFrmCadFornecedor_Editar(), "TFrmCadFornecedor.Editar")(FID, this)) return;
        // SetID reloads the contact and raises OnChange although the ID is the same. The figures
        // are zeroed afterwards, so a supplier's panel shows none of the three boxes.
        const std::int32_t id = FID;
        SetID(id);
        FCredito = {};
        FDebito = {};
        FFidPontos = 0;
        Atualiza();
        return;
    }
    // The customer form edits through an open table, so the table is placed on the record first;
    // if the ID is not found, nothing opens.
    qz::db::Table cli(d->Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    cli.open();
    if (!cli.findKey({qz::Variant(qint64(FID))})) return;
    if (Dialogo(DialogosDados().TFrmCadCli_Editar, "TFrmCadCli.Editar")(cli, false)) SetID(FID);
}

// Acts on the release of the button. OnClicou is raised for a click on any watched widget, before
// a picker or form opens. Only the name and the icon consume the event; elsewhere it goes on as
// usual.
bool TFrmEditContato::eventFilter(QObject *aObj, QEvent *aEvento) {
    if (aEvento->type() == QEvent::MouseButtonRelease) {
        if (OnClicou) OnClicou();
        if (aObj == lbNome)
            protegido([this] {
                if (FReadOnly)
                    ClicaIcone();
                else
                    Pesquisa();
            });
        else if (aObj == Img)
            protegido([this] { ClicaIcone(); });
        return aObj == lbNome || aObj == Img;
    }
    return QWidget::eventFilter(aObj, aEvento);
}

// F5 does what a click on the name does, read-only state included. Escape closes this widget.
void TFrmEditContato::keyPressEvent(QKeyEvent *aEvento) {
    if (aEvento->key() == Qt::Key_F5) {
        protegido([this] {
            if (FReadOnly)
                ClicaIcone();
            else
                Pesquisa();
        });
        return;
    }
    if (aEvento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(aEvento);
}

// Any kind other than supplier or store gets 1. The base class returns the kind itself, 0 to 2, so
// the two numberings are not interchangeable.
int TFrmEditContatoPeq::IndiceImagem() const {
    return Tipo() == tcFornecedor ? 130 : Tipo() == tcLoja ? 209 : 1;
}

// The font is set at each refresh because the constructor's own refresh does not reach this
// override.
void TFrmEditContatoPeq::Atualiza() {
    TFrmEditContato::Atualiza();
    QFont f = lbNome->font();
    f.setPointSize(12);
    lbNome->setFont(f);
}
