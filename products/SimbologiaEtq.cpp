#include "products/SimbologiaEtq.h"

#include "objects/qzBaseDocumentos.h"

using qz::report::BarcodeKind;

namespace {

bool codigoNumerico(const QString &s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The 43 characters of Code 39 without its extended mode, which scanners do not read unless told to.
bool cabeEmCode39(const QString &s) {
    static const QString conjunto = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    for (QChar c : s)
        if (!conjunto.contains(c)) return false;
    return true;
}

bool asciiImprimivel(const QString &s) {
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

} // namespace

std::optional<BarcodeKind> SimbologiaEtq(const QString &aCodigo) {
    if (aCodigo.isEmpty()) return std::nullopt;
    if (codigoNumerico(aCodigo)) {
        // A wrong check digit would print another product's code.
        if (aCodigo.size() == 13) return EANValido(aCodigo) ? BarcodeKind::Ean13 : BarcodeKind::Code39;
        return aCodigo.size() % 2 ? BarcodeKind::Code39 : BarcodeKind::Interleaved2of5;
    }
    if (cabeEmCode39(aCodigo)) return BarcodeKind::Code39;
    if (asciiImprimivel(aCodigo)) return BarcodeKind::Code128;
    return std::nullopt;
}
