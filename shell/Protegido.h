#pragma once
// A user command's own errors (a refused check, a refusal of the store server) are shown in a message box,
// never passed to the event loop.
#include <exception>

#include <QString>

#include "platform/widgets/MessageBoxes.h"

template <class F> void protegido(F &&corpo) {
    try {
        corpo();
    } catch (const std::exception &e) {
        MsgInfo(QString::fromUtf8(e.what()));
    }
}
