#pragma once
// The marketing campaign that brought the installation, as the maker's account service answers it: the
// campaign name and the five UTM parameters of the download link. It travels from the request thread to the
// main window as the payload of message 1125.
#include <QString>

#include "platform/ui/MessageTarget.h"

class TInfoCampanha : public qz::ui::MessagePayload {
public:
    QString icCampanha;
    QString icutmccn;
    QString icutmctr;
    QString icutmcct;
    QString icutmcmd;
    QString icutmcsr;
};
