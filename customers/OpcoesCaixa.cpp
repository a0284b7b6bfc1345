/*
 * Opens the cash option pages in the shared options dialog, each entry point passing its own
 * selection of page classes under the same title. The printing page can also run alone as a modal
 * dialog, which is the one case where the caller learns the outcome.
 */
#include "customers/OpcoesCaixa.h"

#include <QString>

#include "customers/qzaFrmConfigCaixaAbertura.h"
#include "customers/qzaFrmConfigCaixaFechamento.h"
#include "customers/qzaFrmConfigEmailCaixa.h"
#include "customers/qzaFrmConfigImp_Caixa.h"
#include "shell/qzaFrmOpcoes.h"

namespace {

// Built on first use and shared, so the three selections cannot drift apart in title.
const QString &tituloOpcoesCaixa() {
    static const QString t = QStringLiteral("Opções de Caixa");
    return t;
}

} // namespace

void EditaOpcoesCaixa(QWidget *aDono) {
    TFrmOpcoes::Editar(tituloOpcoesCaixa(),
                       {ClasseOpcao<TFrmConfigCaixaAbertura>(), ClasseOpcao<TFrmConfigCaixaFechamento>(),
                        ClasseOpcao<TFrmConfigImp_Caixa>(), ClasseOpcao<TFrmConfigEmailCaixa>()},
                       false, aDono);
}

bool EditaImpressaoCaixa(QWidget *aDono) {
    TFrmConfigImp_Caixa p(aDono);
    return p.runModal();
}

void EditaFechamentoEmailCaixa(QWidget *aDono) {
    TFrmOpcoes::Editar(tituloOpcoesCaixa(),
                       {ClasseOpcao<TFrmConfigCaixaFechamento>(), ClasseOpcao<TFrmConfigEmailCaixa>()}, false,
                       aDono);
}

void EditaImpressaoEmailCaixa(QWidget *aDono) {
    TFrmOpcoes::Editar(tituloOpcoesCaixa(),
                       {ClasseOpcao<TFrmConfigImp_Caixa>(), ClasseOpcao<TFrmConfigEmailCaixa>()}, false,
                       aDono);
}
