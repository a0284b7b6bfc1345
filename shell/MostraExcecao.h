#pragma once
// A refused action's message over the window that refused it, after the debug log line.
#include <exception>

#include <QString>

class QWidget;

void MostraExcecao(QWidget *Dono, const QString &Contexto, const std::exception &e);
