/*
 * Fills the generic list with users and finds them by position, by name or by administrator
 * rights.
 */
#include "objects/qzListaUsuarios.h"

#include <memory>

namespace {

// Accepts null, because the lookups below return null when the cast or the search fails.
bool AdminAtivo(const TqzUsuario *u) {
    return u && u->Admin() && !u->Inativo();
}

} // namespace

TqzListaUsuarios::TqzListaUsuarios() : TListaClasseCS(tcUsuario) {
    // Tells the base list how to create an element; a type other than tcUsuario yields none.
    SetCriaClasse([](int tipo) -> std::unique_ptr<TClasseCS> {
        if (tipo == tcUsuario) return std::make_unique<TqzUsuario>();
        return nullptr;
    });
}

TqzUsuario *TqzListaUsuarios::GetUsuario(int I) const {
    return dynamic_cast<TqzUsuario *>(GetItem(I));
}

TqzUsuario *TqzListaUsuarios::GetUsuarioPorUsername(const QString &Username) const {
    return dynamic_cast<TqzUsuario *>(GetItemPorChave(qz::Variant(Username)));
}

QString TqzListaUsuarios::EmailUsuario(const QString &Username) const {
    const TqzUsuario *u = GetUsuarioPorUsername(Username);
    return u ? u->Email() : QString();
}

TqzUsuario *TqzListaUsuarios::GetAdmin() const {
    // The name alone is not enough: an "admin" that is inactive or has lost the right is passed
    // over for the first user that qualifies.
    if (TqzUsuario *u = GetUsuarioPorUsername(QStringLiteral("admin")); AdminAtivo(u)) return u;
    for (int i = 0; i < Count(); ++i)
        if (AdminAtivo(GetUsuario(i))) return GetUsuario(i);
    return nullptr;
}

int TqzListaUsuarios::AdminAtivos() const {
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        if (AdminAtivo(GetUsuario(i))) ++n;
    return n;
}
