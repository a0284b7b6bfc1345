#pragma once
// The admin program from start to exit: the command line, the units' initialisation (local settings,
// terminal identity, logs, the service-URL table and its first refresh, the HTTP settings, the language and
// the grid texts, the slots the start-up fills), then the main window, the main data module and the two
// image modules in that order, the message loop, and the shutdown with the main data module freed first.
#include <memory>

#include <QString>
#include <QStringList>

class TDados;
class TFrmPri;
class TdmImagens;
class TdmImgEsp;

struct TOpcoesAdmin {
    QString Home;        // --home DIR; default the folder of the executable
    QString PrimeiroArg; // the first other argument: "afterinst", "afterlogoff", "docmgr", "novoterminal" ...

    static TOpcoesAdmin Le(const QStringList &aArgs);
};

// The payment-link environment from the local setting vq_mode (0 when missing or not a number).
int AmbienteVq();

// Once per process, before any window. Raises when the local settings cannot be read.
void InicializaUnidades(const TOpcoesAdmin &aOpcoes);

class TProgramaAdmin {
public:
    explicit TProgramaAdmin(TOpcoesAdmin aOpcoes);
    // The main data module first (its session, client and keep-alive stop while the windows still exist),
    // then the window and the image modules.
    ~TProgramaAdmin();
    TProgramaAdmin(const TProgramaAdmin &) = delete;
    TProgramaAdmin &operator=(const TProgramaAdmin &) = delete;

    // Creates the window, the main data module and the image modules, in this order, and shows the window.
    void Cria();
    TFrmPri *FrmPri() const { return FFrmPri.get(); }
    TDados *Dados() const { return FDados.get(); }
    // The program ends on a failure: the database did not open, or the connection was lost.
    bool Falhou() const;

private:
    TOpcoesAdmin FOpcoes;
    std::unique_ptr<TFrmPri> FFrmPri;
    std::unique_ptr<TDados> FDados;
    std::unique_ptr<TdmImagens> FImagens;
    std::unique_ptr<TdmImgEsp> FImgEsp;
};

// The program's body; a QApplication exists. Returns the exit code.
int ExecutaAdmin();
