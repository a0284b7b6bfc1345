#pragma once
// The serial scale models the scale page offers, in index order (the stored BalModelo). "Elgin" speaks the
// Toledo protocol: it is stored as model 2 with its own name in balNome.
#include <QStringList>

namespace ModeloBalanca {
inline constexpr int Nenhum = 0;
inline constexpr int Filizola = 1;
inline constexpr int Toledo = 2;
inline constexpr int Toledo2090 = 3;
inline constexpr int Elgin = 18;
} // namespace ModeloBalanca

// "Nenhum", "Filizola", "Toledo", … "Elgin": 19 entries.
const QStringList &ModelosBalanca();
// The model number stored for an entry of the list, and the entry a stored model and name show.
int ModeloGravadoBalanca(int aIndice);
int IndiceModeloBalanca(int aModelo, const QString &aNome);
