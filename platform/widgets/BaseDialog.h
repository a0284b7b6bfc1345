#pragma once
// The base of the system's modal dialogs: F2 presses the confirm button when it is enabled and visible, Esc
// closes without saving and goes no further, and record dialogs may swallow Enter so that it triggers no
// default button. runModal() shows the dialog and tells whether it was confirmed; tests install a driver
// that acts on each dialog once it is shown, so that no test waits on a person.
#include <functional>
#include <tuple>
#include <utility>

#include <QDialog>

class QAbstractButton;
class QBoxLayout;
class QPushButton;

namespace qz::widgets {

class BaseDialog : public QDialog {
    Q_OBJECT
public:
    using Driver = std::function<void(BaseDialog &)>;

    explicit BaseDialog(QWidget *parent = nullptr);
    ~BaseDialog() override;

    void setConfirmButton(QAbstractButton *button) { m_confirm = button; }
    QAbstractButton *confirmButton() const { return m_confirm; }
    void setSwallowEnter(bool on) { m_swallowEnter = on; }

    // Modal run; true when the dialog was accepted.
    bool runModal();
    // The program ends (a termination signal): the dialog closes without saving and without asking. One that
    // holds work keeps it where the program finds it again.
    virtual void closeForShutdown() { QDialog::reject(); }

    // Installed by tests: called with every dialog runModal() shows; a dialog the driver leaves open is
    // rejected afterwards. An empty driver: a person answers.
    static void setDriver(Driver driver);
    static const Driver &driver();

    // The class-level edit pattern: make a D, let load() fill it, run it, and when it was confirmed let
    // store() read the values back.
    template <class D>
    static bool editWith(QWidget *parent, const std::function<void(D &)> &load,
                         const std::function<void(D &)> &store) {
        D dialog(parent);
        if (load) load(dialog);
        if (!dialog.runModal()) return false;
        if (store) store(dialog);
        return true;
    }

signals:
    // F2 reached the dialog while the confirm button could not take it.
    void confirmRefused();

protected:
    // Adds to aLayout a row with the confirm button (named aNome, the default one, the one F2 presses) and
    // "&Cancelar" (named "btnCancelar", which rejects) at its right; the caller connects the confirm button.
    std::pair<QPushButton *, QPushButton *> addConfirmRow(QBoxLayout *aLayout, const QString &aTexto,
                                                          const QString &aNome);

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class KeyPreview;
    // Key preview: F2 and Esc of this dialog's own widgets reach it before the focused widget.
    bool previewKey(QObject *watched, QEvent *event);
    bool pressConfirm();

    KeyPreview *m_preview; // a child of the dialog

    QAbstractButton *m_confirm = nullptr;
    bool m_swallowEnter = false;
};

} // namespace qz::widgets
