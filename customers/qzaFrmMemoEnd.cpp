/*
 * Displays an address summary and turns focus or a click on it into a run of the address dialog.
 * Loading and clearing set both copies of the address; editing works on DadosAtu alone, so
 * DadosAnt stays as the reference.
 */
#include "customers/qzaFrmMemoEnd.h"

#include <QEvent>
#include <QTextEdit>
#include <QVBoxLayout>

#include "customers/qzaFrmEndereco.h"

TFrmMemoEnd::TFrmMemoEnd(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmMemoEnd"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    M = new QTextEdit(this);
    M->setObjectName(QStringLiteral("M"));
    M->setReadOnly(true);
    M->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lay->addWidget(M);
    M->installEventFilter(this);
    // Mouse events of a scroll area arrive at its viewport and focus events at the widget itself,
    // so both are filtered.
    M->viewport()->installEventFilter(this);
}

void TFrmMemoEnd::LoadFromDataset(qz::db::Dataset &aDataset) {
    DadosAnt.LoadFromDataset(aDataset);
    DadosAtu.Assign(DadosAnt);
    Mostra();
}

void TFrmMemoEnd::Clear() {
    DadosAnt.Clear();
    DadosAtu.Assign(DadosAnt);
    M->clear();
}

void TFrmMemoEnd::Mostra() {
    M->setPlainText(DadosAtu.Resumo());
}

bool TFrmMemoEnd::Editar() {
    DadosAtu.enPos = std::uint8_t(PosEnd);
    const bool ok = TFrmEndereco::Editar(DadosAtu, ValidarNFe, false, MostrarRota);
    if (ok) Mostra();
    // The callback runs after Mostra, so a host finds the memo already up to date.
    if (OnAfterEditar) OnAfterEditar(*this);
    return ok;
}

void TFrmMemoEnd::PedeEdicao() {
    // Queued, so that the click or focus change ends first; a memo left meanwhile opens nothing.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (M->hasFocus()) Editar();
        },
        Qt::QueuedConnection);
}

bool TFrmMemoEnd::eventFilter(QObject *watched, QEvent *event) {
    if (EditOnClick && watched == M->viewport() && event->type() == QEvent::MouseButtonRelease) PedeEdicao();
    if (!EditOnClick && watched == M && event->type() == QEvent::FocusIn) PedeEdicao();
    // The event is passed on rather than consumed, so the memo still handles its focus and clicks.
    return QWidget::eventFilter(watched, event);
}
