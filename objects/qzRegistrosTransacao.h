#pragma once
// The sale recovery file on its own: the editor keeps "ItensME.temp" beside the program while a sale is
// entered (TqzItensMovEst::SaveTemp / LoadTemp write and read it) and deletes it when the sale is done.
#include <QString>

// The file's full name in the program folder.
QString ArqTempItens();
// Deletes the file when it exists.
void ApagaArqTempItens();
