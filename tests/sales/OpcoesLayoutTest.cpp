// Every option page and option dialog as a user opens it, on screens of 1024 × 768 and 1366 × 768: the window
// fits on the screen, no two visible controls of one panel are drawn over each other, and no caption, check
// box, button, list or box shows less than its text. Each screen size is a run of this program of its own on
// an offscreen screen of that size.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QToolButton>

#include "LojaAberta.h"
#include "TelaTeste.h"
#include "TestDatabases.h"
#include "objects/qzConfig.h"
#include "objects/qzEspecie.h"
#include "platform/widgets/BaseDialog.h"
#include "printing/qzaFrmConfigRec.h"
#include "printing/qzaFrmConfigRec_Serial.h"
#include "products/OpcoesProdutos.h"
#include "products/qzaFrmConfigAutoCad.h"
#include "products/qzaFrmConfigCodBarBal.h"
#include "products/qzaFrmConfigCodProdutoDuplicado.h"
#include "products/qzaFrmConfigFid.h"
#include "products/qzaFrmConfigPrecoAuto.h"
#include "products/qzaFrmConfigQuickCad.h"
#include "products/qzaFrmConfig_BalPreco.h"
#include "products/qzaFrmConfig_CodBar_Precisao.h"
#include "products/qzaFrmConfig_TamCodigoAuto.h"
#include "sales/OpcoesTranEst.h"
#include "sales/ReciboVendas.h"
#include "sales/qzaFrmConfigComissao.h"
#include "sales/qzaFrmConfigEspecies.h"
#include "sales/qzaFrmConfigPosVenda.h"
#include "sales/qzaFrmConfigTelaVendas.h"
#include "sales/qzaFrmConfigVendaProdSemSaldo.h"
#include "sales/qzaFrmConfig_ExigirVendedor.h"
#include "sales/qzaFrmConfig_Orcamento.h"
#include "sales/qzaFrmEspecieConf2.h"
#include "shell/qzaFrmOpcoes.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Carries the screen size from the parent run to its child, as in "1024x768". Unset or unreadable,
// it marks the ordinary run that starts the others.
const char *const kTelaVar = "QZ_TELA_OPCOES";

// Builds the name a control has in a fault: its object name, or its class if it has none, followed
// by the caption, since several unnamed labels would otherwise look the same in the list.
QString nomeDe(const QWidget *w) {
    QString n =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto *l = qobject_cast<const QLabel *>(w)) n += QStringLiteral(" \"%1\"").arg(l->text());
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        n += QStringLiteral(" \"%1\"").arg(b->text());
    return n;
}

// The text of a line edit, or of a spin box's, that its field shows only in part.
bool campoCorta(const QLineEdit *e) {
    if (e->text().isEmpty()) return false;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    // initFrom does not know about the frame of a line edit, so the width is filled in here.
    // Without it the style would return too wide a field and a slightly cut text would pass.
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect campo = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    // QLineEdit keeps two pixels free on each side of its text.
    return e->fontMetrics().horizontalAdvance(e->text()) > campo.width() - 4;
}

