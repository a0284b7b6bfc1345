#pragma once
// The strip of a list's view commands above its grids, so that the main bar keeps room for the list's own
// commands: buttons of which one stays down (the summary or per-product view), the "Exibir" menu of display
// switches, each a checkable entry kept in the form's settings under its own key, and the view's buttons.
#include <QString>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QMenu;
class QToolButton;

class TBarraVisualizacao : public QWidget {
    Q_OBJECT
public:
    // The switches are kept under aForm (the form's name).
    TBarraVisualizacao(const QString &aForm, QWidget *aPai);

    void AddRotulo(const QString &aTexto);
    // A checkable button; those made with aExclusivo keep one of them down.
    QToolButton *AddAlternativa(const char *aNome, const QString &aCaption, bool aExclusivo = true);
    QToolButton *AddBotao(const char *aNome, const QString &aCaption);
    void AddEspaco(int aPixels = 16);
    // The "Exibir" button, placed where it is first asked for, and its menu.
    QToolButton *BotaoExibir();
    QMenu *MenuExibir();
    // A switch of "Exibir" named after its key: read from the form's settings (aPadrao while unset) and
    // written back on every change.
    QAction *AddOpcao(const char *aChave, const QString &aCaption, bool aPadrao);
    // A caption and a field of its own as one entry of "Exibir".
    QAction *AddCampo(const QString &aCaption, QWidget *aCampo);
    // The rest of the strip stays empty.
    void Termina();

private:
    QString FForm;
    QHBoxLayout *FLay;
    QToolButton *FExibir = nullptr;
    QMenu *FMenu = nullptr;
};
