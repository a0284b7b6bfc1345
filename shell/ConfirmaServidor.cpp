/*
 * Puts the found host's name into a yes/no question and returns true only for an explicit Yes; any
 * other answer refuses the server.
 */
#include "shell/ConfirmaServidor.h"

#include "platform/widgets/MessageBoxes.h"

bool ConfirmaServidorEncontrado(const QString &aHost) {
    const QString texto =
        QStringLiteral("Foi encontrado um servidor QEL em \"%1\", que não é o último servidor "
                       "utilizado. Deseja conectar a ele?")
            .arg(aHost);
    return qz::widgets::showMessage(qz::widgets::question(texto, nullptr, true)) ==
           qz::widgets::MessageAnswer::Yes;
}
