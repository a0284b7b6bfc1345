/*
 * Sends a password request in the background and shows its progress on three pages: sending, sent
 * and failed. The first show starts a timer, the timer starts the thread, and the thread's end
 * picks the last page and brings up the Ok button. The sending function is a replaceable global,
 * read under a mutex when the thread is created. The static helpers work apart from the dialog:
 * they read the login's user list to decide where a request goes and whether the link is offered.
 */
#include "shell/FrmEnviaSenha.h"

#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"

namespace {

constexpr QChar Sep = QChar(0x00FF);

// Guards gEnvio in both accessors. Envio() returns a copy made under the lock, so the request is
// never run while the mutex is held by it.
QMutex gEnvioMutex;
TThSendEmail::TEnvio gEnvio;
int gAtrasoMs = 2000;

QLabel *RotuloTexto(QWidget *pai, const char *nome, const QString &texto) {
    auto *l = new QLabel(texto, pai); // owned by its page
    l->setObjectName(QString::fromLatin1(nome));
    l->setWordWrap(true);
    return l;
}

// The part before the first "="; a line without one comes back whole.
QString NomeDaLinha(const QString &aLinha) {
    return aLinha.section(u'=', 0, 0);
}

} // namespace

TThSendEmail::TEnvio TFrmEnviaSenha::SetEnvio(TThSendEmail::TEnvio aEnvio) {
    QMutexLocker lock(&gEnvioMutex);
    // The previous function is handed back, so a caller can restore it later.
    return std::exchange(gEnvio, std::move(aEnvio));
}

TThSendEmail::TEnvio TFrmEnviaSenha::Envio() {
    QMutexLocker lock(&gEnvioMutex);
    return gEnvio;
}

void TFrmEnviaSenha::SetAtrasoMs(int aMs) {
    gAtrasoMs = qMax(0, aMs);
}

TFrmEnviaSenha::TFrmEnviaSenha(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmEnviaSenha"));
    setWindowTitle(QStringLiteral("Esqueceu sua senha?"));

    Paginas = new QStackedWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));

    auto *tsEnviando = new QWidget(Paginas);
    tsEnviando->setObjectName(QStringLiteral("tsEnviando"));
    auto *lEnviando = new QVBoxLayout(tsEnviando);
    lEnviando->addWidget(
        RotuloTexto(tsEnviando, "lbEnviando", QStringLiteral("Enviando senha por email. Aguarde....")));
    auto *animacao = new QProgressBar(tsEnviando);
    animacao->setObjectName(QStringLiteral("pbEnviando"));
    animacao->setRange(0, 0); // moving bar: no known end
    animacao->setTextVisible(false);
    lEnviando->addWidget(animacao);

    auto *tsEnviou = new QWidget(Paginas);
    tsEnviou->setObjectName(QStringLiteral("tsEnviou"));
    auto *lEnviou = new QVBoxLayout(tsEnviou);
    lEnviou->addWidget(RotuloTexto(tsEnviou, "lbEnviou", QStringLiteral("Sua senha foi enviada para:")));
    lbEmail = RotuloTexto(tsEnviou, "lbEmail", QString());
    QFont negrito = lbEmail->font();
    negrito.setBold(true);
    lbEmail->setFont(negrito);
    lEnviou->addWidget(lbEmail);

    auto *tsErro = new QWidget(Paginas);
    tsErro->setObjectName(QStringLiteral("tsErro"));
    auto *lErro = new QVBoxLayout(tsErro);
    lErro->addWidget(RotuloTexto(tsErro, "lbErro", QStringLiteral("Não foi possível enviar o e-mail")));
    lErro->addWidget(
        RotuloTexto(tsErro, "lbErroDica",
                    QStringLiteral("Por favor, certifique-se que sua conexão com a internet esteja "
                                   "funcionando e tente novamente.")));

    // The pages must be added in the order of TPagina, because the enum value serves as page index
    // both ways: Enviando is 0, Enviou 1 and Erro 2.
    Paginas->addWidget(tsEnviando);
    Paginas->addWidget(tsEnviou);
    Paginas->addWidget(tsErro);

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    setConfirmButton(btnOk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Paginas);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    layout->addLayout(botoes);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    Paginas->setCurrentIndex(int(TPagina::Enviando));
    // There is nothing to confirm while the request is running; Terminou shows the button again
    // for either outcome.
    btnOk->setVisible(false);
}

