/*
 * Holds where the IBPT and CEST feeds are, one value for the whole process behind a mutex. Le only
 * builds a value from the settings; other threads see it once it is passed to SetFontesDados.
 * FontesDados hands out a copy, so a caller keeps a consistent set even if another thread replaces
 * it meanwhile.
 */
#include "engine/FontesDados.h"

#include <mutex>

#include "platform/core/SettingsFile.h"

const QString TFontesDados::ServidorIBPTSetting = QStringLiteral("ServidorIBPT");
const QString TFontesDados::IniIBPTSetting = QStringLiteral("IniIBPT");
const QString TFontesDados::IniIBPTPadrao = QStringLiteral("/extras/ibpt/Tabelaibpt.ini");
const QString TFontesDados::ServidorCESTSetting = QStringLiteral("ServidorCEST");
const QString TFontesDados::SenhaCESTSetting = QStringLiteral("SenhaCEST");
const QString TFontesDados::ServidorIBPTPadrao = QStringLiteral("https://downloads.qel.invalid");
const QString TFontesDados::ServidorCESTPadrao =
    QStringLiteral("postgresql://cest_leitura@cest.qel.invalid:5432/cest");

namespace {
std::mutex trava;
// Must stay below the constants: its members copy the defaults as it is constructed, and statics
// of one file are constructed in order of definition.
TFontesDados atuais;
} // namespace

TFontesDados TFontesDados::Le(const qz::SettingsFile &aSettings) {
    TFontesDados f;
    const auto le = [&](const QString &nome, QString &destino) {
        const QString v = aSettings.value(nome).trimmed();
        if (!v.isEmpty()) destino = v;
    };
    le(ServidorIBPTSetting, f.ServidorIBPT);
    le(IniIBPTSetting, f.IniIBPT);
    le(ServidorCESTSetting, f.ServidorCEST);
    // Not trimmed, since spaces may belong to a password.
    f.SenhaCEST = aSettings.value(SenhaCESTSetting);
    return f;
}

TFontesDados FontesDados() {
    std::lock_guard l(trava);
    return atuais;
}

void SetFontesDados(const TFontesDados &aFontes) {
    std::lock_guard l(trava);
    atuais = aFontes;
}
