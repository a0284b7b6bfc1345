#pragma once
// The keys the main window watches in every window of the program, before the window itself: F8 (remote
// support, unless the local setting "ignoraf8" is "S"), Alt+F12 (the support database), Alt then F11 (the
// cash drawer, when its command is visible); and in the main window itself: F8 with "ignoraf8", F10 (product
// search), Ctrl+L (log off), every key (Esc too) forwarded to the frame shown now. Only Esc and a key the
// frame takes stop there. Each press reaches these handlers once, however far it travels up the parents.
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;
class TFrmPri;

class TTeclasGlobais : public QObject {
public:
    // Installs itself on the application; removed when destroyed.
    explicit TTeclasGlobais(TFrmPri &aPri);
    ~TTeclasGlobais() override;

    bool GavetaArmada() const { return FAltArmado; }
    static bool IgnoraF8();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // False for the same key press passed on to a parent of the widget that had it first.
    bool Primeira(QObject *watched, QEvent *event);
    void Atalho(QKeyEvent &k);
    bool JanelaPrincipal(QWidget *w, QKeyEvent &k);

    TFrmPri &FPri;
    bool FAltArmado = false;
    const QEvent *FUltimo = nullptr;
    QPointer<QWidget> FUltimoAlvo;
};