// What of the control's text is cut; empty when all of it shows.
QString corte(const QWidget *w) {
    // The kinds of control are measured differently because their size hints mean different
    // things. The first branch that fits decides, and the result is a short text with the needed
    // and the actual size.
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty()) return {};
        // A wrapped label may be narrower than its hint and still show everything, so only the
        // height it needs at its present width counts.
        if (l->wordWrap()) {
            if (l->heightForWidth(l->width()) > l->height())
                return QStringLiteral("quebra em %1 px de altura, tem %2")
                    .arg(l->heightForWidth(l->width()))
                    .arg(l->height());
            return {};
        }
        const QSize s = l->sizeHint();
        if (s.width() > l->width() || s.height() > l->height())
            return QStringLiteral("pede %1×%2, tem %3×%4")
                .arg(s.width())
                .arg(s.height())
                .arg(l->width())
                .arg(l->height());
        return {};
    }
    // For these the hint covers the indicator or icon together with the caption, so being smaller
    // than the hint in either direction counts as a cut.
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w) ||
        qobject_cast<const QToolButton *>(w)) {
        const QSize s = w->sizeHint();
        if (s.width() > w->width() || s.height() > w->height())
            return QStringLiteral("pede %1×%2, tem %3×%4")
                .arg(s.width())
                .arg(s.height())
                .arg(w->width())
                .arg(w->height());
        return {};
    }
    // The hint of a push button includes margins, and a button below it may still show its whole
    // caption. The text is therefore measured against the contents area that the style leaves.
    if (const auto *b = qobject_cast<const QPushButton *>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        const QRect conteudo = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        QString t = b->text();
        // A single & only marks the shortcut key and takes no width, while && is drawn as one &.
        // The placeholder keeps the pair apart during the removal: "Som && &Luz" is measured as
        // "Som & Luz".
        t.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
        const int precisa =
            b->fontMetrics().horizontalAdvance(t) + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        if (precisa > conteudo.width())
            return QStringLiteral("texto de %1 px em %2").arg(precisa).arg(conteudo.width());
        return {};
    }
    if (const auto *c = qobject_cast<const QComboBox *>(w)) {
        // An editable box draws its text in a line edit of its own, so it is measured as one.
        if (c->isEditable()) return campoCorta(c->lineEdit()) ? QStringLiteral("texto cortado") : QString();
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = false;
        const QRect campo =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const bool icone = !c->itemIcon(c->currentIndex()).isNull();
        // Only the current entry is measured; longer entries in the closed list are not reported.
        const int precisa =
            c->fontMetrics().horizontalAdvance(c->currentText()) + (icone ? c->iconSize().width() + 4 : 0);
        if (precisa > campo.width())
            return QStringLiteral("\"%1\": %2 px em %3")
                .arg(c->currentText())
                .arg(precisa)
                .arg(campo.width());
        return {};
    }
    if (const auto *s = qobject_cast<const QAbstractSpinBox *>(w)) {
        // A spin box draws its value in an inner line edit, which is found as a child. The value
        // measured is the one shown now, not the widest one the range allows.
        const auto *e = s->findChild<QLineEdit *>();
        if (e && campoCorta(e)) return QStringLiteral("\"%1\" cortado").arg(e->text());
        return {};
    }
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return campoCorta(e) ? QStringLiteral("\"%1\" cortado").arg(e->text()) : QString();
    // Panels, group boxes, lists and other controls have no text check here; conferePainel goes
    // into those that are not leaves.
    return {};
}

// Controls whose insides are Qt's own: their text is checked, their children are not walked.
bool folha(const QWidget *w) {
    // QAbstractScrollArea takes in lists, tables and text boxes. It also matches a plain
    // QScrollArea, so conferePainel has to deal with that one before it asks here.
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractScrollArea *>(w);
}

// Walks a panel: its visible children must lie apart and inside it, and each shows its whole text.
void conferePainel(const QWidget *painel, const QString &caminho, QStringList &falhas) {
    // Only what the user sees at this moment is compared. Pages hidden behind another one lie in
    // the same place by design and would be reported as overlaps, and child windows have a
    // position of their own.
    QList<const QWidget *> filhos;
    for (const QWidget *f : painel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!f->isWindow() && f->isVisible() && !f->geometry().isEmpty()) filhos << f;
    for (qsizetype i = 0; i < filhos.size(); ++i) {
        const QWidget *a = filhos[i];
        const QString onde = caminho + u'/' + nomeDe(a);
        if (!painel->rect().contains(a->geometry()) &&
            !qobject_cast<const QScrollArea *>(painel->parentWidget()))
            falhas << onde + QStringLiteral(": fora do painel (%1,%2 %3×%4 em %5×%6)")
                                 .arg(a->x())
                                 .arg(a->y())
                                 .arg(a->width())
                                 .arg(a->height())
                                 .arg(painel->width())
                                 .arg(painel->height());
        // Starting at i + 1 reports each pair once. Siblings share one coordinate system, so their
        // rectangles compare directly, and controls that merely touch do not intersect.
        for (qsizetype j = i + 1; j < filhos.size(); ++j)
            if (a->geometry().intersects(filhos[j]->geometry()))
                falhas << onde + QStringLiteral(" sobre ") + nomeDe(filhos[j]);
        if (const QString c = corte(a); !c.isEmpty()) falhas << onde + QStringLiteral(": ") + c;
        // Scrolling down is accepted, but a visible horizontal bar means the content is too wide
        // and counts as a fault. The walk goes on in the content widget, not in the bars and
        // viewport of the area itself.
        if (const auto *rolagem = qobject_cast<const QScrollArea *>(a); rolagem && rolagem->widget()) {
            if (rolagem->horizontalScrollBar()->isVisible())
                falhas << onde + QStringLiteral(": rolagem lateral");
            conferePainel(rolagem->widget(), onde, falhas);
        } else if (!folha(a)) {
            // The path grows with each level, so a fault names all the panels from the window down
            // to the control.
            conferePainel(a, onde, falhas);
        }
    }
}

