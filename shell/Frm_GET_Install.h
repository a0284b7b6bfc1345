#pragma once
// The question that offers the additional components needed for fiscal XML files, the table of their
// installers and the marker file "depend_xml.ini" that tells which one is due. Depend_dll is the entry
// point of the purchase-mode window: true when an installation is needed or running, and the caller closes.
#include <array>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QLabel;
class QPushButton;

struct TMensagem {
    QString msn_Titulo;
    QString msg_Descri;
    QString msg_Aviso1;
    QString msg_Aviso2;
    QString msg_Erro;
    QString msg_CamIni;
    QString url_down;
    QString exe_down;
};

class TFrm_GET_Install : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    static constexpr int NumMensagens = 6; // records 0 to 4 filled, 5 empty

    explicit TFrm_GET_Install(QWidget *parent = nullptr);

    static bool Depend_dll();
    // Reads and rewrites the marker; sets IndiceDepend.
    static bool PrecisaInstalar();
    static int IndiceDepend();
    // Fills records 0 to 4 (at first use) and returns the table.
    static const std::array<TMensagem, NumMensagens> &Mensagens();
    // The dialog's handler of the download and installation.
    static void AoProgresso(std::uint8_t aEtapa, std::uint8_t aPercent, const QString &aMensagem,
                            std::int32_t aErro);
    // The marker written as the single line depend_xml=1.
    static void GravaMarcador();

    QLabel *lbPrompt;
    QLabel *lbInfo;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

private:
    void Instalar();
    void Cancelar();
};
