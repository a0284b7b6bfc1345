#pragma once
// The program folder, where everything "beside the program" lives (the local settings file, the language
// files, the browser cache, logs). It is the home the program gave the debug log (--home), else the folder
// of the executable, so that every file beside the program follows the one setting.
#include <QString>

// Absolute, without a trailing separator.
QString PastaPrograma();
// PastaPrograma() + separator + a relative path written with "/".
QString CaminhoPrograma(const QString &relativo);
