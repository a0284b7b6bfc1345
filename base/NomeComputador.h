#pragma once
// The computer's name, which the main window compares with server addresses.
#include <QString>

// Up to 250 characters; empty when it cannot be read.
QString NomeComputador();

// The name taken once at start (by the categorised log's settings); empty before.
QString NomeComputadorAtual();
void SetNomeComputadorAtual(const QString &nome);
