/*
 * Converts booleans and integers to and from the text that the two virtual settings methods carry,
 * and holds the installed host pointer.
 */
#include "shell/IFrameHost.h"

#include <utility>

#include "objects/qzBaseNumeros.h"

namespace {
IFrameHost *hostAtual = nullptr;
} // namespace

bool IFrameHost::LeCfgFormBool(const QString &Form, const QString &Chave, bool Padrao) {
    return TextoVerdadeiro(LeCfgForm(Form, Chave, Padrao ? QStringLiteral("1") : QStringLiteral("0")));
}

int IFrameHost::LeCfgFormInt(const QString &Form, const QString &Chave, int Padrao) {
    bool ok = false;
    // The default travels as text too, and text that is no integer falls back to it.
    const int v = LeCfgForm(Form, Chave, QString::number(Padrao)).trimmed().toInt(&ok);
    return ok ? v : Padrao;
}

void IFrameHost::GravaCfgFormBool(const QString &Form, const QString &Chave, bool Valor) {
    GravaCfgForm(Form, Chave, Valor ? QStringLiteral("1") : QStringLiteral("0"));
}

void IFrameHost::GravaCfgFormInt(const QString &Form, const QString &Chave, int Valor) {
    GravaCfgForm(Form, Chave, QString::number(Valor));
}

// Hands back the previous host, so a caller can put it back later.
IFrameHost *SetFrameHost(IFrameHost *host) {
    return std::exchange(hostAtual, host);
}

IFrameHost *FrameHost() {
    return hostAtual;
}
