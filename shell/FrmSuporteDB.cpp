/*
 * Runs a window with two pages, a login page that shows a random token and a working page with SQL
 * tabs and tool buttons. A show requested by the program draws a new token; a matching code sets a
 * process-wide flag and swaps the pages. While that flag is set, later shows open the working page
 * by themselves after a short delay. Buttons and F9 run their handlers through one wrapper that
 * displays exceptions, so a handler reports failure by throwing.
 */
#include "shell/FrmSuporteDB.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "objects/qzLocalIni.h"
#include "platform/core/CodePage.h"
#include "platform/core/SettingsFile.h"
#include "platform/db/DbError.h"
#include "platform/widgets/PageControl.h"
#include "shell/Dados.h"
#include "shell/FrmAutoInc.h"
#include "shell/FrmDBPanel.h"
#include "shell/GanchosPri.h"
#include "shell/MostraExcecao.h"

namespace {

// Belongs to the process rather than to the window, so it outlives a hidden or destroyed window
// and lets a later show skip the login.
bool GModoSuporte = false;
// Turns null by itself when the window is destroyed, which is how MostraSuporteDB knows that it
// must build a new one.
QPointer<TFrmSuporteDB> GJanela;

// Throws instead of returning null, so the handlers need no check: the error reaches comando,
// which shows it.
qz::db::Database &BancoDaLoja() {
    TDados *d = TDados::Dados();
    if (!d) throw qz::db::Error(QStringLiteral("O banco de dados da loja não está aberto"));
    return d->Db();
}

QPushButton *botao(QWidget *aPai, const char *aNome, const QString &aTexto, QLayout *aLayout) {
    auto *b = new QPushButton(aTexto, aPai);
    b->setObjectName(QLatin1String(aNome));
    aLayout->addWidget(b);
    return b;
}

} // namespace

bool ModoSuporte() {
    return GModoSuporte;
}

void EncerraModoSuporte() {
    GModoSuporte = false;
}

QString NovoTokenSuporte() {
    QString t;
    // The bound is exclusive, and padding to two digits keeps the length at eight: 7, 41, 0 and 98
    // give "07410098", which fills the input mask of edToken exactly.
    for (int i = 0; i < 4; ++i)
        t += QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(99), 2, 10, QLatin1Char('0'));
    return t;
}

// The order (token, then salt) and the encoding are part of the result: an accented letter in the
// salt has other bytes in UTF-8 and would give another code.
QString CodigoSuporte(const QString &aToken, const QString &aSalt) {
    const QByteArray md5 =
        QCryptographicHash::hash(qz::Win1252::encode(aToken + aSalt), QCryptographicHash::Md5)
            .toHex()
            .toUpper();
    return QString::fromLatin1(md5.left(8));
}

// A check with a side effect: success turns the support mode on, while failure leaves the mode as
// it was, even if it was already on.
bool ValidaCodigoSuporte(const QString &aToken, const QString &aDigitado) {
    const QString salt = IniLocal().value(QLatin1String(ChaveSaltSuporte)).trimmed();
    // No salt provisioned on this PC: no code can be right.
    if (salt.isEmpty() || aToken.isEmpty()) return false;
    if (CodigoSuporte(aToken, salt).compare(aDigitado.trimmed(), Qt::CaseInsensitive) != 0) return false;
    GModoSuporte = true;
    return true;
}

void MostraSuporteDB() {
    if (!GJanela) {
        GJanela = new TFrmSuporteDB;
        // The window has no parent to delete it, so its deletion is tied to the end of the
        // application.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, GJanela.data(), &QObject::deleteLater);
    } else if (GJanela->isMinimized()) {
        GJanela->showNormal();
        return;
    }
    GJanela->show();
    GJanela->raise();
    GJanela->activateWindow();
}

TFrmSuporteDB *TFrmSuporteDB::Instancia() {
    return GJanela;
}

