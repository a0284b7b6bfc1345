/*
 * Asks whether a return to a supplier covers a whole purchase NF or part of it. Both buttons are
 * shown, but the total return is disabled when NF-e emission is not available.
 */
#include "purchases/qzaFrmModoDevFor.h"

#include <QPushButton>

#include "objects/qzConfig.h"
#include "purchases/DadosAbertos.h"
#include "shell/Dados.h"

TFrmModoDevFor::TFrmModoDevFor(const QString &aNomeOper, bool aNFeAtivo, QWidget *parent)
    : ModeChooser(aNomeOper, parent) {
    setObjectName(QStringLiteral("FrmModoDevFor"));
    QPushButton *total = AdicionaModo(ModoTotal, QStringLiteral("Devolução Total"),
                                      QStringLiteral("Devolver NF de compra completa"));
    AdicionaModo(ModoParcial, QStringLiteral("Devolução Parcial"),
                 QStringLiteral("Devolver NF de compra parcial ou mais de 1 NF de compra"));
    total->setEnabled(aNFeAtivo);
    // The maximum follows the enabled buttons: 2 with NF-e, otherwise 1.
    SetMaximo(aNFeAtivo ? ModoTotal : ModoParcial);
    // 0 is neither of the two modes (1 and 2), so neither is set as the current one.
    SetAtual(0);
}

bool TFrmModoDevFor::ObtemOpcao(std::uint8_t &aOpcao, const QString &aNomeOper, bool aShowEmitirNFe) {
    if (!ConfigGlobal().PaisBrasil()) return false;
    TDados *d = DadosAbertos();
    TFrmModoDevFor dlg(aNomeOper, aShowEmitirNFe && d && d->NFeAtivo());
    dlg.runModal();
    if (!dlg.Escolheu()) return false;
    aOpcao = dlg.Atual();
    return true;
}
