#pragma once
// The program's shared icon lists, made once at start: icons of 16, 20, 24 and 32 pixels and the country
// flags. Each list reads its pictures from its own folder under the images folder, as PNG files named by
// their index ("0.png" ... "113.png"); an index without a readable file holds a transparent picture, so
// that every index the screens use keeps its place.
#include <QHash>
#include <QIcon>
#include <QString>

#include "platform/widgets/ImageList.h"

class TdmImagens {
public:
    // The folder holds im16, im20, im24, im32 and bandeiras; a missing folder gives empty lists.
    explicit TdmImagens(const QString &Pasta);
    ~TdmImagens();
    TdmImagens(const TdmImagens &) = delete;
    TdmImagens &operator=(const TdmImagens &) = delete;

    // The pictures installed with the program: beside the executable, else in the program folder.
    static QString PastaPadrao();
    // Fills the list from the folder's "<index>.png" files; returns how many pictures it holds.
    static int Carrega(qz::widgets::ImageList &Lista, const QString &Pasta);
    // The flag index of each country code (upper case) in the folder's flags, from its "bandeiras.txt"
    // ("index=CODE" lines); empty when the file is missing.
    static QHash<QString, int> IndicesBandeiras(const QString &Pasta);
    // The picture as an icon; a null icon for an index the list lacks.
    static QIcon Icone(const qz::widgets::ImageList &Lista, int Indice);

    qz::widgets::ImageList im16{QSize(16, 16)};
    qz::widgets::ImageList im20{QSize(20, 20)};
    qz::widgets::ImageList im24{QSize(24, 24)};
    qz::widgets::ImageList im32{QSize(32, 32)};
    qz::widgets::ImageList imBandeiras{QSize(16, 16)};
};

// The module made at start, or nullptr before it and after it was freed.
TdmImagens *dmImagens();
