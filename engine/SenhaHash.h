#pragma once
// User passwords as the store keeps them: a salted, slow hash (PBKDF2-HMAC-SHA256, a random salt per hash,
// 120 000 iterations), in the text form "pbkdf2_sha256$<iterations>$<salt>$<hash>" (base64). The store
// server's user save and its login check both go through here.
#include <QString>

// A new hash of the password (a new salt each time). The empty password hashes to the empty text: no
// password.
QString GeraHashSenha(const QString &Senha);
// Whether the password matches the stored text: an empty stored text takes only the empty password; a text
// that is not a hash of this form matches nothing. The comparison takes the same time wherever it differs.
bool ConfereSenha(const QString &Senha, const QString &Armazenado);
