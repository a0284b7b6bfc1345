/*
 * Fills three image lists through TdmImagens::Carrega and publishes the object for dmImgEsp(); the
 * destructor withdraws it only if it is still the one published.
 */
#include "shell/dmImgEsp.h"

#include "shell/dmImagens.h"

namespace {
TdmImgEsp *instanciaImgEsp = nullptr;
} // namespace

TdmImgEsp::TdmImgEsp(const QString &Pasta) {
    TdmImagens::Carrega(imgs16, Pasta + QStringLiteral("/imgs16"));
    TdmImagens::Carrega(imgs24, Pasta + QStringLiteral("/imgs24"));
    TdmImagens::Carrega(imgs48, Pasta + QStringLiteral("/imgs48"));
    instanciaImgEsp = this;
}

TdmImgEsp::~TdmImgEsp() {
    if (instanciaImgEsp == this) instanciaImgEsp = nullptr;
}

TdmImgEsp *dmImgEsp() {
    return instanciaImgEsp;
}
