#pragma once
// A receipt that did not print after its transaction was stored: the reason in Portuguese and "Imprimir
// novamente", which prints the receipt of that transaction again and tells the new outcome. The panel sits
// in the post-sale screen; the dialog holds it when no such screen shows.
#include <QFrame>
#include <QString>

#include "platform/widgets/BaseDialog.h"

class QLabel;
class QPushButton;

class TPanFalhaRecibo : public QFrame {
    Q_OBJECT
public:
    TPanFalhaRecibo(const QString &aTran, const QString &aFalha, QWidget *parent = nullptr);

    // True once a reprint went through.
    bool Impresso() const { return FImpresso; }

    QLabel *lbFalha;
    QPushButton *btnImprimirNovamente;

private:
    void ImprimirNovamente();
    void Mostra(const QString &aFalha);

    QString FTran;
    bool FImpresso = false;
};

class TFrmFalhaRecibo : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    TFrmFalhaRecibo(const QString &aTran, const QString &aFalha, QWidget *parent = nullptr);

    // Shows the failure of the transaction aTran's receipt until the user closes it.
    static void Mostra(QWidget *aDono, const QString &aTran, const QString &aFalha);

    TPanFalhaRecibo *panFalha;
    QPushButton *btnFechar;
};

// Prints the receipt of a stored transaction (the receipt module created when needed); the failure's
// message, or empty when it printed.
QString ImprimeReciboOuFalha(const QString &aTran);
