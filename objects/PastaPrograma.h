#pragma once
// The program folder, where everything "beside the program" lives (the local settings file, the language
// files, the browser cache, logs). It is the home the program gave the debug log (--home), else the folder
// of the executable, so that every file beside the program follows the one setting.
//
// What ships with the programs (the other program, the pictures) is found where the programs are installed,
// whatever home a terminal was given: beside the running executable first, then in the program folder.
#include <QString>

// Absolute, without a trailing separator.
QString PastaPrograma();
// PastaPrograma() + separator + a relative path written with "/".
QString CaminhoPrograma(const QString &relativo);
// The folder of the running executable, absolute.
QString PastaExecutavel();
// A file or folder shipped with the programs: beside the executable when it is there, else in the program
// folder (a home laid out with its own copy).
QString CaminhoInstalado(const QString &relativo);
