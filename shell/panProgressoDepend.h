#pragma once
// The progress panel of the components' installation, at the top of the main window: a message, a progress
// bar while downloading, a second picture in place of the bar while installing. One panel at a time; stage
// 4 or an error closes it.
#include <cstdint>

#include <QString>

#include "shell/panAlertaTopo.h"

class QProgressBar;

class TpanProgressoDepend : public TpanAlertaTopo {
    Q_OBJECT
public:
    // On the user-interface thread only.
    static void Atualiza(std::uint8_t aEtapa, std::uint8_t aPercent, const QString &aMensagem,
                         std::int32_t aErro);
    // The panel on screen, or none.
    static TpanProgressoDepend *Painel();

    QProgressBar *PB;
    QLabel *Img2;

private:
    explicit TpanProgressoDepend(QWidget *parent);
};
