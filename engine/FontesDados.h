#pragma once
// Where the data feeds of the maker are: the IBPT download server and the CEST document server (a
// PostgreSQL database read with a read-only role). Both programs read them from their local settings at
// start; until then the built-in defaults, whose ".invalid" hosts reach nothing.
#include <QString>

#include "platform/db/ConnectionInfo.h"

namespace qz {
class SettingsFile;
}

struct TFontesDados {
    static const QString ServidorIBPTSetting; // "ServidorIBPT"
    static const QString IniIBPTSetting;      // "IniIBPT": the announcement's path on the IBPT server
    static const QString ServidorCESTSetting; // "ServidorCEST"
    static const QString SenhaCESTSetting;    // "SenhaCEST"
    static const QString ServidorIBPTPadrao;  // "https://downloads.qel.invalid"
    static const QString IniIBPTPadrao;       // "/extras/ibpt/Tabelaibpt.ini"
    static const QString ServidorCESTPadrao;  // "postgresql://cest_leitura@cest.qel.invalid:5432/cest"

    QString ServidorIBPT = ServidorIBPTPadrao;
    QString IniIBPT = IniIBPTPadrao;
    QString ServidorCEST = ServidorCESTPadrao;
    // Never logged.
    QString SenhaCEST;

    // Missing or empty lines keep the defaults.
    static TFontesDados Le(const qz::SettingsFile &aSettings);
};

// The process's feeds (any thread).
TFontesDados FontesDados();
void SetFontesDados(const TFontesDados &aFontes);
