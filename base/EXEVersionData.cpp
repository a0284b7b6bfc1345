/*
 * Reads the version strings of a program file through VersionBlock, which looks each one up by
 * name. LeDadosVersaoExe fills the whole record and lets a failure through, while LeVersaoArquivo
 * builds on it, returns the file version alone and turns a failure into an empty text.
 */
#include "base/EXEVersionData.h"

#include <exception>

#include "platform/os/ProgramFile.h"
#include "platform/os/VersionBlock.h"

void LeDadosVersaoExe(const QString &fileName, TEXEVersionData &data) {
    const qz::os::VersionBlock block = qz::os::VersionBlock::read(fileName);
    TEXEVersionData read;
    read.CompanyName = block.value(QStringLiteral("CompanyName"));
    read.FileDescription = block.value(QStringLiteral("FileDescription"));
    read.FileVersion = block.value(QStringLiteral("FileVersion"));
    read.InternalName = block.value(QStringLiteral("InternalName"));
    read.LegalCopyright = block.value(QStringLiteral("LegalCopyright"));
    read.LegalTrademarks = block.value(QStringLiteral("LegalTrademarks"));
    read.OriginalFileName = block.value(QStringLiteral("OriginalFileName"));
    read.ProductName = block.value(QStringLiteral("ProductName"));
    read.ProductVersion = block.value(QStringLiteral("ProductVersion"));
    read.Comments = block.value(QStringLiteral("Comments"));
    read.PrivateBuild = block.value(QStringLiteral("PrivateBuild"));
    read.SpecialBuild = block.value(QStringLiteral("SpecialBuild"));
    // Assigned only after the reads have succeeded, so an exception leaves the caller's record as
    // it was.
    data = read;
}

QString LeVersaoArquivo(const QString &fileName) {
    try {
        TEXEVersionData data;
        // The empty name is resolved here, because LeDadosVersaoExe passes the name on unchanged.
        LeDadosVersaoExe(fileName.isEmpty() ? qz::os::programFilePath() : fileName, data);
        return data.FileVersion;
    } catch (const std::exception &) {
        return {};
    }
}
