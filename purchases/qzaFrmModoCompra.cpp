/*
 * Offers the ways to enter a purchase or transfer as buttons of a ModeChooser and returns the
 * number of the one chosen. The constructor adds four modes and then disables or hides those that
 * the store, the country or the operation rules out. ObtemOpcao gathers these conditions, runs the
 * window and reads the result; AceitaModo can still turn down the XML mode after it was picked.
 */
#include "purchases/qzaFrmModoCompra.h"

#include <QPushButton>

#include "objects/qzConfig.h"
#include "purchases/DadosAbertos.h"
#include "shell/Dados.h"
#include "shell/Frm_GET_Install.h"

TFrmModoCompra::TFrmModoCompra(const QString &aNomeOper, bool aShowEmitirNFe, bool aNFeAtivo, bool aBrasil,
                               QWidget *parent)
    : ModeChooser(aNomeOper, parent) {
    setObjectName(QStringLiteral("FrmModoCompra"));
    AdicionaModo(ModoManual, QStringLiteral("Entrada Manual"),
                 QStringLiteral("Digitar todas informações manualmente"));
    QPushButton *xml = AdicionaModo(ModoXML, QStringLiteral("Ler XML"),
                                    QStringLiteral("É necessário o arquivo XML da NF-e"));
    QPushButton *arquivo = AdicionaModo(ModoArquivo, QStringLiteral("Ler arquivo"),
                                        QStringLiteral("É necessário o arquivo de Transf. entre Lojas"));
    QPushButton *emitir =
        AdicionaModo(ModoEmitirNFe, QStringLiteral("Emitir a NF-e de compra"),
                     QStringLiteral("Importacão própria ou quando o fornecedor não emitiu NF-e"));
    SetMaximo(ModoEmitirNFe);
    // The button can be visible yet disabled: that is the case when emission is offered but the
    // store has no active NF-e. The maximum then drops from 3 to 2, in step with the disabled
    // button.
    if (!aNFeAtivo || !aShowEmitirNFe) {
        emitir->setEnabled(false);
        SetMaximo(ModoArquivo);
    }
    emitir->setVisible(aShowEmitirNFe);
    xml->setVisible(aBrasil);
    // The test is on the title text itself, so a caller that passes another wording than exactly
    // "Compra" gets the transfer file button.
    arquivo->setVisible(aNomeOper != QStringLiteral("Compra"));
    SetAtual(ModoManual);
}

bool TFrmModoCompra::AceitaModo(std::uint8_t aModo, bool &aFecharSemEscolha) {
    if (aModo != ModoXML) return true;
    // The XML components are checked first; when they are missing the check shows its own message or
    // installer, and there is no choice.
    aFecharSemEscolha = TFrm_GET_Install::Depend_dll();
    return !aFecharSemEscolha;
}

bool TFrmModoCompra::ObtemOpcao(std::uint8_t &aOpcao, const QString &aNomeOper, bool aShowEmitirNFe,
                                bool aDFe) {
    if (aDFe) {
        aOpcao = ModoXML;
        TFrm_GET_Install::Depend_dll();
        return true;
    }
    TDados *d = DadosAbertos();
    // Without an open data object NF-e counts as inactive, and the emission button is disabled.
    TFrmModoCompra dlg(aNomeOper, aShowEmitirNFe, d && d->NFeAtivo(), ConfigGlobal().PaisBrasil());
    dlg.runModal();
    // aOpcao keeps the caller's value when nothing was chosen.
    if (!dlg.Escolheu()) return false;
    aOpcao = dlg.Atual();
    return true;
}
