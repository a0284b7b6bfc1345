#pragma once
// "Selecione a exceção tributária:": which Ex of a code applies; with at most one row none is asked.
#include <QString>

#include "platform/widgets/BaseDialog.h"

class QListWidget;
class QPushButton;

class TFrmNCMEx : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmNCMEx(QWidget *AOwner = nullptr);
    static bool ObtemEx(const QString &aNCM, QString &aEx, QWidget *AOwner = nullptr);

    QListWidget *lista;
    QPushButton *btnOk;
};
