#pragma once
// The users the store server sends, in its order.
#include <QString>

#include "objects/ListaClasseCS.h"
#include "objects/qzUsuario.h"

class TqzListaUsuarios : public TListaClasseCS {
public:
    TqzListaUsuarios();

    // An index outside the list throws std::out_of_range.
    TqzUsuario *GetUsuario(int I) const;
    // The first user whose name is exactly this one (case counts); nullptr when none.
    TqzUsuario *GetUsuarioPorUsername(const QString &Username) const;
    // That user's e-mail; empty when there is no such user.
    QString EmailUsuario(const QString &Username) const;
    // "admin" when it is an active administrator, else the first active administrator; nullptr when none.
    TqzUsuario *GetAdmin() const;
    // Administrators that are not switched off.
    int AdminAtivos() const;
};
