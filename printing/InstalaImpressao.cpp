/*
 * Assigns functions to hook tables that belong to other modules, so code that knows only a hook
 * can reach the receipt options, the receipt data module and the template manager. Nothing is
 * loaded or printed while the hooks are being set. The functions look up gRecibo() or dmComp()
 * when they run, so they work with the state of that moment, not of the installation.
 */
#include "printing/InstalaImpressao.h"

#include "platform/report/Report.h"
#include "printing/ImpressoraTexto.h"
#include "printing/ModulosDoc.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "printing/qzaDMCompModelos.h"
#include "printing/qzaDocMgr.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosDados.h"
#include "shell/GanchosPri.h"

namespace {

// The cash report's printer options (print kind 8), from this terminal's receipt options.
void instalaOpcoesRelCaixa() {
    TDialogosDados &d = DialogosDados();
    // A serial text printer is in no system printer list, yet it is the one the report's serial road is for.
    d.TqzConfigRecibo_ImpressoraOk = [](int aTipoDoc) {
        // The document type arrives as int and is narrowed to the byte that gRecibo() takes. The
        // serial check comes first and settles the answer, so ImpressoraOk is asked only for a
        // printer that is not serial.
        const auto tipo = std::uint8_t(aTipoDoc);
        return gRecibo().ImpSerial(tipo) || gRecibo().ImpressoraOk(tipo);
    };
    d.TqzConfigRecibo_GetRelCXBobina = [] { return gRecibo().RelCXBobina(); };
    d.TqzConfigRecibo_GetImpSerial = [](int aTipoDoc) { return gRecibo().ImpSerial(std::uint8_t(aTipoDoc)); };
    d.TqzConfigRecibo_GetImpressora = [](int aTipoDoc) {
        return gRecibo().Impressora(std::uint8_t(aTipoDoc));
    };
}

} // namespace

void InstalaImpressao() {
    TDados::GanchosPadrao().CriaDmComp = [] { CriaDmComp(); };
    TDados::GanchosPadrao().LiberaDmComp = [] { LiberaDmComp(); };
    // A TDados that already exists gets the two hooks in its own Ganchos as well; with none yet,
    // only the defaults are set.
    if (TDados *d = TDados::Dados()) {
        d->Ganchos.CriaDmComp = TDados::GanchosPadrao().CriaDmComp;
        d->Ganchos.LiberaDmComp = TDados::GanchosPadrao().LiberaDmComp;
    }
    GanchosPri().CarregaConfigRecibo = [] {
        // Load comes first, so the template import works on the options just read.
        gRecibo().Load();
        gRecibo().ImportarModelos();
    };
    GanchosPri().AbreGaveta = [] { AbreGaveta(gRecibo()); };
    GanchosPri().GavetaDisponivel = [] {
        // Both conditions are needed: the option to show the drawer, and a drawer command that is
        // not empty.
        return gRecibo().MostrarGaveta() && !BytesGaveta(gRecibo()).isEmpty();
    };

    // These are the three types TipoDocTran can return. The type is captured by value because the
    // preview runs long after the loop variable is gone.
    for (const std::uint8_t tipo : {std::uint8_t(0), std::uint8_t(3), std::uint8_t(6)}) {
        ModuloDoc(tipo).ObtemParams = [](const QString &aArq) { return ObtemParams(aArq); };
        ModuloDoc(tipo).CreateReport = [tipo](const QString &aArq) {
            // The receipt module is created on demand; when there is still none afterwards, the
            // preview ends in an exception instead of using a null pointer.
            CriaDmComp();
            if (!dmComp()) throw std::runtime_error("O banco de dados da loja não está aberto");
            return dmComp()->CreateReport(aArq, tipo);
        };
    }
    GanchosDados().RunDocMgr = [](bool aBobina, std::uint8_t aTipo, QString &aDoc, bool aModoDocMgr) {
        return (new TFrmDocMgr)->Run(aBobina, aTipo, aDoc, aModoDocMgr);
    };
    GanchosDados().OpcoesEtiqueta = [](const QString &aImpressora, const QString &aModelo) {
        // A terminal that never had the older label settings keeps the label options it has.
        if (aImpressora.isEmpty() && aModelo.isEmpty()) return;
        // Each value is set only when given, so an empty printer with a filled template changes
        // the template alone.
        if (!aImpressora.isEmpty()) gRecibo().SetImpressora(TipoDocRecibo::Etiqueta, aImpressora);
        if (!aModelo.isEmpty()) gRecibo().SetModelo(TipoDocRecibo::Etiqueta, aModelo);
        gRecibo().Save();
    };
    instalaOpcoesRelCaixa();
}
