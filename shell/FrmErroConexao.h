#pragma once
// The connection-error dialog: the login could not reach the store server; it lists what to check.
#include "platform/widgets/BaseDialog.h"

class TFrmErroConexao : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmErroConexao(QWidget *parent = nullptr);

    static void Mostrar(QWidget *parent = nullptr);
};
