#include "sales/RegistraVendas.h"

#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzafbVendas2.h"
#include "shell/DialogosDados.h"
#include "shell/FormManager.h"
#include "shell/GanchosDados.h"
#include "shell/GanchosPri.h"

void RegistraVendas() {
    DialogosDados().TFrmME2_Editar = &TFrmME2::EditarTran;
    DialogosDados().TdmComp_Imprime = [](const QString &aTran, bool aVisualiza) {
        if (TdmComp *c = dmComp()) c->Imprime(aTran, aVisualiza);
    };
    DialogosDados().TqzConfigRecibo_ImprimeAuto = [](int aTipoDoc) {
        const auto tipo = std::uint8_t(aTipoDoc);
        return gRecibo().Imprimir(tipo) && gRecibo().ImpAuto(tipo);
    };
    if (!FramesPri::Classe(QStringLiteral("TfbVendas2")))
        FramesPri::Registra(QStringLiteral("TfbVendas2"), ClasseFrm<TfbVendas2>());
    GanchosDados().RefreshVendas = [](TFrmBase &aAtivo) {
        if (auto *v = qobject_cast<TfbVendas2 *>(&aAtivo)) v->Refresh();
    };
}
