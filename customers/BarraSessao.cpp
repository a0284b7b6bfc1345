/*
 * Builds the bar of cash-session buttons and ties their clicks to commands on the current data
 * module. A click looks the module up anew inside protegido and calls AposAlterar just when the
 * action answers true, so commands that only show or configure something trigger no update. Ajusta
 * sets visibility and enabling from the module, the session and the user's rights; the constructor
 * does not call it, so the owner must, at first and after each change.
 */
#include "customers/BarraSessao.h"

#include <QBoxLayout>
#include <QToolButton>

#include "customers/ComandosCaixa.h"
#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzUsuario.h"
#include "platform/widgets/CommandBar.h"
#include "shell/BotaoBarra.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

namespace qz::customers {

BarraSessao::BarraSessao(QWidget *aPai, QBoxLayout *aLayout) : QObject(aPai) {
    Barra = new qz::widgets::CommandBar(QStringLiteral("BarraCaixa"), aPai);
    aLayout->addWidget(Barra);
    cmAbrirCaixa = Barra->addLargeButton(QStringLiteral("cmAbrirCaixa"), QStringLiteral("Abrir Caixa"));
    cmFecharCaixa = Barra->addLargeButton(QStringLiteral("cmFecharCaixa"), QStringLiteral("&Fechar Caixa"));
    cmVerTotal = Barra->addLargeButton(QStringLiteral("cmVerTotal"), QStringLiteral("Ver Total"));
    cmAdicionarDinheiro =
        Barra->addLargeButton(QStringLiteral("cmAdicionarDinheiro"), QStringLiteral("Adicionar Dinheiro"));
    cmRetirarDinheiro =
        Barra->addLargeButton(QStringLiteral("cmRetirarDinheiro"), QStringLiteral("Retirar Dinheiro"));
    cmTraduzirCaixa =
        Barra->addLargeButton(QStringLiteral("cmTraduzirCaixa"), QStringLiteral("Traduzir Caixa"));
    cmConfigurar = Barra->addLargeButton(QStringLiteral("cmConfigurar"), QStringLiteral("Configurar"));
    // The report designer comes later.
    MostraBotaoBarra(cmTraduzirCaixa, false);

    // The action is copied into the connection because the argument of liga is gone by the time of
    // a click. Its result says whether the cash data may have changed.
    const auto liga = [this](QToolButton *b, auto acao) {
        connect(b, &QToolButton::clicked, this, [this, acao] {
            protegido([this, acao] {
                TDados *d = TDados::Dados();
                // Without a module the click does nothing; AposAlterar is tested because the owner
                // may leave it unset.
                if (d && acao(*d) && AposAlterar) AposAlterar();
            });
        });
    };
    // Answers true whatever AbreCaixa did, so AposAlterar runs unless an exception cuts the action
    // short.
    liga(cmAbrirCaixa, [](TDados &d) {
        d.AbreCaixa();
        return true;
    });
    liga(cmFecharCaixa, [](TDados &d) {
        d.FechaCaixa();
        return true;
    });
    liga(cmVerTotal, [](TDados &d) {
        ComandosCaixa::VerTotal(d);
        return false;
    });
    // Here LancaExtra itself decides, through its result, whether AposAlterar is called.
    liga(cmAdicionarDinheiro, [](TDados &d) { return ComandosCaixa::LancaExtra(d, ttSuprimento); });
    liga(cmRetirarDinheiro, [](TDados &d) { return ComandosCaixa::LancaExtra(d, ttSangria); });
    liga(cmConfigurar, [aPai](TDados &) {
        ComandosCaixa::Configurar(aPai);
        return false;
    });
}

void BarraSessao::Ajusta(bool aAtende) {
    TDados *d = TDados::Dados();
    const auto direito = [d, aAtende](int n) { return aAtende && d && d->TemDireitoAtual(n); };
    // No module counts as closed, so "Abrir Caixa" is then the button shown, but disabled, since
    // direito is false as well.
    const bool aberto = d && d->Estado.CaixaAberto >= 1;
    MostraBotaoBarra(cmAbrirCaixa, !aberto);
    MostraBotaoBarra(cmFecharCaixa, aberto);
    cmAbrirCaixa->setEnabled(direito(drAbrirFecharCaixa));
    cmFecharCaixa->setEnabled(direito(drAbrirFecharCaixa));
    cmVerTotal->setEnabled(aberto && direito(drVerTotalCaixa));
    cmAdicionarDinheiro->setEnabled(aberto && direito(drSuprimento));
    cmRetirarDinheiro->setEnabled(aberto && direito(drSangria));
    // Depends on the administrator flag and not on a numbered right; an open session makes no
    // difference.
    MostraBotaoBarra(cmConfigurar, d && d->CM().UsuarioAtual().Admin());
    cmConfigurar->setEnabled(aAtende);
}

} // namespace qz::customers
