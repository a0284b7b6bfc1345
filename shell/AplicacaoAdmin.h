#pragma once
// The admin program's application object: an exception that escapes an event handler reaches the main
// window's exception handler (shown, or dropped while the program closes) instead of ending the program.
#include <QApplication>

class TAplicacaoAdmin : public QApplication {
public:
    TAplicacaoAdmin(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