TFrmSuporteDB::TFrmSuporteDB() : QWidget(nullptr) {
    setObjectName(QStringLiteral("FrmSuporteDB"));
    setWindowTitle(QStringLiteral("Painel de Suporte especial no banco de dados QEL"));
    // A window of its own on the task bar, which never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(640, 420);
    auto *l = new QVBoxLayout(this);

    // Both pages are built here and share the layout; panSup starts hidden until AbrePainel swaps
    // them.
    panLogin = new QWidget(this);
    panLogin->setObjectName(QStringLiteral("panLogin"));
    auto *lg = new QVBoxLayout(panLogin);
    auto *titulo = new QLabel(QStringLiteral("Painel de suporte"), panLogin);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    titulo->setFont(f);
    lg->addWidget(titulo);
    auto *nota = new QLabel(
        QStringLiteral(
            "* O painel de suporte é uma área restrita ao acesso da equipe de atendimento Pellum."),
        panLogin);
    nota->setWordWrap(true);
    lg->addWidget(nota);
    lg->addWidget(new QLabel(QStringLiteral("Token"), panLogin));
    edToken = new QLineEdit(panLogin);
    edToken->setObjectName(QStringLiteral("edToken"));
    edToken->setInputMask(QStringLiteral("99 99 99 99"));
    edToken->setReadOnly(true);
    lg->addWidget(edToken);
    lg->addWidget(new QLabel(QStringLiteral("Senha"), panLogin));
    edSenha = new QLineEdit(panLogin);
    edSenha->setObjectName(QStringLiteral("edSenha"));
    lg->addWidget(edSenha);
    btnLogin = new QPushButton(QStringLiteral("Login"), panLogin);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setDefault(true);
    lg->addWidget(btnLogin);
    lg->addStretch(1);
    l->addWidget(panLogin);

    panSup = new QWidget(this);
    panSup->setObjectName(QStringLiteral("panSup"));
    auto *ls = new QVBoxLayout(panSup);
    ls->setContentsMargins(0, 0, 0, 0);
    auto *barra = new QHBoxLayout;
    btnAdd = botao(panSup, "btnAdd", QStringLiteral("Adicionar aba SQL"), barra);
    btnExec = botao(panSup, "btnExec", QStringLiteral("Executar (F9)"), barra);
    btnAutoInc = botao(panSup, "btnAutoInc", QStringLiteral("Alterar ID Automático"), barra);
    cmImp = botao(panSup, "cmImp", QStringLiteral("Importador"), barra);
    btnRestaurarQELapp = botao(panSup, "btnRestaurarQELapp", QStringLiteral("Restaurar DB do QELapp"), barra);
    barra->addStretch(1);
    ls->addLayout(barra);
    Paginas = new qz::widgets::PageControl(panSup);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    Paginas->setCloseButtonOnActiveTab(true);
    ls->addWidget(Paginas, 1);
    panSup->hide();
    l->addWidget(panSup, 1);

    connect(btnLogin, &QPushButton::clicked, this,
            [this] { comando("btnLogin", [this] { btnLoginClick(); }); });
    // Enter goes through the button's click, so it gets the same error display as the mouse.
    connect(edSenha, &QLineEdit::returnPressed, btnLogin, &QPushButton::click);
    connect(btnAdd, &QPushButton::clicked, this, [this] { comando("btnAdd", [this] { btnAddClick(); }); });
    connect(btnExec, &QPushButton::clicked, this, [this] { comando("btnExec", [this] { btnExecClick(); }); });
    connect(btnAutoInc, &QPushButton::clicked, this,
            [this] { comando("btnAutoInc", [this] { btnAutoIncClick(); }); });
    connect(cmImp, &QPushButton::clicked, this, [this] { comando("cmImp", [this] { cmImpClick(); }); });
    connect(btnRestaurarQELapp, &QPushButton::clicked, this,
            [this] { comando("btnRestaurarQELapp", [this] { btnRestaurarQELappClick(); }); });
    // The page leaves the control first and is deleted later, so it still exists while the signal
    // that named it is being handled.
    connect(Paginas, &qz::widgets::PageControl::closeRequested, this, [this](QWidget *aPagina) {
        Paginas->removeTab(Paginas->indexOf(aPagina));
        aPagina->deleteLater();
    });
    auto *f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    connect(f9, &QShortcut::activated, this, [this] {
        // The shortcut covers the whole window, so this test keeps F9 without effect on the login
        // page.
        if (panSup->isVisible()) comando("F9", [this] { btnExecClick(); });
    });
}

