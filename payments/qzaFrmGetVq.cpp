/*
 * Creates a payment link for a sale, stores it as a row of the Tiluza table and shows it for
 * handing out. editar drives this: it refuses an amount that is not above zero, makes sure the
 * gateway has a token, asks TTiluza for the payment, posts the row and then runs the dialog on the
 * link. UltimoUID and LinkPendente keep the outcome in statics after the dialog is gone.
 * PaginaToken and PedeEmail are replaceable functions for two steps that need the user.
 * TfrmAvisoTiluza is a separate notice whose confirma tells whether to go on.
 */
#include "payments/qzaFrmGetVq.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "objects/qzBaseDocumentos.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "payments/qzTiluza.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaDMComp.h"
#include "shell/Dados.h"
#include "shell/TabelasDados.h"

using qz::Currency;

namespace {

const QString Gateway = QStringLiteral("mp");
// The text the token page has to return before editar goes on; any other text ends it without a
// link.
const QString TokenOk = QStringLiteral("@@token_ok");

QString erroLink(const QString &aMensagem) {
    return QStringLiteral("Erro gerando Link de Pagamento: ") + QStringLiteral("\n\n") + aMensagem;
}

// The store's Tiluza switch, kept by the store server.
void gravaTiluza(bool aValor) {
    TDados *d = TDados::Dados();
    if (!d) return;
    TqzConfig &cfg = ConfigGlobal();
    // Only what changes since now travels; memory keeps what the store keeps.
    cfg.AtualizaCache();
    cfg.Tiluza = aValor;
    try {
        d->CM().SalvaAlteracoesObj(cfg, false);
    } catch (...) {
        // Memory already holds the new value, so a failed save takes it back. The exception goes
        // on because editar treats it in two ways: shown after a new token, just logged after a
        // refused one.
        cfg.Reverte();
        throw;
    }
}

// aEmail is written only on success: cancelling returns quietly, an invalid address returns after
// a message, and both leave it as it was.
bool pedeEmailPadrao(QString &aEmail, const QString &aCaption) {
    bool ok = false;
    const QString e =
        QInputDialog::getText(nullptr, aCaption, aCaption, QLineEdit::Normal, aEmail, &ok).trimmed();
    if (!ok) return false;
    if (!EmailValido(e)) {
        MsgInfo(QStringLiteral("O e-mail informado não é válido."), true);
        return false;
    }
    aEmail = e;
    return true;
}

} // namespace

QString &TfrmGetVq::UltimoUID() {
    static QString uid;
    return uid;
}

bool &TfrmGetVq::LinkPendente() {
    static bool pendente = false;
    return pendente;
}

std::function<QString(const QString &)> &TfrmGetVq::PaginaToken() {
    static std::function<QString(const QString &)> f = [](const QString &aUrl) {
        // The embedded browser is not part of this program yet: the page is never shown.
        LogDebug(QStringLiteral("TfrmGetVq - página do token sem navegador: ") + aUrl);
        MsgInfo(QStringLiteral("Para gerar Links de Pagamento a loja precisa vincular sua conta do meio de "
                               "pagamento, mas o navegador embutido que abre essa página ainda não está "
                               "disponível neste programa."),
                true);
        return QString();
    };
    return f;
}

std::function<bool(QString &, const QString &)> &TfrmGetVq::PedeEmail() {
    static std::function<bool(QString &, const QString &)> f = &pedeEmailPadrao;
    return f;
}

