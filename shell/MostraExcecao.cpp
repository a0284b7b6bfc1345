#include "shell/MostraExcecao.h"

#include <QWidget>

#include "base/qzDebugLog.h"
#include "platform/widgets/MessageBoxes.h"

void MostraExcecao(QWidget *Dono, const QString &Contexto, const std::exception &e) {
    LogException(Dono, Contexto, e);
    qz::widgets::MessageRequest r;
    r.kind = qz::widgets::MessageRequest::Kind::Information;
    r.caption = QStringLiteral("Atenção");
    r.text = QString::fromUtf8(e.what());
    r.owner = Dono;
    qz::widgets::showMessage(r);
}
