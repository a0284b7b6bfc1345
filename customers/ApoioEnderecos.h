#pragma once
// What the address screens share: the program's main data module and their flat command buttons.
#include <QString>

class QPushButton;
class QWidget;
class TDados;

// The program's module; throws when no store is open.
TDados &DadosEnderecos();
// A flat command that the keyboard reaches through its shortcut, not through the focus.
QPushButton *ComandoEndereco(QWidget *aDono, const QString &aTexto, const char *aNome);
