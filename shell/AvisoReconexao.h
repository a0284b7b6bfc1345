#pragma once
// The notice a terminal shows while the store server is away: over the program's windows, taking no focus
// and no input, so that the work on screen (a sale being typed) stays as it is. "lbReconectando" says the
// attempt it is at.
#include <QWidget>

class QLabel;

class TAvisoReconexao : public QWidget {
public:
    TAvisoReconexao();
    void Mostra(int aTentativa);
    QString Texto() const;

private:
    QLabel *lbReconectando;
};
