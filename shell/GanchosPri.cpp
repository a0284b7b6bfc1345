/*
 * Holds the frame registry and the slot table, both created at first use, so units may fill them
 * in any order during start-up.
 */
#include "shell/GanchosPri.h"

#include <QHash>

#include "base/qzDebugLog.h"
#include "platform/widgets/MessageBoxes.h"

namespace {

QHash<QString, const TFrmBaseClass *> &frames() {
    static QHash<QString, const TFrmBaseClass *> f;
    return f;
}

} // namespace

// Stores only the address, so aFrame must outlive its entry; registering a name again replaces the
// earlier one.
void FramesPri::Registra(const QString &aClasse, const TFrmBaseClass &aFrame) {
    frames().insert(aClasse, &aFrame);
}

const TFrmBaseClass *FramesPri::Classe(const QString &aClasse) {
    return frames().value(aClasse, nullptr);
}

void FramesPri::Limpa() {
    frames().clear();
}

TGanchosPri &GanchosPri() {
    static TGanchosPri g;
    return g;
}

void GanchoVazio(const char *aNome) {
    LogDebugClass(QStringLiteral("TFrmPri"),
                  QStringLiteral("%1: ainda não disponível").arg(QLatin1String(aNome)));
}

void ComandoIndisponivel(const QString &aFuncao) {
    MsgInfo(QStringLiteral("%1 ainda não está disponível neste programa.").arg(aFuncao));
}