// The shown window on this screen.
QStringList confereJanela(const QWidget &janela) {
    QStringList falhas;
    const QString nome = nomeDe(&janela);
    // The available area leaves out space the desktop reserves, such as a task bar, and the frame
    // size below includes the title bar. Only sizes are compared, so a window's position is no
    // fault.
    const QRect tela = janela.screen()->availableGeometry();
    const QSize quadro = janela.frameGeometry().size();
    if (quadro.width() > tela.width() || quadro.height() > tela.height())
        falhas << nome + QStringLiteral(": %1×%2 não cabe na tela").arg(quadro.width()).arg(quadro.height());
    conferePainel(&janela, nome, falhas);
    return falhas;
}

// The one screen of this run: the size the parent asked for.
QSize telaPedida() {
    // An empty variable splits into one part and gives an invalid size, whose isEmpty() is true;
    // the tests use that to tell the two kinds of run apart.
    const QStringList p = qEnvironmentVariable(kTelaVar).split(u'x');
    return p.size() == 2 ? QSize(p[0].toInt(), p[1].toInt()) : QSize();
}

class OpcoesNaTela : public LojaAberta {
protected:
    void SetUp() override {
        // The skip leaves SetUp before a store is opened. GoogleTest still calls TearDown after
        // it, so the base class has to cope with closing a store that was never opened.
        if (telaPedida().isEmpty()) GTEST_SKIP() << "a run of its own per screen size (OpcoesLayout)";
        LojaAberta::SetUp();
    }
    void TearDown() override {
        // The driver refers to local variables of the test body, which are gone by now. It is
        // taken off first so that no dialog shown while the store closes can reach them.
        BaseDialog::setDriver({});
        LojaAberta::TearDown();
    }
};

