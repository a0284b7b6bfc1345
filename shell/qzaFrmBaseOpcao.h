#pragma once
// One option page: reads part of the store configuration into its controls (once its window exists, through
// message 1024) and writes them back. A page runs alone as a dialog, or the options dialog stacks several
// and numbers their items in turn. OK works for administrators only; the store server checks the same.
#include <functional>
#include <vector>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QAbstractButton;
class QLabel;
class QPushButton;
class QWidget;

namespace qz::ui {
class MessageTarget;
struct Message;
} // namespace qz::ui

class TFrmBaseOpcao : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    static constexpr int MsgLer = 1024;

    explicit TFrmBaseOpcao(QWidget *AOwner = nullptr);
    ~TFrmBaseOpcao() override;

    // Loads the configuration values into the controls.
    virtual void Ler() = 0;
    // Writes the controls into the configuration object (memory only).
    virtual void Salvar() = 0;
    // Whether any control differs from the configuration.
    virtual bool Alterou() = 0;
    // Puts item numbers in front of the item captions.
    virtual void Renumera() {}
    virtual int NumItens() { return 1; }

    // Modal; true when the page saved changes through its own OK.
    bool Editar();
    bool Imprimir();

    int InicioNumItem() const { return FInicioNumItem; }
    void SetInicioNumItem(int Value) { FInicioNumItem = Value; }
    // "<n + InicioNumItem>. " + the text.
    QString NumeraTexto(const QString &Texto, int N) const;
    void NumeraCheckBox(QAbstractButton *Controle, int N);
    void NumeraLabel(QLabel *Controle, int N);
    void NumeraRadio(QAbstractButton *Controle, int N);
    // Re-lays out panPri and tells OnRefreshSize.
    void RefreshSize();
    static void HabilitaControles(const std::vector<QWidget *> &Controles, bool Habilitado);

    // Whether the logged-in user may confirm option changes.
    static bool UsuarioAdmin();
    // The configuration save: a snapshot, the writer, the changed properties to the store server. A refusal
    // puts the configuration back to the snapshot and shows the server's message; false then.
    static bool GravaConfig(const std::function<void()> &Salva, QWidget *Dono);

    std::function<void(QObject *Sender)> OnRefreshSize;

    QWidget *panPri;
    QWidget *panBotoes;
    QPushButton *btnOk;
    QPushButton *btCancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOkClick();
    void Mensagem(qz::ui::Message &M);

    int FInicioNumItem = 1;
    bool FAlterou = false;
    bool FAlargou = false;
    qz::ui::MessageTarget *FMensagens;
};
