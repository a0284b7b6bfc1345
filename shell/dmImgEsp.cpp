#include "shell/dmImgEsp.h"

#include "shell/dmImagens.h"

namespace {
TdmImgEsp *instancia = nullptr;
} // namespace

TdmImgEsp::TdmImgEsp(const QString &Pasta) {
    TdmImagens::Carrega(imgs16, Pasta + QStringLiteral("/imgs16"));
    TdmImagens::Carrega(imgs24, Pasta + QStringLiteral("/imgs24"));
    TdmImagens::Carrega(imgs48, Pasta + QStringLiteral("/imgs48"));
    instancia = this;
}

TdmImgEsp::~TdmImgEsp() {
    if (instancia == this) instancia = nullptr;
}

TdmImgEsp *dmImgEsp() {
    return instancia;
}
