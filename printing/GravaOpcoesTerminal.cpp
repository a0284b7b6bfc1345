/*
 * Applies a change to the shared print options and, when saving reports failure, puts the earlier
 * text back and throws.
 */
#include "printing/GravaOpcoesTerminal.h"

#include "objects/qzErros.h"
#include "printing/qzaConfigRecibo.h"

void GravaOpcoesTerminal(const std::function<void(TqzConfigRecibo &)> &aAltera) {
    TqzConfigRecibo &r = gRecibo();
    // Taken before aAltera, which edits the shared object in place.
    const QString antes = r.text();
    aAltera(r);
    if (!r.Save()) {
        r.setText(antes);
        throw EVeltrin(QStringLiteral("Não foi possível gravar as opções de impressão deste terminal."));
    }
}
