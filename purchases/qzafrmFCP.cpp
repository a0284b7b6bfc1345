/*
 * Supplies the FCP names and texts to PerStateNCMDialog, which does the editing.
 */
#include "purchases/qzafrmFCP.h"

TfrmFCP::TfrmFCP(QWidget *aOwner)
    : PerStateNCMDialog({"frmFCP", QStringLiteral("Configuração Fundo de Combate a Pobreza - FCP"),
                         QStringLiteral("Informe o FCP para cada estado"), QStringLiteral("% FCP"),
                         QStringLiteral("O preenchimeto do % do FCP por NCM deve ser orientado pelo "
                                        "responsável fiscal do seu estabelecimento."),
                         QStringLiteral("FCP")},
                        aOwner) {}

// Builds a fresh dialog for each call and lets EditaLista work directly on the caller's aFCP.
bool TfrmFCP::Editar(QString &aFCP, const QString &aNCM, QWidget *aOwner) {
    TfrmFCP f(aOwner);
    return f.EditaLista(aFCP, aNCM);
}
