/*
 * Supplies the DIFAL names and texts to PerStateNCMDialog, which does the editing.
 */
#include "purchases/qzafrmDifal.h"

TfrmDifal::TfrmDifal(QWidget *aOwner)
    : PerStateNCMDialog({"frmDifal", QStringLiteral("Configuração DIFAL"),
                         QStringLiteral("Informe o DIFAL para cada estado"), QStringLiteral("% DIFAL"),
                         QStringLiteral("O preenchimeto do % do DIFAL por NCM deve ser orientado pelo "
                                        "responsável fiscal do seu estabelecimento."),
                         QStringLiteral("Difal")},
                        aOwner) {}

// Builds a fresh dialog for each call and lets EditaLista work directly on the caller's aDifal.
bool TfrmDifal::Editar(QString &aDifal, const QString &aNCM, QWidget *aOwner) {
    TfrmDifal f(aOwner);
    return f.EditaLista(aDifal, aNCM);
}
