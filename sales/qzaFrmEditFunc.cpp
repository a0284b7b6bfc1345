/*
 * Shows the chosen user in a clickable panel and lets a search replace the choice. Clicks on the
 * icon or the name reach Pesquisa through the event filter, and the setters change the same
 * username and name from code. Each of these changes ends in Atualiza, which rewrites the label
 * and calls OnChange.
 */
#include "sales/qzaFrmEditFunc.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "objects/qzErros.h"
#include "platform/db/MemTable.h"
#include "sales/qzaFrmFuncPesq.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

TFrmEditFunc::TFrmEditFunc(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmEditFunc"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    panFunc = new QFrame(this);
    panFunc->setObjectName(QStringLiteral("panFunc"));
    auto *l = new QHBoxLayout(panFunc);
    l->setContentsMargins(4, 0, 4, 0);
    Img = new QLabel(panFunc);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setPixmap(QIcon::fromTheme(QStringLiteral("avatar-default")).pixmap(16, 16));
    lbNome = new QLabel(panFunc);
    lbNome->setObjectName(QStringLiteral("lbNome"));
    // QLabel has no clicked signal, so both labels send their mouse events through eventFilter.
    for (QLabel *w : {Img, lbNome}) {
        w->setCursor(Qt::PointingHandCursor);
        w->installEventFilter(this);
    }
    l->addWidget(Img);
    l->addWidget(lbNome);
    lay->addWidget(panFunc);
    Atualiza();
}

bool TFrmEditFunc::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease && (watched == Img || watched == lbNome)) {
        // An exception must not escape from a Qt event handler, so a refusal by Pesquisa is shown
        // here. The release counts as handled either way.
        try {
            Pesquisa(false);
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("TFrmEditFunc.Pesquisa"), e);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The permission matters only when a username is already set; an empty one can be filled without
// it.
void TFrmEditFunc::Pesquisa(bool aMostraMsg) {
    if (!FUsername.isEmpty() && !FPodeAlterar)
        throw EVeltrin(QStringLiteral("Você não tem permissão para alterar essa informação"));
    TFuncPesqList &pool = FuncPesqList();
    TFrmFuncPesq *frm = pool.GetFrm();
    // Gives the borrowed form back to the pool on every exit, also when Pesquisar throws.
    struct Devolve {
        TFuncPesqList &pool;
        TFrmFuncPesq *frm;
        ~Devolve() { pool.ReleaseFrm(frm); }
    } devolve{pool, frm};
    // The search works on copies, so the members stay as they were unless it returns true.
    QString username = FUsername;
    QString nome = FNome;
    if (frm->Pesquisar(username, nome, aMostraMsg)) {
        FUsername = username;
        FNome = nome;
        Atualiza();
    }
}

// The name is cleared first, so a user who is not found, or a closed table, leaves it empty and
// the label shows the username. A name given through SetNome is lost here and must be set
// afterwards.
void TFrmEditFunc::SetUsername(const QString &Value) {
    FUsername = Value;
    FNome.clear();
    TDados *d = TDados::Dados();
    if (!Value.isEmpty() && d) {
        qz::db::MemTable &mt = d->mtUsuario();
        if (mt.isOpen() && mt.locate(QStringLiteral("Username"), {Value}, true))
            FNome = mt.field(QStringLiteral("Nome")).asString();
    }
    Atualiza();
}

void TFrmEditFunc::SetNome(const QString &Value) {
    FNome = Value;
    Atualiza();
}

// The name wins over the username, and the prompt appears when both are empty: no name and "ana"
// gives "ana (F6)". OnChange runs even if the text stays the same.
void TFrmEditFunc::Atualiza() {
    QString texto = FNome;
    if (texto.isEmpty()) texto = FUsername;
    if (texto.isEmpty()) texto = QStringLiteral("Selecione um usuário");
    lbNome->setText(texto + QStringLiteral(" (F6)"));
    if (OnChange) OnChange();
}
