#pragma once
// The local settings of the HTTP layer: "HttpTempoConexao" and "HttpTempoTransferencia" (seconds, 15 and 60
// by default; a missing, non-numeric or non-positive value keeps the default) and "HttpCertificadosCA" (a PEM
// file of certificate authorities trusted beside the system's, empty by default).
namespace qz {
class SettingsFile;
}

class TqzHttpConfig {
public:
    static void Apply(const qz::SettingsFile &aSettings);
};
