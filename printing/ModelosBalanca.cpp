/*
 * Translates between a position in the scale list and the pair of model number and name that is
 * stored.
 */
#include "printing/ModelosBalanca.h"

const QStringList &ModelosBalanca() {
    static const QStringList modelos{
        QStringLiteral("Nenhum"),     QStringLiteral("Filizola"),   QStringLiteral("Toledo"),
        QStringLiteral("Toledo2090"), QStringLiteral("Toledo2180"), QStringLiteral("Urano"),
        QStringLiteral("LucasTec"),   QStringLiteral("Magna"),      QStringLiteral("Digitron"),
        QStringLiteral("Magellan"),   QStringLiteral("UranoPOP"),   QStringLiteral("Lider"),
        QStringLiteral("Rinnert"),    QStringLiteral("Muller"),     QStringLiteral("Saturno"),
        QStringLiteral("AFTS"),       QStringLiteral("Generica"),   QStringLiteral("Libratek"),
        QStringLiteral("Elgin")};
    return modelos;
}

int ModeloGravadoBalanca(int aIndice) {
    // Position 18 is stored as 2; other positions are stored unchanged.
    return aIndice == ModeloBalanca::Elgin ? ModeloBalanca::Toledo : aIndice;
}

int IndiceModeloBalanca(int aModelo, const QString &aNome) {
    // The name is checked first, because the stored number 2 alone would show Toledo.
    if (aNome == ModelosBalanca().at(ModeloBalanca::Elgin)) return ModeloBalanca::Elgin;
    // A number outside 0 to 17 gives -1, no entry.
    return aModelo >= 0 && aModelo < ModeloBalanca::Elgin ? aModelo : -1;
}
