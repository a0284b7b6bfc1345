#include "platform/widgets/BaseDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace qz::widgets {

namespace {
BaseDialog::Driver &driverSlot() {
    static BaseDialog::Driver d;
    return d;
}
} // namespace

// Sees every key of the application while its dialog is shown, so that F2 and Esc reach the dialog before
// the focused widget; a filter object of its own, so that a dialog's own eventFilter sees only the objects
// it watches itself.
class BaseDialog::KeyPreview : public QObject {
public:
    explicit KeyPreview(BaseDialog &dialog) : QObject(&dialog), m_dialog(dialog) {}
    bool eventFilter(QObject *watched, QEvent *event) override { return m_dialog.previewKey(watched, event); }

private:
    BaseDialog &m_dialog;
};

BaseDialog::BaseDialog(QWidget *parent) : QDialog(parent), m_preview(new KeyPreview(*this)) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

bool BaseDialog::previewKey(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != this) return false; // keys of other windows, nested dialogs included
    auto *k = static_cast<QKeyEvent *>(event);
    if (k->modifiers() != Qt::NoModifier && k->modifiers() != Qt::KeypadModifier) return false;
    if (k->key() != Qt::Key_F2 && k->key() != Qt::Key_Escape) return false;
    if (type == QEvent::ShortcutOverride) {
        event->accept(); // no shortcut takes these keys from the dialog
        return true;
    }
    if (k->key() == Qt::Key_F2) {
        if (!pressConfirm()) emit confirmRefused();
    } else {
        reject();
    }
    return true;
}

// A dialog destroyed while shown is hidden by QWidget's destructor, after this class is gone: the filter must
// not see that hide's events.
BaseDialog::~BaseDialog() {
    if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(m_preview);
}

void BaseDialog::hideEvent(QHideEvent *event) {
    qApp->removeEventFilter(m_preview);
    QDialog::hideEvent(event);
}

void BaseDialog::showEvent(QShowEvent *event) {
    qApp->installEventFilter(m_preview);
    if (m_swallowEnter)
        for (auto *b : findChildren<QPushButton *>()) {
            b->setAutoDefault(false);
            b->setDefault(false);
        }
    QDialog::showEvent(event);
}

void BaseDialog::setDriver(Driver driver) {
    driverSlot() = std::move(driver);
}

const BaseDialog::Driver &BaseDialog::driver() {
    return driverSlot();
}

bool BaseDialog::runModal() {
    if (const Driver &d = driverSlot()) {
        QTimer::singleShot(0, this, [this, d] {
            d(*this);
            if (isVisible()) reject();
        });
    }
    return exec() == QDialog::Accepted;
}

std::pair<QPushButton *, QPushButton *> BaseDialog::addConfirmRow(QBoxLayout *aLayout, const QString &aTexto,
                                                                  const QString &aNome) {
    auto *botoes = new QHBoxLayout;
    auto *ok = new QPushButton(aTexto, this);
    ok->setObjectName(aNome);
    ok->setDefault(true);
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);
    aLayout->addLayout(botoes);
    setConfirmButton(ok);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    return {ok, cancelar};
}

bool BaseDialog::pressConfirm() {
    if (!m_confirm || !m_confirm->isEnabled() || !m_confirm->isVisibleTo(this)) return false;
    m_confirm->click();
    return true;
}

void BaseDialog::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_swallowEnter) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qz::widgets
