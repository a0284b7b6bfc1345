#pragma once
// The two folders of the TEF client and the names of the copies kept beside the program.
#include <QString>

namespace qz::payments {

// Both folders must exist and differ: in one shared folder the reading would delete the confirmation at once.
// Throws with the reason.
void verificaPastasTef(const QString &aArqReq, const QString &aArqResp);

// A name part that comes from the TEF client keeps [A-Za-z0-9 _-], at most 40 characters.
QString nomeSeguro(const QString &aTexto);

} // namespace qz::payments
