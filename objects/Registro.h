#pragma once
// The install facts that Windows kept in the registry. The install location is the program folder.
#include <QString>

class TRegistro {
public:
    static TRegistro &Get();

    // The program folder, without a trailing separator.
    QString GetQelLocalDaInstalacao() const;
};
