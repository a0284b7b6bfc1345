#pragma once
// The list of ways to start a purchase-side transaction that the purchase-mode and return-mode windows show:
// one entry per mode with its caption and a line that says what it needs. A click chooses an entry; Up and
// Down move the current mode round from 0 to the highest, over the entries that can be chosen; Enter
// chooses the current one and Esc or the close box choose nothing.
#include <cstdint>
#include <map>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qz::purchases {

class ModeChooser : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    // aNomeOper is the window's title and its header.
    explicit ModeChooser(const QString &aNomeOper, QWidget *parent = nullptr);

    // The entry of aModo (its button is named "btnModo<aModo>").
    QPushButton *AdicionaModo(std::uint8_t aModo, const QString &aCaption, const QString &aDescricao);
    QPushButton *Botao(std::uint8_t aModo) const;
    void SetMaximo(std::uint8_t aMaximo) { FMaximo = aMaximo; }
    std::uint8_t Maximo() const { return FMaximo; }
    std::uint8_t Atual() const { return FAtual; }
    void SetAtual(std::uint8_t aModo);
    // True once the dialog closed on a choice.
    bool Escolheu() const { return FEscolheu; }
    // Chooses aModo and closes, when the mode may be taken now.
    void Escolhe(std::uint8_t aModo);

    QLabel *lbHeader;

protected:
    // Whether a chosen mode may close the dialog; a refusal closes it without a choice when it says so.
    virtual bool AceitaModo(std::uint8_t aModo, bool &aFecharSemEscolha);
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool Escolhivel(std::uint8_t aModo) const;
    void Move(int aPasso);

    QVBoxLayout *FLista;
    std::map<std::uint8_t, QPushButton *> FBotoes;
    std::uint8_t FMaximo = 0;
    std::uint8_t FAtual = 0;
    bool FEscolheu = false;
};

} // namespace qz::purchases
