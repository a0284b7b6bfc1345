#pragma once
// The terminal identity: a GUID text that names this workstation to the store server and in the store tables.
// It lives in "qel.ini" in the machine-wide data folder, so every user of the computer shares it. Main thread
// only.
#include <QString>

// Empty or the braced upper-case GUID text; empty at load.
QString TermIDAtual();

// Clears TermIDAtual and reads it; an empty result makes a new one. Never throws.
void GetTermID();
// A new id, kept for this run even when it cannot be written. Never throws.
void RenewTermID();
// The stored id: empty when the file or its TermID line is missing.
QString LeTermID();
// Replaces the file by the one line TermID=<TermIDAtual>; throws when it cannot be written.
void GravaTermID();
QString ArqTermID();

// At program start, before any window: a first argument "novoterminal" (any case) renews the id.
void IniciaTermID(const QString &primeiroArgumento);
