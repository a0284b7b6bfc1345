/*
 * Keeps the one slot table and offers two checks to make before calling a slot: one throws
 * std::runtime_error, the other logs and hands the flag back for an if.
 */
#include "shell/GanchosDados.h"

#include <stdexcept>

#include "base/qzDebugLog.h"

TGanchosDados &GanchosDados() {
    static TGanchosDados g;
    return g;
}

void ExigeGancho(bool aPreenchido, const QString &aFuncao) {
    if (!aPreenchido)
        throw std::runtime_error(
            QStringLiteral("%1 ainda não está disponível neste programa.").arg(aFuncao).toStdString());
}

bool GanchoDadosPreenchido(bool aPreenchido, const char *aNome) {
    if (!aPreenchido)
        LogDebugClass(QStringLiteral("TDados"),
                      QStringLiteral("%1 - ainda não disponível").arg(QLatin1String(aNome)));
    return aPreenchido;
}
