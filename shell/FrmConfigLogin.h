#pragma once
// The connection settings dialog: where the store server runs (this PC, found automatically, or a host the
// user names). Confirming writes the choice to the connection manager and the local settings. While it is
// open, Aberto() tells the login dialog to hold back its own reactions.
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TConnMgr;

class TFrmConfigLogin : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmConfigLogin(TConnMgr &aMgr, QWidget *parent = nullptr);
    ~TFrmConfigLogin() override;

    // Modal; with aAlerta the panel "Não foi possível localizar o servidor." shows. True when the choice
    // differs from the one before. aMgr null: the program's manager.
    static bool Mostrar(bool aAlerta, QWidget *parent = nullptr, TConnMgr *aMgr = nullptr);
    static TFrmConfigLogin *Aberto();

    // Selects the option of the manager's choice; Mostrar calls it.
    void Prepara(bool aAlerta);

private:
    void Confirma();
    void AtualizaOpcoes();

    TConnMgr &FMgr;
    QLabel *panAlerta;
    QRadioButton *rbLocal;
    QRadioButton *rbAuto;
    QRadioButton *rbManual;
    QLineEdit *edServidor;
    QPushButton *btnOk;
    QPushButton *btnCancelar;
};