TfrmGetVq::TfrmGetVq(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmGetVq"));
    setWindowTitle(QStringLiteral("Link de Pagamento"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Link de pagamento gerado com sucesso!"), this));
    edLink = new QLineEdit(this);
    edLink->setObjectName(QStringLiteral("edLink"));
    edLink->setReadOnly(true);
    edLink->installEventFilter(this);
    lay->addWidget(edLink);
    auto *botoes = new QHBoxLayout;
    btnCopiar = new QPushButton(QStringLiteral("Copiar"), this);
    btnCopiar->setObjectName(QStringLiteral("btnCopiar"));
    btnEmail = new QPushButton(QStringLiteral("Enviar por e-mail"), this);
    btnEmail->setObjectName(QStringLiteral("btnEmail"));
    btnNovaVenda = new QPushButton(QStringLiteral("Iniciar nova venda"), this);
    btnNovaVenda->setObjectName(QStringLiteral("btnNovaVenda"));
    btnConcluir = new QPushButton(QStringLiteral("Concluir"), this);
    btnConcluir->setObjectName(QStringLiteral("btnConcluir"));
    for (QPushButton *b : {btnCopiar, btnEmail, btnNovaVenda, btnConcluir}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    connect(btnCopiar, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(edLink->text());
        btnCopiar->setText(QStringLiteral("Copiado"));
    });
    // EnviaEmail can throw, and an exception must not leave a slot into Qt's event loop, so it
    // ends here as a message.
    connect(btnEmail, &QPushButton::clicked, this, [this] {
        try {
            EnviaEmail();
        } catch (const std::exception &e) {
            MsgInfo(QString::fromUtf8(e.what()), true);
        }
    });
    connect(btnNovaVenda, &QPushButton::clicked, this, [this] {
        // This is the one button that accepts. editar takes acceptance as a new sale, while
        // Concluir rejects and leaves LinkPendente set.
        FRes = 2;
        accept();
    });
    connect(btnConcluir, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmGetVq::eventFilter(QObject *watched, QEvent *event) {
    // The line edit handles the same event after this filter and would set its own cursor and
    // selection, so the select-all waits for the next turn of the event loop. With edLink as
    // context the call is dropped if the field is gone by then.
    if (watched == edLink &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease))
        QTimer::singleShot(0, edLink, [this] { edLink->selectAll(); });
    return BaseDialog::eventFilter(watched, event);
}

void TfrmGetVq::EnviaEmail() {
    TDados *d = TDados::Dados();
    if (!d) return;
    QString email;
    {
        // The block ends the query before a prompt or the sending can take its time. A customer
        // with no row leaves the address empty.
        qz::db::Query q(d->Db(), QStringLiteral("SELECT Email, Nome FROM Cliente WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), std::int64_t(FCli));
        q.open();
        if (!q.isEmpty()) email = q.field(0).asString().trimmed();
    }
    // A stored address that is valid is used without asking; otherwise the prompt starts from what
    // was stored, and a false answer sends nothing.
    if (!EmailValido(email) && !PedeEmail()(email, QStringLiteral("Enviar link de pagamento para:"))) return;
    CriaDmComp();
    TdmComp *comp = dmComp();
    if (!comp)
        throw std::runtime_error("O módulo de e-mail não está disponível: o banco da loja não está aberto.");
    const TqzConfig &cfg = ConfigGlobal();
    comp->EnviarEmail_Generico(
        cfg.RecNomeLoja, cfg.Conta, email, email, QStringLiteral("Link de Pagamento da sua compra"),
        QStringLiteral("Olá, segue o link de pagamento referente a sua compra. ") + edLink->text());
}

// FRes here is the caller's variable, not the member of the same name, which is reached as
// dlg.FRes.
bool TfrmGetVq::editar(const QString &aTran, std::int32_t aCli, Currency aValor, std::uint8_t &FRes,
                       bool aMostrarPosVenda) {
    TDados *d = TDados::Dados();
    if (!d) return false;
    // A link for nothing is no sale.
    if (aValor <= Currency()) {
        MsgInfo(erroLink(QStringLiteral("O valor do Link de Pagamento deve ser maior que zero.")), true);
        return false;
    }
    try {
        // Without a token the user goes through the token page first; the store's switch is turned
        // on only after that page returns TokenOk.
        if (!TTiluza::possuiToken(Gateway)) {
            if (PaginaToken()(TTiluza::urlGerarToken(Gateway)) != TokenOk) return false;
            gravaTiluza(true);
        }
    } catch (const std::exception &e) {
        MsgInfo(erroLink(QString::fromUtf8(e.what())), true);
        return false;
    }
    const QJsonObject r = TTiluza::criarPagamento(aTran, Gateway, aValor);
    const QString link = r.value(QStringLiteral("link")).toString().trimmed();
    // A missing or non-boolean field counts as failure.
    if (!r.value(QStringLiteral("sucesso")).toBool(false)) {
        const QString mensagem = r.value(QStringLiteral("mensagem")).toString();
        if (mensagem == QLatin1String("invalid_token")) {
            MsgInfo(erroLink(QStringLiteral("O Link de Pagamento não pode ser gerado")), true);
            // A refused token turns the store's switch off. The user has had the message by now,
            // so a failed save is only logged.
            try {
                gravaTiluza(false);
            } catch (const std::exception &e) {
                LogDebug(QStringLiteral("TfrmGetVq - Tiluza: ") + QString::fromUtf8(e.what()));
            }
        } else {
            MsgInfo(erroLink(mensagem), true);
        }
        return false;
    }
    // Success with no link would store a row with nothing to open, so it ends before the table is
    // touched.
    if (link.isEmpty()) {
        MsgInfo(erroLink(QStringLiteral("O serviço não informou o link criado.")), true);
        return false;
    }
    // The link row, as the sales list's payment-link tab reads it.
    qz::db::Table &t = d->Tab().tTiluza;
    if (!t.isOpen()) t.open();
    t.append();
    const qz::Guid uid = qz::Guid::create();
    t.field(QStringLiteral("UID")).setGuid(uid);
    t.field(QStringLiteral("Tran")).setGuid(qz::Guid::parse(aTran));
    t.field(QStringLiteral("Tiluza")).setString(link);
    t.field(QStringLiteral("Status")).setInt(1);
    t.field(QStringLiteral("IncluidoEm")).setDateTime(qz::DateTime::now());
    t.post();
    // Set after post, so it names a row that has been stored.
    UltimoUID() = uid.toString();

    TfrmGetVq dlg;
    dlg.FCli = aCli;
    dlg.edLink->setText(link);
    QApplication::clipboard()->setText(link);
    // Set before the dialog runs and cleared when a new sale is chosen, so closing the dialog in
    // any other way leaves it true.
    LinkPendente() = true;
    dlg.FRes = FRes;
    dlg.btnNovaVenda->setVisible(aMostrarPosVenda);
    if (dlg.runModal()) {
        FRes = dlg.FRes;
        LinkPendente() = false;
    }
    // True whichever button closed the dialog: the link already exists and its row is stored.
    return true;
}

TfrmAvisoTiluza::TfrmAvisoTiluza(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmAvisoTiluza"));
    setWindowTitle(QStringLiteral("Aviso sobre o uso do Link de Pagamento"));
    auto *lay = new QVBoxLayout(this);
    auto *texto =
        new QLabel(QStringLiteral("Uma venda transformada em Link de Pagamento não aparece mais na aba de "
                                  "vendas: ela passa a ser mostrada na aba de Links de Pagamento da tela "
                                  "inicial."),
                   this);
    texto->setWordWrap(true);
    lay->addWidget(texto);
    cbNaoMostrar = new QCheckBox(QStringLiteral("&Não mostrar mais este aviso"), this);
    cbNaoMostrar->setObjectName(QStringLiteral("cbNaoMostrar"));
    lay->addWidget(cbNaoMostrar);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnContinuar = new QPushButton(QStringLiteral("Continuar"), this);
    btnContinuar->setObjectName(QStringLiteral("btnContinuar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnContinuar);
    botoes->addWidget(btnCancelar);
    lay->addLayout(botoes);
    connect(btnContinuar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The notice is shown whatever OcultarAvisoTiluza says, so the caller has to look at that setting
// first. Cancel returns before the box is read, so a tick made then is not stored.
bool TfrmAvisoTiluza::confirma() {
    TfrmAvisoTiluza dlg;
    if (!dlg.runModal()) return false;
    if (dlg.cbNaoMostrar->isChecked()) {
        TqzConfig &cfg = ConfigGlobal();
        cfg.AtualizaCache();
        cfg.OcultarAvisoTiluza = true;
        if (TDados *d = TDados::Dados()) {
            try {
                d->CM().SalvaAlteracoesObj(cfg, false);
            } catch (const std::exception &e) {
                // A setting that cannot be saved goes back in memory, but the answer stays true:
                // the user did choose to continue.
                cfg.Reverte();
                MsgInfo(QString::fromUtf8(e.what()), true);
            }
        }
    }
    return true;
}
