#pragma once
// Alert panels that slide into the top of a window: panPri (34 px, light yellow) with a picture at the left,
// a word-wrapped message and a 3-pixel strip along its bottom. Mostrar moves panPri into a host; Fechar moves
// it back and frees the frame.
#include <QFrame>
#include <QPointer>

class QLabel;

class TpanAlertaTopo : public QWidget {
    Q_OBJECT
public:
    explicit TpanAlertaTopo(QWidget *parent = nullptr);

    // Runs the preparation step, then puts panPri at the top of the host.
    void Mostrar(QWidget *host);
    // Takes panPri back and frees the frame (later, on the event loop).
    void Fechar();
    bool shown() const { return m_host != nullptr; }

    QFrame *panPri;
    QLabel *Img;
    QLabel *lbMensagem;
    QFrame *strip;

protected:
    virtual void prepara() {}

private:
    QPointer<QWidget> m_host;
};

class TpanAlertaClonarProduto : public TpanAlertaTopo {
    Q_OBJECT
public:
    explicit TpanAlertaClonarProduto(QWidget *parent = nullptr);
    void setProduto(const QString &name);

    QLabel *lbClonando;
    QLabel *lbFechar;

protected:
    void prepara() override;
};
