#pragma once
// The bar of the session commands over the cash lists: "Abrir Caixa", "&Fechar Caixa", "Ver Total",
// "Adicionar Dinheiro", "Retirar Dinheiro", "Traduzir Caixa" (hidden until the report designer exists) and
// "Configurar", each enabled by its right and by whether a session is open.
#include <functional>

#include <QObject>

class QBoxLayout;
class QToolButton;
class QWidget;

namespace qz::widgets {
class CommandBar;
}

namespace qz::customers {

class BarraSessao : public QObject {
    Q_OBJECT
public:
    // The bar is appended to the layout.
    BarraSessao(QWidget *aPai, QBoxLayout *aLayout);

    // After a session was opened or closed, or money went in or out.
    std::function<void()> AposAlterar;

    // Rights and the open session; without aAtende (right 42) every command is off.
    void Ajusta(bool aAtende = true);

    qz::widgets::CommandBar *Barra;
    QToolButton *cmAbrirCaixa, *cmFecharCaixa, *cmVerTotal, *cmAdicionarDinheiro, *cmRetirarDinheiro,
        *cmTraduzirCaixa, *cmConfigurar;
};

} // namespace qz::customers
