#pragma once
// The IBPT table import a user starts (the NCM picker's button and the tax rules browser's command): an
// administrator picks a CSV file, its 13-column header is checked, then the engine replaces NCM with the
// whole file in one transaction, or with nothing when a line is bad.
class QProgressBar;
class QWidget;

// True when a file was imported; a refusal or an error has been shown to the user.
bool ImportaArquivoIBPT(QWidget *aDono, QProgressBar *aBarra = nullptr);
