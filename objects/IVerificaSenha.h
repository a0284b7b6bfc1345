#pragma once
// Checks a typed password against a user. Only the store server knows the passwords: the client component
// answers by a Login with these credentials followed at once by its Logout, and nothing compares passwords on
// the client.
#include <QString>

class IVerificaSenha {
public:
    virtual ~IVerificaSenha() = default;
    // True when the server accepts the user name with that password. A server that cannot be reached throws
    // (EErroVeltrin), so that it is not taken for a wrong password.
    virtual bool Verifica(const QString &Username, const QString &Senha) = 0;
};
