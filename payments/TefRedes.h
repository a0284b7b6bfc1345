#pragma once
// The card networks the TEF client names by index (739-000).
#include <QString>

namespace qz::payments {

// The code a cancel request sends in 010-000; "Bandeira não encontrada" for an unknown index.
QString CodigoRede(int aIndice);
// The name kept in NomeCartAdm; "Outros" for an unknown index.
QString NomeRede(int aIndice);

} // namespace qz::payments
