#pragma once
// The cash option pages as the screens open them: all four under "Opções de Caixa", or some of them alone.
class QWidget;

void EditaOpcoesCaixa(QWidget *aDono);
// The cash report's printing page alone; true when it was confirmed.
bool EditaImpressaoCaixa(QWidget *aDono);
// Closing and e-mail, as the close dialog opens them.
void EditaFechamentoEmailCaixa(QWidget *aDono);
// Printing and e-mail, as the closed-sessions list opens them.
void EditaImpressaoEmailCaixa(QWidget *aDono);
