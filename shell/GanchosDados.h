#pragma once
// What the main data module's look-ups and event reactions reach in modules outside the shell: the report
// engine, the receipt options, the template manager, the frames that refresh on a table event and the
// recovery e-mail prompt. Each slot is filled by its module's unit. An empty slot that a user's action
// reaches raises a message naming what is missing; one that an event or a start step reaches writes one
// debug line and does nothing.
#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

class QObject;
class TFrmBase;

struct TGanchosDados {
    // The receipt options of the labels (print kind 2): printer and template.
    std::function<void(const QString &aImpressora, const QString &aModelo)> OpcoesEtiqueta;
    // The template manager: roll, document kind, the chosen template (in-out), document-manager mode; true
    // when a template was chosen.
    std::function<bool(bool aBobina, std::uint8_t aTipo, QString &aDoc, bool aModoDocMgr)> RunDocMgr;
    // Table events: each refreshes its list when aAtivo, the frame shown now, is that list.
    std::function<void(TFrmBase &aAtivo)> RefreshVendas;      // table 1, the sales list
    std::function<void(TFrmBase &aAtivo)> RefreshTranProdEst; // table 1, the products' transactions
    std::function<void(TFrmBase &aAtivo)> RefreshOrcamento;   // table 2, the quotes list
    std::function<void(TFrmBase &aAtivo)> RefreshProdutos;    // table 12, the product list
    // An administrator named "admin" without a recovery e-mail is asked for one.
    std::function<void()> ChecaEmailUsuarioAtual;
};

// The program's slots.
TGanchosDados &GanchosDados();

// Raises "<aFuncao> ainda não está disponível neste programa." when the slot is empty.
void ExigeGancho(bool aPreenchido, const QString &aFuncao);
// Writes one debug line naming the empty slot; true when it is filled.
bool GanchoDadosPreenchido(bool aPreenchido, const char *aNome);
