#pragma once
// What the template pickers ask of the store: a template's name and the template manager. The pickers'
// control passes its document kind and its template id.
#include <cstdint>

#include <QString>

class TqzDocEditHelper {
public:
    // The Nome of the Doc row with that UID; empty when there is none (or no store is open).
    static QString ObtemNome(const QString &aDoc);
    // Opens the template manager on the kind, not for rolls, in the main window's document-manager mode;
    // when a template was chosen aDoc becomes it and the result is true.
    static bool RunDocMgr(std::uint8_t aTipo, QString &aDoc);
};
