#pragma once
// Where a PDF the user asks for goes: a save dialog opens on the folder the last PDF went to (the local
// setting "pastapdf"; the program's "PDF" folder the first time) with the proposed name, and once written the
// user is told where the file is.
#include <QString>

class QWidget;

class TSalvaPdf {
public:
    // The file the user chose for aNome ("Venda_57.pdf"), ending in ".pdf"; empty when they gave up. The
    // chosen folder is remembered.
    static QString Escolhe(const QString &aNome, QWidget *aOwner = nullptr);
    // "PDF salvo em" and the file.
    static void Avisa(const QString &aArquivo);
};
