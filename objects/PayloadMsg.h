#pragma once
// An event's payload on its way to a message target, and the poster that carries the events of qzMsgCom.h
// to message targets (a window handle there is a target's handle).
#include "objects/qzMsgCom.h"
#include "platform/ui/MessageTarget.h"

class TPayloadMsg : public qz::ui::MessagePayload {
public:
    explicit TPayloadMsg(TDadoMsg aDado) : Dado(std::move(aDado)) {}
    TDadoMsg Dado;
};

// Installs it with SetPostaMsg, once per process; later calls do nothing.
void InstalaPostaMsgAlvos();
