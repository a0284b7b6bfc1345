/*
 * Keeps the program's settings file in step with one global list: LeIniLocal fills it and applies
 * the log settings, SalvaIniLocal writes it back.
 */
#include "objects/qzLocalIni.h"

#include <QFileInfo>

#include "base/Log.h"
#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"

qz::SettingsFile &IniLocal() {
    static qz::SettingsFile lista;
    return lista;
}

QString ArquivoIniLocal() {
    return CaminhoPrograma(QStringLiteral("vuzuruzi.ini"));
}

void LeIniLocal() {
    qz::SettingsFile &ini = IniLocal();
    ini.setPath(ArquivoIniLocal());
    // Noted before loading, because the defaults are for a missing file only: an existing file
    // that lacks these keys does not get them.
    const bool existe = QFileInfo::exists(ini.path());
    // A missing file loads as an empty list in the code page, whatever was read before.
    ini.load();
    if (!existe) {
        ini.setValue(QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("Usuario"), QStringLiteral("admin"));
        ini.setValue(QStringLiteral("fbProdutos_agrupamento"), QStringLiteral("0"));
        ini.setValue(QStringLiteral("fbClientes_agrupamento"), QStringLiteral("0"));
        ini.save();
    }
    SetDebugLigado(ini.value(QStringLiteral("Debug")).compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0);
    // The list is static, so the pointer handed over outlives this call.
    GlobalLog().LoadConfig(&ini);
}

void SalvaIniLocal() {
    qz::SettingsFile &ini = IniLocal();
    ini.setPath(ArquivoIniLocal());
    ini.save();
}
