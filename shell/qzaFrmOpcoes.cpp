/*
 * Stacks several option pages in one scrolling dialog with a common OK. Prepara creates the pages
 * and moves only their panPri into the scroll area; the page objects stay in FFrms, where OK asks
 * them for changes and has them save. All pages go to the server in one GravaConfig call, so a
 * refusal reverts them together. While shown, the dialog also filters the application's events to
 * turn the wheel into scrolling.
 */
#include "shell/qzaFrmOpcoes.h"

#include <memory>

#include <algorithm>

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "shell/qzaFrmBaseOpcao.h"

TFrmOpcoes::TFrmOpcoes(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("FrmOpcoes"));
    setWindowTitle(QStringLiteral("Opções"));
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);

    panTopo = new QWidget(this);
    panTopo->setObjectName(QStringLiteral("panTopo"));
    auto *botoes = new QHBoxLayout(panTopo);
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("Ok - F2"), panTopo);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btCancelar = new QPushButton(QStringLiteral("&Cancelar"), panTopo);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    botoes->addWidget(btnOk);
    botoes->addWidget(btCancelar);
    layout->addWidget(panTopo);

    SB = new QScrollArea(this);
    SB->setObjectName(QStringLiteral("SB"));
    SB->setWidgetResizable(true);
    SB->verticalScrollBar()->setTracking(true);
    auto *conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("SBConteudo"));
    conteudo->setAutoFillBackground(true);
    QPalette p = conteudo->palette();
    p.setColor(QPalette::Window, Qt::white);
    conteudo->setPalette(p);
    FCaixa = new QVBoxLayout(conteudo);
    FCaixa->setContentsMargins(0, 0, 0, 0);
    FCaixa->setSpacing(0);
    // The stretch stays last and takes the spare height, so a few short pages sit together at the
    // top.
    FCaixa->addStretch();
    SB->setWidget(conteudo);
    layout->addWidget(SB, 1);

    setConfirmButton(btnOk);
    btnOk->setEnabled(TFrmBaseOpcao::UsuarioAdmin());
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { reject(); });
}

TFrmOpcoes::~TFrmOpcoes() {
    // The filter was put on the application object, so it is taken off before this dialog goes.
    qApp->removeEventFilter(this);
}

bool TFrmOpcoes::Editar(const QString &Titulo, const std::vector<TClasseOpcao> &Paginas, bool Maximizar,
                        QWidget *AOwner) {
    if (Paginas.empty()) return false;
    if (Paginas.size() == 1) {
        // The page is the dialog: it shows with its own OK.
        std::unique_ptr<TFrmBaseOpcao> pagina(Paginas.front()(AOwner));
        if (Maximizar) pagina->setWindowState(pagina->windowState() | Qt::WindowMaximized);
        return pagina->Editar();
    }
    TFrmOpcoes dlg(AOwner);
    if (Maximizar) dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    dlg.Prepara(Titulo, Paginas);
    dlg.runModal();
    return dlg.Salvou();
}

void TFrmOpcoes::Prepara(const QString &Titulo, const std::vector<TClasseOpcao> &Paginas) {
    setWindowTitle(Titulo);
    int numero = 1;
    for (const TClasseOpcao &classe : Paginas) {
        // With the stretch alone the count is 1 and the first page goes to 0. For the second page
        // the count is 2: the separator goes to 1, the count becomes 3 and the page goes to 2.
        const int posicao = FCaixa->count() - 1; // before the stretch
        if (!FFrms.empty()) {
            auto *separador = new QFrame(SB->widget());
            separador->setObjectName(QStringLiteral("Separador%1").arg(FFrms.size()));
            separador->setFixedHeight(1);
            separador->setAutoFillBackground(true);
            QPalette p = separador->palette();
            p.setColor(QPalette::Window, QColor(192, 192, 192));
            separador->setPalette(p);
            FCaixa->insertWidget(posicao, separador);
        }
        TFrmBaseOpcao *pagina = classe(this);
        FFrms.push_back(pagina);
        // The start must be set before Renumera, which builds the captions from it. Pages with 1,
        // 3 and 1 items start at 1, 2 and 5.
        pagina->SetInicioNumItem(numero);
        pagina->Renumera();
        pagina->OnRefreshSize = [this](QObject *) { SB->widget()->update(); };
        numero += pagina->NumItens();
        // The count is read again because a separator may have been added since posicao was taken.
        // Inserting panPri also gives it the scroll area's content as its parent, leaving the page
        // object without a visible part.
        FCaixa->insertWidget(FCaixa->count() - 1, pagina->panPri);
    }
}

void TFrmOpcoes::btnOkClick() {
    if (!btnOk->isEnabled()) return;
    // Alterou stands on the left of the "or" below, so each page is asked even after one has
    // reported a change.
    bool alterou = false;
    for (TFrmBaseOpcao *f : FFrms)
        alterou = f->Alterou() || alterou;
    if (alterou) {
        // Once one page has changed, all of them write their controls, under a single snapshot and
        // a single send.
        const bool gravou = TFrmBaseOpcao::GravaConfig(
            [this] {
                for (TFrmBaseOpcao *f : FFrms)
                    f->Salvar();
            },
            this);
        // The dialog stays open after a refusal, with the controls as the user left them.
        if (!gravou) return;
        FSalvou = true;
    }
    accept();
}

void TFrmOpcoes::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    // Installed on the application because wheel events go to the widget under the pointer, not to
    // the dialog. Showing the dialog again does not double it: Qt moves a filter already installed
    // to the front.
    qApp->installEventFilter(this);
    if (FAlargou) return;
    FAlargou = true;
    // A size given by the caller (or maximised) stands.
    if ((windowState() & Qt::WindowMaximized) || testAttribute(Qt::WA_Resized)) {
        resize(width() + 1, height());
        return;
    }
    // Wide enough for the pages (no sideways scrolling) and tall enough for several of them, within the
    // screen.
    const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // What the window needs beside the pages: its margins and frames, plus room for the vertical
    // scroll bar.
    const int folga = width() - SB->viewport()->width() + SB->verticalScrollBar()->sizeHint().width();
    // Pages 900 wide with 40 extra ask for 940; on a screen 1000 wide the limit of nine tenths
    // makes it 900.
    const int largura = std::min(SB->widget()->sizeHint().width() + folga, tela.width() * 9 / 10);
    const int altura = std::min(height() - SB->viewport()->height() + SB->widget()->sizeHint().height(),
                                tela.height() * 9 / 10);
    // Never smaller than the present size, and at least one pixel wider, so the wrapping controls
    // are laid out again even when the width already sufficed.
    resize(std::max(width() + 1, largura), std::max(height(), altura));
    // Grown from its first size: kept whole on the screen.
    QRect r = frameGeometry();
    r.moveCenter(tela.center());
    move(r.topLeft());
}

bool TFrmOpcoes::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Wheel) {
        auto *w = qobject_cast<QWidget *>(watched);
        // Wheel events of other windows, such as the open list of a combo box, pass through
        // unchanged.
        if (w && w->window() == this) {
            auto *roda = static_cast<QWheelEvent *>(event);
            QScrollBar *barra = SB->verticalScrollBar();
            // A usual wheel notch is 120 units and moves the bar by 12; turning away from the user
            // gives a positive delta and scrolls up. The bar itself limits the value to its range.
            barra->setValue(barra->value() - roda->angleDelta().y() / 10);
            roda->accept();
            // Ending the event here keeps it from the control under the pointer, so scrolling past
            // a spin box or combo box does not change its value.
            return true;
        }
    }
    return BaseDialog::eventFilter(watched, event);
}
