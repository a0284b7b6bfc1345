#pragma once
// What the main window reaches in screens and modules that live outside the shell: the list frames of its
// shortcut bar, the start steps and the commands that open their dialogs, each a slot that the screen's or
// module's unit fills. An empty slot reached by a start step or a message writes one debug line and does
// nothing; one reached by a user's command shows what is missing and changes nothing.
#include <functional>

#include <QString>

#include "platform/ui/MessageTarget.h"

class QWidget;
class TFrmBase;
struct TFrmBaseClass;

// The list frames by class name; the main window registers with its form manager those that exist.
namespace FramesPri {
void Registra(const QString &aClasse, const TFrmBaseClass &aFrame);
// nullptr when no screen unit has registered the class.
const TFrmBaseClass *Classe(const QString &aClasse);
void Limpa();
} // namespace FramesPri

struct TGanchosPri {
    // --- start steps and messages ---
    std::function<void()> CarregaConfigRecibo; // 1048: receipt options and template import
    // After the connection: card operations a crash left half-way end confirmed or undone.
    std::function<void()> RecuperaTEF;
    std::function<void()> IniciaAutoUpdate; // after the login: the update-check thread
    // Step 1 with an empty infoCampanha: the campaign-attribution thread, which posts 1125 to the handle.
    std::function<void(qz::ui::MessageHandle aJanela)> IniciaInfoCampanha;
    std::function<void(qz::ui::MessagePayload &aInfo)> SalvaInfoCampanha;            // 1125
    std::function<void(const QString &aBanners, const QString &aBotoes)> CarregaWeb; // step 4
    std::function<void(QWidget *aDono)> MostraWebPopup;                              // step 8
    std::function<void(QWidget *aDono)> CriaChatSuporte;                             // step 9
    std::function<bool()> TemInutRej;                   // 1127 with table 62: a rejected number voiding
    std::function<void()> MostraInutilizacao;           // 1128: the voiding page of the fiscal frame
    std::function<void(TFrmBase *aFrame)> AoMudarFrame; // the frame shown now changed
    // --- states ---
    std::function<bool()> GavetaDisponivel; // the receipt options show the drawer and have its sequence
    std::function<int()> ImgIndexPais;      // the store country's flag in the flag list
    std::function<int()> VersaoAtual;       // the program generation number (500 while none sets it)
    // --- commands ---
    std::function<void()> AbreGaveta;
    std::function<void()> ReativarNF;
    std::function<bool()> TemNovaVersao;
    std::function<void(const QString &aAlvo, const QString &aOrigem)> AbreLinkTrack;
    std::function<void()> ProcuraProduto; // F10
    std::function<void(QWidget *aDono)> DocMgr;
    std::function<void()> AvisoTiluza; // DEV
    std::function<void()> Pais;        // the country button
    std::function<QString()> ObtemEstado;
    std::function<void()> ChecaEmailUsuario;
    std::function<bool()> ObterSuporte; // the remote-support prompt; true when accepted
    std::function<void(const QString &aUsuario, const QString &aVersao, bool aAutoIniciar)>
        BaixarSuporteRemoto;
    std::function<void(const QString &aUrl)> BaixarUrl; // download and start the support tool
    // The support database window's data importer and the restore of the mobile app's backup, modal over it.
    std::function<void(QWidget *aDono)> Importador;
    std::function<void(QWidget *aDono)> RestauraQELapp;
};

// The program's slots.
TGanchosPri &GanchosPri();

// One debug line naming the empty slot of a start step or message.
void GanchoVazio(const char *aNome);
// The message of a command whose slot is empty: "<aFuncao> ainda não está disponível neste programa."
void ComandoIndisponivel(const QString &aFuncao);
