#pragma once
// The version strings of a program file, read from the block the build writes beside it.
#include <QString>

struct TEXEVersionData {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
};

// Throws qz::os::OsError when the file has no version block; a string missing from the block stays empty.
void LeDadosVersaoExe(const QString &fileName, TEXEVersionData &data);
// The file's FileVersion; an empty name is the running program. Empty when the file has no version block.
QString LeVersaoArquivo(const QString &fileName = {});