TFrmEnviaSenha::~TFrmEnviaSenha() = default;

void TFrmEnviaSenha::Enviar(QWidget *parent, const QString &aEmail, const QStringList &aUsuarios) {
    TFrmEnviaSenha dlg(parent);
    // Must come before runModal, since showing the dialog starts the countdown to IniciaEnvio,
    // which reads the address and the users.
    dlg.Prepara(aEmail, aUsuarios);
    dlg.runModal();
}

void TFrmEnviaSenha::Prepara(const QString &aEmail, const QStringList &aUsuarios) {
    FEmail = aEmail;
    FUsuarios = aUsuarios;
    lbEmail->setText(aEmail);
}

TFrmEnviaSenha::TPagina TFrmEnviaSenha::Pagina() const {
    return TPagina(Paginas->currentIndex());
}

void TFrmEnviaSenha::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    // A window can be shown more than once, but the request goes out once per dialog. The timer is
    // bound to this object, so it does not fire after the dialog is destroyed.
    if (FIniciado) return;
    FIniciado = true;
    QTimer::singleShot(gAtrasoMs, Qt::PreciseTimer, this, &TFrmEnviaSenha::IniciaEnvio);
}

void TFrmEnviaSenha::IniciaEnvio() {
    FThread = std::make_unique<TThSendEmail>(Envio(), FEmail, FUsuarios);
    // Queued to this dialog's thread; a dialog closed before the end takes nothing (the thread is awaited
    // with it).
    connect(FThread.get(), &QThread::finished, this, &TFrmEnviaSenha::Terminou, Qt::QueuedConnection);
    FThread->start();
}

void TFrmEnviaSenha::Terminou() {
    const bool enviou = FThread && FThread->Enviou();
    Paginas->setCurrentIndex(int(enviou ? TPagina::Enviou : TPagina::Erro));
    btnOk->setVisible(true);
    btnOk->setFocus();
}

// The name must match exactly, including letter case, and the first matching line decides. For
// "ana=1ÿE" the part after "=" splits into "1" and "E", and the result is "E". An unknown user, a
// line with a single field or a blank second field all give an empty string.
QString TFrmEnviaSenha::EmailDoUsuario(const QStringList &slUsers, const QString &aUsuario) {
    if (aUsuario.isEmpty()) return {};
    for (const QString &linha : slUsers) {
        if (NomeDaLinha(linha) != aUsuario) continue;
        const QStringList campos = linha.mid(linha.indexOf(u'=') + 1).split(Sep);
        return campos.size() > 1 ? campos.at(1).trimmed() : QString();
    }
    return {};
}

TFrmEnviaSenha::TDestino TFrmEnviaSenha::Destino(const QStringList &slUsers, const QString &aUsuario,
                                                 const QString &aContaLoja) {
    const QString email = EmailDoUsuario(slUsers, aUsuario);
    if (!email.isEmpty()) return {email, {aUsuario}};
    TDestino d{aContaLoja, {}};
    // Lines without "=" name no user and are left out of the list.
    for (const QString &linha : slUsers)
        if (linha.contains(u'=')) d.Usuarios << NomeDaLinha(linha);
    return d;
}

bool TFrmEnviaSenha::LinkVisivel(const QStringList &slUsers, const QString &aUsuario,
                                 const QString &aContaLoja, bool aLocalizando) {
    // Uses the same two sources as Destino, so the link shows only when Destino would return an
    // address that is not empty.
    return !aLocalizando && (!aContaLoja.isEmpty() || !EmailDoUsuario(slUsers, aUsuario).isEmpty());
}
