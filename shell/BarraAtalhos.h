#pragma once
// The main window's shortcut bar: one large check button per list frame, its tag, the frame class it shows,
// the usage-metrics feature it reports and the right that enables it; and the rule that turns the current
// user's rights, the store's country and the local switches into the visible and enabled state of every
// rights-dependent command of the window.
#include <functional>
#include <vector>

#include <QHash>
#include <QString>

struct TAtalhoPri {
    // Direito: a right number, or one of these.
    static constexpr int Sempre = 0;
    static constexpr int SoAdmin = -1;
    static constexpr int AlgumDireitoNF = -2; // any of the fiscal-document rights

    int Tag;
    const char *Nome;
    const char *Caption;
    const char *Classe;  // the frame class
    const char *Feature; // empty: none
    int Direito;
    bool SoBrasil;
    bool NaBarra; // TEF is in the menu only
    int Imagem;   // index in the 32-pixel icon list
};

// In the bar's order.
const std::vector<TAtalhoPri> &AtalhosPri();
const TAtalhoPri *AtalhoPorTag(int aTag);

// The tag of the fiscal button and of the sales list.
constexpr int TagVendas = 0;
constexpr int TagNFe = 9;
// Large images of the fiscal button: with and without a rejected number voiding.
constexpr int ImgNFeInutRej = 0;
constexpr int ImgNFe = 161;

struct TEntradaDireitos {
    std::function<bool(int)> TemDireito; // already true for an administrator
    bool Admin = false;
    bool PaisBrasil = true;
    bool RemoverNFCe = false;      // NFCONFIG
    bool GavetaDisponivel = false; // the receipt options show the drawer and have its sequence
    bool Dev = false;              // local setting dev = "1"
};

struct TEstadoComando {
    bool Visivel = true;
    bool Habilitado = true;
};

// By command name (cmVendas ... cmTEF, cmImprimir, cmExportar, cmAbreGaveta, cmReativarNF, cmDEV).
using TEstadoComandos = QHash<QString, TEstadoComando>;

TEstadoComandos CalculaDireitos(const TEntradaDireitos &e);