// Opens each page and dialog as the program does; every window shown on the way is checked and closed.
TEST_P(OpcoesNaTela, EveryOptionPageAndDialogFitsWithoutOverlapOrCutTexts) {
    // On a screen of another size every measurement below would be about the wrong thing, so the
    // test stops at once.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), telaPedida());
    QStringList falhas;
    QStringList vistas;
    BaseDialog::setDriver([&](BaseDialog &d) {
        // Geometry is final only after the show and layout events have run. The second round takes
        // in what the first one sets off, such as a new layout after a resize.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        vistas << QString::fromLatin1(d.metaObject()->className());
        falhas << confereJanela(d);
    });
    // The page class is copied into the returned function, because that function runs later, when
    // the argument no longer exists. The table expects the page's own class for a single page and
    // TFrmOpcoes where several are opened together.
    const auto sozinha = [](const TClasseOpcao &c) {
        return [c] { TFrmOpcoes::Editar(QStringLiteral("Opções"), {c}, false); };
    };
    // The first kind of the store is taken, whatever it is. The check must come before the table,
    // whose entry for TfrmEspecieConf2 dereferences the pointer.
    TqzEspecie *dinheiro = gEspecies().Count() > 0 ? gEspecies().GetEspecie(0) : nullptr;
    ASSERT_NE(dinheiro, nullptr);
    // Each entry pairs the class expected on screen with the call that opens it. A class may
    // appear more than once, when other arguments open another form of it.
    const std::pair<const char *, std::function<void()>> telas[] = {
        {"TFrmConfigTelaVendas", sozinha(ClasseOpcao<TFrmConfigTelaVendas>())},
        {"TFrmConfigVendaProdSemSaldo", sozinha(ClasseOpcao<TFrmConfigVendaProdSemSaldo>())},
        {"TFrmConfig_ExigirVendedor", sozinha(ClasseOpcao<TFrmConfig_ExigirVendedor>())},
        {"TFrmConfigComissao", sozinha(ClasseOpcao<TFrmConfigComissao>())},
        {"TFrmConfigPosVenda", [] { TFrmConfigPosVenda::Editar(false); }},
        {"TFrmConfigPosVenda", [] { TFrmConfigPosVenda::Editar(true); }},
        {"TFrmConfigEspecies", [] { TFrmConfigEspecies::Mostrar(true, true); }},
        {"TfrmEspecieConf2", [dinheiro] { TfrmEspecieConf2::editar(*dinheiro, false); }},
        {"TFrmConfigFid", sozinha(ClasseOpcao<TFrmConfigFid>())},
        {"TFrmConfigCodBarBal", sozinha(ClasseOpcao<TFrmConfigCodBarBal>())},
        {"TFrmConfig_CodBar_Precisao", [] { TFrmConfig_CodBar_Precisao().runModal(); }},
        {"TFrmConfigAutoCad", sozinha(ClasseOpcao<TFrmConfigAutoCad>())},
        {"TFrmConfig_BalPreco", sozinha(ClasseOpcao<TFrmConfig_BalPreco>())},
        {"TFrmConfigCodProdutoDuplicado", sozinha(ClasseOpcao<TFrmConfigCodProdutoDuplicado>())},
        {"TFrmConfig_TamCodigoAuto", sozinha(ClasseOpcao<TFrmConfig_TamCodigoAuto>())},
        {"TFrmConfigPrecoAuto", sozinha(ClasseOpcao<TFrmConfigPrecoAuto>())},
        {"TFrmConfigQuickCad", sozinha(ClasseOpcao<TFrmConfigQuickCad>())},
        {"TFrmConfigRec_Venda", sozinha(ClasseOpcao<TFrmConfigRec_Venda>())},
        {"TFrmConfigRec_Pedido", sozinha(ClasseOpcao<TFrmConfigRec_Pedido>())},
        {"TFrmConfigRec_PgDebito", sozinha(ClasseOpcao<TFrmConfigRec_PgDebito>())},
        {"TFrmConfigRec_Serial", [] { TFrmConfigRec_Serial().runModal(); }},
        {"TFrmConfig_Orcamento", [] { TFrmConfig_Orcamento::Editar(true); }},
        {"TFrmOpcoes", [] { EditaOpcoesVendas(); }},
        {"TFrmOpcoes", [] { EditaOpcoesTranEst(nullptr); }},
        {"TFrmOpcoes", [] { OpcoesProdutos(nullptr); }},
    };
    for (const auto &[classe, abre] : telas) {
        // A call that shows nothing would otherwise pass, as no window means no faults. The count
        // must grow, and the last window recorded must be of the expected class.
        const qsizetype antes = vistas.size();
        abre();
        EXPECT_GT(vistas.size(), antes) << classe << " was not shown";
        if (vistas.size() > antes) {
            EXPECT_EQ(vistas.back(), QLatin1String(classe));
        }
    }
    // Faults are gathered from all windows and reported together, so one run gives the whole list
    // for this screen size.
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

// The layout does not depend on the database, so one kind is enough. The prefix, the fixture name
// and the suffix from dbKindName form the filter used by OpcoesLayout below; renaming one of them
// means changing that text as well.
INSTANTIATE_TEST_SUITE_P(Backends, OpcoesNaTela, ::testing::Values(DbKind::Sqlite), dbKindName);

TEST(OpcoesLayout, EveryOptionPageAndDialogFitsAt1024x768And1366x768) {
    // A child run must not start children of its own, so this test steps aside as soon as a size
    // is set.
    if (!telaPedida().isEmpty()) GTEST_SKIP() << "the run of one screen size";
    for (const QSize tela : {QSize(1024, 768), QSize(1366, 768)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(tela.width()).arg(tela.height()).toStdString());
        // The size is fixed when the program starts, hence one process per size. An empty result
        // means the child passed; otherwise it is the text to show.
        const QString falha = rodaNaTela(tela, kTelaVar, QStringLiteral("Backends/OpcoesNaTela.*/SQLite"));
        EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
    }
}

} // namespace
} // namespace qz::test
