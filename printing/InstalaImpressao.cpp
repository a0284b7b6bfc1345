#include "printing/InstalaImpressao.h"

#include "printing/ImpressoraTexto.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "shell/Dados.h"
#include "shell/GanchosPri.h"

void InstalaImpressao() {
    TDados::GanchosPadrao().CriaDmComp = [] { CriaDmComp(); };
    TDados::GanchosPadrao().LiberaDmComp = [] { LiberaDmComp(); };
    if (TDados *d = TDados::Dados()) {
        d->Ganchos.CriaDmComp = TDados::GanchosPadrao().CriaDmComp;
        d->Ganchos.LiberaDmComp = TDados::GanchosPadrao().LiberaDmComp;
    }
    GanchosPri().CarregaConfigRecibo = [] {
        gRecibo().Load();
        gRecibo().ImportarModelos();
    };
    GanchosPri().AbreGaveta = [] { AbreGaveta(gRecibo()); };
}
