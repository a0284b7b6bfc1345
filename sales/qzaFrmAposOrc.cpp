/*
 * Offers to print a saved quote and send it by e-mail, or just to send it when FSoEmail is set.
 * Editar is the way in: it finds the quote, fills in amount and recipient, runs the Atualiza
 * methods and opens the dialog modally. The constructor builds the same controls for both modes
 * and hides those the mode does not use, so the code must not take a hidden check box as
 * unchecked. btnOkClick runs its checks first, prints while the dialog is still open, then closes
 * it and sends. The store's defaults live in the shared ConfigGlobal() object, which SalvaPadrao
 * changes and stores.
 */
#include "sales/qzaFrmAposOrc.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageTarget.h"
#include "printing/qzaConfigRecibo.h"
#include "sales/ConfereEmail.h"
#include "sales/DireitosVenda.h"
#include "sales/qzaDmOrc.h"
#include "sales/qzaFrmConfig_Orcamento.h"
#include "sales/qzaFrmImprimeOrcamento.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

namespace {

// Used when the store's own text is empty or just white space.
const QString CorpoPadraoOrc =
    QStringLiteral("Olá,\r\n\r\nSegue orçamento solicitado em anexo.\r\n\r\nObrigado!");

// The text is escaped because the label is rich text; otherwise the ">>" of the captions would be
// read as markup. The label refuses the focus for the sake of lkAssunto: eventFilter hides that
// link when edAssunto loses the focus, so a click that took the focus would hide the link being
// clicked.
QLabel *linkAposOrc(const QString &texto, const char *nome, QWidget *pai) {
    auto *l =
        new QLabel(QStringLiteral("<a href=\"#\">") + texto.toHtmlEscaped() + QStringLiteral("</a>"), pai);
    l->setObjectName(QLatin1String(nome));
    l->setTextFormat(Qt::RichText);
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

} // namespace

// One slot shared by all dialogs, created on the first call, so it can be assigned at any point of
// start-up. The function put there returns true when the sender has to be read again.
std::function<bool(QWidget *)> &TFrmAposOrc::EditaRemetente() {
    static std::function<bool(QWidget *)> slot;
    return slot;
}

std::function<bool(QWidget *)> &TFrmAposOrc::EditaAssunto() {
    static std::function<bool(QWidget *)> slot;
    return slot;
}

// FUID is still empty here and the labels for amount, sender and printer have no text; Editar must
// fill them before the dialog is shown.
TFrmAposOrc::TFrmAposOrc(TdmOrc &aDm, bool aSoEmail, QWidget *AOwner)
    : BaseDialog(AOwner), FDm(aDm), FSoEmail(aSoEmail) {
    setObjectName(QStringLiteral("TFrmAposOrc"));
    setWindowTitle(QStringLiteral("Orçamento"));
    setMinimumWidth(560);
    // The focused field's panel stands out.
    setStyleSheet(
        QStringLiteral("QLineEdit, QPlainTextEdit { background: white; }"
                       "QLineEdit:focus, QPlainTextEdit:focus { background: rgb(255, 255, 196); }"));
    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    imgOk = new QLabel(this);
    imgOk->setObjectName(QStringLiteral("imgOk"));
    imgOk->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(40, 40));
    lbTitulo = new QLabel(QStringLiteral("Orçamento criado com sucesso!"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    lbValor = new QLabel(this);
    lbValor->setObjectName(QStringLiteral("lbValor"));
    lbValor->setStyleSheet(QStringLiteral("font-size: 12pt;"));
    auto *titulos = new QVBoxLayout;
    titulos->addWidget(lbTitulo);
    titulos->addWidget(lbValor);
    topo->addWidget(imgOk);
    topo->addLayout(titulos, 1);
    layout->addLayout(topo);

    auto *linhaEnviar = new QHBoxLayout;
    ckEnviar = new QCheckBox(QStringLiteral("Enviar por E-mail"), this);
    ckEnviar->setObjectName(QStringLiteral("ckEnviar"));
    lbEnviar = new QLabel(QStringLiteral("Enviar por E-mail"), this);
    lbEnviar->setObjectName(QStringLiteral("lbEnviar"));
    lbEnviar->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lkPadraoEnviar = linkAposOrc(QStringLiteral(">> Salvar essa opção como padrão"), "lkPadraoEnviar", this);
    linhaEnviar->addWidget(ckEnviar);
    linhaEnviar->addWidget(lbEnviar);
    linhaEnviar->addStretch();
    linhaEnviar->addWidget(lkPadraoEnviar);
    layout->addLayout(linhaEnviar);

    auto *form = new QFormLayout;
    lbDe = new QLabel(this);
    lbDe->setObjectName(QStringLiteral("lbDe"));
    // A name is shown as written, never as markup.
    lbDe->setTextFormat(Qt::PlainText);
    lbDe->setCursor(Qt::PointingHandCursor);
    // Selectable, so the sender line can be copied.
    lbDe->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A label has no clicked signal, so the click is picked up in eventFilter.
    lbDe->installEventFilter(this);
    form->addRow(QStringLiteral("De"), lbDe);
    edPara = new QLineEdit(this);
    edPara->setObjectName(QStringLiteral("edPara"));
    edPara->installEventFilter(this);
    form->addRow(QStringLiteral("Para"), edPara);
    auto *linhaAssunto = new QHBoxLayout;
    edAssunto = new QLineEdit(this);
    edAssunto->setObjectName(QStringLiteral("edAssunto"));
    edAssunto->setPlaceholderText(QStringLiteral("Assunto"));
    edAssunto->installEventFilter(this);
    lkAssunto = linkAposOrc(QStringLiteral("Configurar Assunto"), "lkAssunto", this);
    // Shown by eventFilter while the subject field has the focus.
    lkAssunto->hide();
    linhaAssunto->addWidget(edAssunto, 1);
    linhaAssunto->addWidget(lkAssunto);
    form->addRow(QStringLiteral("Assunto"), linhaAssunto);
    edBody = new QPlainTextEdit(this);
    edBody->setObjectName(QStringLiteral("edBody"));
    edBody->setMinimumHeight(120);
    edBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edBody->installEventFilter(this);
    form->addRow(QString(), edBody);
    lkPadraoBody = linkAposOrc(QStringLiteral(">> Salvar esse texto como padrão"), "lkPadraoBody", this);
    form->addRow(QString(), lkPadraoBody);
    layout->addLayout(form);

    auto *linhaImp = new QHBoxLayout;
    ckImprimir = new QCheckBox(QStringLiteral("Imprimir em"), this);
    ckImprimir->setObjectName(QStringLiteral("ckImprimir"));
    lbImpressora = new QLabel(this);
    lbImpressora->setObjectName(QStringLiteral("lbImpressora"));
    lbImpressora->setCursor(Qt::PointingHandCursor);
    lbImpressora->installEventFilter(this);
    lkPadraoImprimir = linkAposOrc(QStringLiteral(">> Salvar como opção padrão"), "lkPadraoImprimir", this);
    linhaImp->addWidget(ckImprimir);
    linhaImp->addWidget(lbImpressora);
    linhaImp->addStretch();
    linhaImp->addWidget(lkPadraoImprimir);
    layout->addLayout(linhaImp);

    std::tie(btnOk, btnCancelar) = addConfirmRow(
        layout, aSoEmail ? QStringLiteral("Enviar") : QStringLiteral("&Ok"), QStringLiteral("btnOk"));
    connect(btnOk, &QPushButton::clicked, this, [this] { protegido([this] { btnOkClick(); }); });

    FMensagens = new qz::ui::MessageTarget([this](qz::ui::Message &m) { Mensagem(m); }, this);

    // 2.
    const TqzConfig &cfg = ConfigGlobal();
    // In the e-mail-only mode the box is hidden but must be checked, because AtualizaVisual and
    // btnOkClick read it to decide whether the e-mail fields and the sending are on.
    ckEnviar->setChecked(aSoEmail || cfg.EmailOrc_Enviar);
    ckImprimir->setChecked(cfg.DocOrc_Imprimir);
    edBody->setPlainText(cfg.EmailOrc_Body.trimmed().isEmpty() ? CorpoPadraoOrc : cfg.EmailOrc_Body);
    for (QLabel *l : {lkPadraoEnviar, lkPadraoImprimir, lkPadraoBody})
        l->hide();
    // Read once: the links' visibility follows the user who was logged in when the dialog was
    // built. SalvaPadrao asks again before it stores.
    const bool admin = UsuarioAtualAdmin();
    const auto mostraSeAdmin = [admin](QLabel *l) {
        if (admin) l->show();
    };
    // clicked comes just from the user, so a check set by code does not offer to save a default.
    // The colours hang on toggled instead, which follows changes from either source.
    connect(ckEnviar, &QCheckBox::clicked, this, [this, mostraSeAdmin] { mostraSeAdmin(lkPadraoEnviar); });
    connect(ckImprimir, &QCheckBox::clicked, this,
            [this, mostraSeAdmin] { mostraSeAdmin(lkPadraoImprimir); });
    for (QCheckBox *c : {ckEnviar, ckImprimir})
        connect(c, &QCheckBox::toggled, this, [this] { AtualizaVisual(); });
    // Connected after the first setPlainText, so filling in the text does not show the link. The
    // comparison is with the stored text, not with the text first shown: if the store has none,
    // CorpoPadraoOrc is displayed but compared with an empty string, and the first edit by an
    // administrator shows the link.
    connect(edBody, &QPlainTextEdit::textChanged, this, [this, admin] {
        lkPadraoBody->setVisible(admin && edBody->toPlainText() != ConfigGlobal().EmailOrc_Body);
    });
    connect(lkPadraoEnviar, &QLabel::linkActivated, this, [this] {
        protegido([this] {
            // Read into a local here, while the change to the configuration is left to
            // SalvaPadrao, which must first keep the old values.
            const bool v = ckEnviar->isChecked();
            SalvaPadrao(lkPadraoEnviar, [v] { ConfigGlobal().EmailOrc_Enviar = v; });
        });
    });
    connect(lkPadraoImprimir, &QLabel::linkActivated, this, [this] {
        protegido([this] {
            const bool v = ckImprimir->isChecked();
            SalvaPadrao(lkPadraoImprimir, [v] { ConfigGlobal().DocOrc_Imprimir = v; });
        });
    });
    connect(lkPadraoBody, &QLabel::linkActivated, this, [this] {
        protegido([this] {
            const QString v = edBody->toPlainText();
            SalvaPadrao(lkPadraoBody, [v] { ConfigGlobal().EmailOrc_Body = v; });
        });
    });
    connect(lkAssunto, &QLabel::linkActivated, this, [this] {
        protegido([this] {
            if (!EditaAssunto())
                throw EVeltrin(QStringLiteral("A configuração do assunto do e-mail ainda não está disponível "
                                              "neste programa."));
            // Rebuilding the subject overwrites what the user typed in the field, so it is done
            // just when the configuration dialog reports true.
            if (EditaAssunto()(this)) AtualizaAssunto();
        });
    });

    // With sending as the sole purpose there is nothing to choose: the bold lbEnviar takes the
    // place of the check box, and the printing controls go away.
    if (aSoEmail) {
        ckEnviar->hide();
        ckImprimir->hide();
        lbImpressora->hide();
        imgOk->hide();
    } else {
        lbEnviar->hide();
    }
}

std::uintptr_t TFrmAposOrc::Handle() const {
    return FMensagens->handle();
}

// Other message numbers, and wParam values other than 0 and 1, are ignored. For the label,
// setSelection takes a start and a length, so 0 and the text's size cover it whole.
void TFrmAposOrc::Mensagem(qz::ui::Message &M) {
    if (M.msg != MsgSelecionaTexto) return;
    if (M.wParam == 0)
        edPara->selectAll();
    else if (M.wParam == 1)
        lbDe->setSelection(0, int(lbDe->text().size()));
}

// aMuda sets one field of the shared configuration. Without the data component, or for a user who
// is not an administrator, nothing changes and the link stays.
void TFrmAposOrc::SalvaPadrao(QLabel *aLink, const std::function<void()> &aMuda) {
    TDados *d = TDados::Dados();
    if (!d || !UsuarioAtualAdmin()) return;
    TqzConfig &cfg = ConfigGlobal();
    // Copied before aMuda runs, because the configuration is shared by the program: if the save
    // fails, the catch puts the values back and no default remains in memory that was not stored.
    // The three fields cover what the three links can change; a new link needs its field here too.
    const bool enviar = cfg.EmailOrc_Enviar, imprimir = cfg.DocOrc_Imprimir;
    const QString corpo = cfg.EmailOrc_Body;
    cfg.AtualizaCache();
    aMuda();
    try {
        d->CM().SalvaAlteracoesObj(cfg, false);
    } catch (...) {
        cfg.EmailOrc_Enviar = enviar;
        cfg.DocOrc_Imprimir = imprimir;
        cfg.EmailOrc_Body = corpo;
        // Passed on so that the caller learns of the failure; the link is not hidden and can be
        // clicked again.
        throw;
    }
    aLink->hide();
}

// Makes the controls follow the two check boxes. It runs on each toggle, and once from Editar
// because the boxes got their first values before the signals were connected.
void TFrmAposOrc::AtualizaVisual() {
    const bool envia = ckEnviar->isChecked();
    // An unchecked choice reads grey.
    for (QCheckBox *c : {ckEnviar, ckImprimir})
        c->setStyleSheet(c->isChecked() ? QString() : QStringLiteral("color: grey;"));
    for (QWidget *w : {static_cast<QWidget *>(lbDe), static_cast<QWidget *>(edPara),
                       static_cast<QWidget *>(edAssunto), static_cast<QWidget *>(edBody)})
        w->setEnabled(envia);
    // Skipped in the e-mail-only mode: ckImprimir may be checked there from the store's default,
    // and setVisible would bring the hidden printer label back.
    if (!FSoEmail) {
        ckImprimir->setText(ckImprimir->isChecked() ? QStringLiteral("Imprimir em")
                                                    : QStringLiteral("Imprimir"));
        lbImpressora->setVisible(ckImprimir->isChecked());
    }
}

// Chooses between the user's own address and the store's. The user's is taken when the row exists
// and EnviaEmail is true, even if its address is empty; there is no fallback to the store's in
// that case, and the empty FRemEmail goes to the check in btnOkClick. Without the data component
// the store's sender is used.
void TFrmAposOrc::AtualizaRemetente() {
    FRemNome.clear();
    FRemEmail.clear();
    TDados *d = TDados::Dados();
    bool proprio = false;
    if (d) {
        qz::db::Query q(d->Db(),
                        QStringLiteral("SELECT Nome, Email, EnviaEmail FROM Usuario WHERE Username = :u"));
        q.setParam(QStringLiteral("u"), d->UsuarioAtual());
        q.open();
        if (!q.eof() && q.field(2).asBool()) {
            proprio = true;
            FRemNome = q.field(0).asString().trimmed();
            FRemEmail = q.field(1).asString().trimmed();
        }
    }
    if (!proprio) {
        FRemNome = ConfigGlobal().EmailOrc_FromName.trimmed();
        FRemEmail = ConfigGlobal().EmailOrc_FromEmail.trimmed();
    }
    const QString texto = FormataEmailNome(FRemNome, FRemEmail);
    // The label may hold this prompt instead of an address, so the sending code works from
    // FRemNome and FRemEmail.
    lbDe->setText(texto.trimmed().isEmpty() ? QStringLiteral("Informe seu e-mail") : texto);
    lbDe->setStyleSheet(QString());
}

// An empty setting already stands for the default subject, so a store that wants no subject writes
// "blank", in upper or lower case. Other texts are used as stored. In each case the result goes
// through TranslateFields before it is shown.
void TFrmAposOrc::AtualizaAssunto() {
    QString assunto = ConfigGlobal().EmailOrc_Subject;
    if (assunto.trimmed().isEmpty())
        assunto = QStringLiteral("Orçamento #[numero]");
    else if (assunto.trimmed().compare(QStringLiteral("blank"), Qt::CaseInsensitive) == 0)
        assunto.clear();
    edAssunto->setText(FDm.TranslateFields(assunto, QStringLiteral("orcamento")));
}

void TFrmAposOrc::AtualizaImpressora() {
    lbImpressora->setText(gRecibo().ImpressoraOk(TipoDocRecibo::Orcamento)
                              ? gRecibo().Impressora(TipoDocRecibo::Orcamento)
                              : QStringLiteral("Seleciona uma impressora"));
    // Also undoes the red that btnOkClick sets when no printer is selected.
    lbImpressora->setStyleSheet(QStringLiteral("color: #0000C0; text-decoration: underline;"));
}

// Watches the fields without consuming their events: each one still goes on to the base class and
// the widget.
bool TFrmAposOrc::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // The filter sees the event before the label handles it, so the disabled state, set when
        // nothing is to be sent, has to be tested here.
        if (watched == lbDe && lbDe->isEnabled())
            protegido([this] {
                if (!EditaRemetente())
                    throw EVeltrin(
                        QStringLiteral("O cadastro do remetente dos e-mails ainda não está disponível neste "
                                       "programa."));
                if (EditaRemetente()(this)) AtualizaRemetente();
            });
        else if (watched == lbImpressora)
            protegido([this] {
                TFrmImprimeOrcamento::MostrarOpcoes(FDm, this);
                // The name is read again however the options dialog was closed.
                AtualizaImpressora();
            });
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool dentro = event->type() == QEvent::FocusIn;
        if (dentro && (watched == edPara || watched == lbDe))
            qz::ui::MessageTarget::post(FMensagens->handle(), MsgSelecionaTexto, watched == edPara ? 0 : 1);
        if (watched == edAssunto) lkAssunto->setVisible(dentro);
        if (watched == edBody)
            edBody->setVerticalScrollBarPolicy(dentro ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
    return BaseDialog::eventFilter(watched, event);
}

// The order matters: what can stop the work comes before accept(), so an early return or an
// exception leaves the dialog open with the user's text in place.
void TFrmAposOrc::btnOkClick() {
    const bool envia = ckEnviar->isChecked();
    // ckImprimir can be checked while hidden, so the mode must be tested as well.
    const bool imprime = !FSoEmail && ckImprimir->isChecked();
    // 1. The sender actually used must be an address.
    if (envia) ConfereCamposEmail({lbDe, FRemEmail, edPara, edAssunto, edBody});
    // 2.
    TqzConfigRecibo &rec = gRecibo();
    // Each output asks for its own settings: when just printing, incomplete e-mail settings do not
    // open the configuration. If the user gives up there, nothing is printed or sent.
    if ((imprime && !rec.DocOk(TipoDocRecibo::Orcamento)) || (envia && !rec.DocEmailOrcOk())) {
        if (!TFrmConfig_Orcamento::Editar(true, this)) return;
    }
    // 3.
    if (imprime) {
        if (!rec.ImpressoraOk(TipoDocRecibo::Orcamento)) {
            lbImpressora->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
            throw EVeltrin(QStringLiteral("É necessário selecionar uma impressora"));
        }
        // Printed before closing, so an exception from Imprime stops the sending too.
        FDm.Imprime(FUID);
    }
    // 4. The dialog closes from here on; a failed send is reported and leaves the quote unmarked.
    accept();
    // The fields can still be read after accept(), since the dialog object lives in Editar until
    // runModal returns. The mark depends on EnviarEmail returning true, and it records the sender
    // as displayed, name and address together.
    if (envia && FDm.EnviarEmail(FUID, FRemNome, edBody->toPlainText(), edAssunto->text(),
                                 edPara->text().trimmed(), QString(), FRemEmail))
        FDm.MarcaEmailEnviado(FUID, lbDe->text());
}

// Localiza has to come first, because the fields below are read from the record it finds. The
// result is 1 in both cases, so a caller cannot tell from it that the quote was missing and no
// dialog was shown.
int TFrmAposOrc::Editar(TdmOrc &aDm, const QString &aUID, bool aSoEmail, QWidget *AOwner) {
    if (!aDm.Localiza(aUID)) return 1;
    TFrmAposOrc f(aDm, aSoEmail, AOwner);
    f.FUID = aUID;
    const QString cliente = aDm.dbOrc().field(QStringLiteral("NomeCliente")).asString();
    if (aSoEmail) {
        // The constructor's title announces a new quote, which does not suit sending one that
        // already existed.
        f.lbTitulo->setText(QStringLiteral("Orçamento para ") + cliente);
    }
    f.lbValor->setText(MoedaStr(aDm.dbOrc().field(QStringLiteral("TotalFinal")).asCurrency()));
    const std::int64_t cli = aDm.dbOrc().field(QStringLiteral("Cliente")).asInt64();
    // A Cliente of 0 means the quote has no registered customer; "Para" then stays empty for the
    // user to type.
    if (TDados *d = TDados::Dados(); d && cli != 0) {
        qz::db::Query q(d->Db(), QStringLiteral("SELECT Email FROM Cliente WHERE ID = :c"));
        q.setParam(QStringLiteral("c"), qz::Variant(cli));
        q.open();
        if (!q.eof()) f.edPara->setText(q.field(0).asString().trimmed());
    }
    f.AtualizaRemetente();
    f.AtualizaAssunto();
    f.AtualizaImpressora();
    f.AtualizaVisual();
    f.runModal();
    return 1;
}
