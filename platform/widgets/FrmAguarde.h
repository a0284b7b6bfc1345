#pragma once
// The borderless waiting and error frames shown while the partner site opens.
#include <QFrame>

class QLabel;
class QPushButton;

class TFrmAguarde : public QFrame {
    Q_OBJECT
public:
    explicit TFrmAguarde(QWidget *parent = nullptr);
    bool cancelado() const { return m_cancelled; }

    QLabel *lbMensagem;
    QPushButton *btnCancelar;

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

class TFrmErroNav : public QFrame {
    Q_OBJECT
public:
    explicit TFrmErroNav(QWidget *parent = nullptr);

    QLabel *lbErro;
    QLabel *lbMensagem;
    QPushButton *btnOk;

signals:
    void closed();
};
