/*
 * Delivers events as QApplication does and catches the std::exception a handler lets escape: the
 * main window gets it, or the log while there is no main window.
 */
#include "shell/AplicacaoAdmin.h"

#include <exception>

#include "base/qzDebugLog.h"
#include "shell/FrmPri.h"

TAplicacaoAdmin::TAplicacaoAdmin(int &argc, char **argv) : QApplication(argc, argv) {}

bool TAplicacaoAdmin::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        if (TFrmPri *f = TFrmPri::FrmPri())
            f->AEException(e);
        else
            LogExceptionClass(QStringLiteral("TAplicacaoAdmin"), QStringLiteral("notify"), e, true);
    }
    // An event whose handler threw counts as not handled.
    return false;
}