TFrmSuporteDB::~TFrmSuporteDB() = default;

// Keeps exceptions from escaping into Qt's event loop, which does not support them. Only types
// derived from std::exception are caught and shown under the command's name.
template <class F> void TFrmSuporteDB::comando(const char *aNome, F &&aCorpo) {
    try {
        aCorpo();
    } catch (const std::exception &e) {
        MostraExcecao(this, QLatin1String(aNome), e);
    }
}

// The mask puts blanks between the pairs; "07 41 00 98" goes back to "07410098", the form the code
// is computed from.
QString TFrmSuporteDB::Token() const {
    return edToken->text().remove(u' ');
}

void TFrmSuporteDB::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for instance on restoring a minimised
    // window. Leaving here keeps the token on screen, so a code already worked out for it still
    // matches.
    if (event->spontaneous()) return;
    const QString token = NovoTokenSuporte();
    edToken->setText(token);
    QGuiApplication::clipboard()->setText(token);
    edSenha->clear();
    edSenha->setFocus();
    // AbrePainel shows the window again, maximised, so it runs after this show event has ended.
    // The timer is bound to the window and dies with it.
    if (ModoSuporte()) QTimer::singleShot(100, this, [this] { AbrePainel(); });
}

void TFrmSuporteDB::closeEvent(QCloseEvent *event) {
    // The tabs and their results stay for the rest of the run.
    event->ignore();
    hide();
}

void TFrmSuporteDB::btnLoginClick() {
    if (!ValidaCodigoSuporte(Token(), edSenha->text()))
        throw qz::db::Error(QStringLiteral("Senha incorreta!"));
    AbrePainel();
}

void TFrmSuporteDB::AbrePainel() {
    panLogin->hide();
    panSup->show();
    // The timer path has no wrapper around it, hence the one here. If the database is missing the
    // error is shown, the panel still opens without tabs, and the next opening tries again.
    if (Paginas->count() == 0) comando("AbrePainel", [this] { btnAddClick(); });
    showMaximized();
}

// A missing database throws before a tab is added, so a failure leaves the tabs as they were.
TFrmDBPanel *TFrmSuporteDB::btnAddClick() {
    auto *p = new TFrmDBPanel(BancoDaLoja(), Paginas);
    Paginas->addTab(p, QStringLiteral("Acesso SQL"));
    Paginas->setActivePage(p);
    p->mmSQL->setFocus();
    return p;
}

// Null when the active page is not an SQL panel; btnExecClick then does nothing.
TFrmDBPanel *TFrmSuporteDB::PainelAtivo() const {
    return qobject_cast<TFrmDBPanel *>(Paginas->activePage());
}

void TFrmSuporteDB::btnExecClick() {
    if (TFrmDBPanel *p = PainelAtivo()) p->Exec();
}

void TFrmSuporteDB::btnAutoIncClick() {
    TFrmAutoInc::Executa(BancoDaLoja(), this);
}

// The hook may be unset, so it is tested before the call; the restore below follows the same
// pattern.
void TFrmSuporteDB::cmImpClick() {
    if (GanchosPri().Importador)
        GanchosPri().Importador(this);
    else
        ComandoIndisponivel(QStringLiteral("O importador de dados"));
}

void TFrmSuporteDB::btnRestaurarQELappClick() {
    if (GanchosPri().RestauraQELapp)
        GanchosPri().RestauraQELapp(this);
    else
        ComandoIndisponivel(QStringLiteral("A restauração do banco de dados do QELapp"));
}
