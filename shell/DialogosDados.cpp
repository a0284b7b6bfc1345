/*
 * Holds the one process-wide table of dialog slots, built on the first call to DialogosDados(),
 * and the error for an empty slot.
 */
#include "shell/DialogosDados.h"

#include "objects/qzConfig.h"
#include "shell/LegendasGanchos.h"

EDialogoIndisponivel::EDialogoIndisponivel(const QString &aDialogo)
    : std::runtime_error(MensagemIndisponivel(aDialogo).toStdString()), FDialogo(aDialogo) {}

TDialogosDados &DialogosDados() {
    static TDialogosDados d;
    return d;
}

bool LinkPagamentoDisponivel() {
    const TDialogosDados &d = DialogosDados();
    return d.TfrmGetVq_editar && (ConfigGlobal().OcultarAvisoTiluza || d.TfrmAvisoTiluza_confirma);
}
