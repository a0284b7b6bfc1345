#pragma once
// The campaign-attribution request to the maker's account service (key contas_obteminfocampanha of the
// service-URL table), and the thread that asks it and posts the answer to the main window as message 1125.
#include <memory>

#include <QThread>

#include "objects/InfoCampanha.h"
#include "platform/ui/MessageTarget.h"

inline constexpr int wmInfoCampanha = 1125;

// The answer, or none when the service reports an error ("erro" other than "0") or the request fails (then
// written to the debug log).
std::unique_ptr<TInfoCampanha> ObtemInfoCampanha();

class TThreadInfoCampanha : public QThread {
public:
    // Starts at once and frees itself at its end.
    explicit TThreadInfoCampanha(qz::ui::MessageHandle aHandle);

protected:
    void run() override;

private:
    qz::ui::MessageHandle FHandle;
};
