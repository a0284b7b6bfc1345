#include "objects/qzLang.h"

#include <QFileInfo>

#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"
#include "platform/core/SettingsFile.h"

namespace {

// A missing file reads as empty; one that cannot be read is logged and read as empty too.
bool LeArquivo(qz::SettingsFile &arquivo) {
    try {
        if (!QFileInfo::exists(arquivo.path())) return false;
        arquivo.load();
        return true;
    } catch (const std::exception &e) {
        LogException(static_cast<const TqzLang *>(nullptr), QStringLiteral("Init"), e);
        return false;
    }
}

} // namespace

TqzLang &TqzLang::Get() {
    static TqzLang lang;
    return lang;
}

QString TqzLang::LanguageIni() {
    return CaminhoPrograma(QStringLiteral("Language/Language.ini"));
}

QString TqzLang::LanguageFile() const {
    return CaminhoPrograma(QStringLiteral("Language/vuzuruzi.") + GetLang() + QStringLiteral(".lng"));
}

void TqzLang::Init(bool Server) {
    FServer = Server;
    FTextos.clear();
    qz::SettingsFile sl(LanguageIni());
    LeArquivo(sl);
    FLang = sl.value(QStringLiteral("Language"));
    // The code becomes part of a file name: one that could leave the folder is no language.
    const bool nomeSeguro = !FLang.contains(u'/') && !FLang.contains(u'\\') && !FLang.contains(u'.');
    if (!nomeSeguro || !QFileInfo::exists(LanguageFile())) FLang = QStringLiteral("PT");
    if (LinguaPT()) return;

    qz::SettingsFile textos(LanguageFile());
    if (!LeArquivo(textos)) return;
    for (const QString &nome : textos.names())
        FTextos.insert(nome.toLower(), textos.value(nome));
}

QString TqzLang::Texto(const QString &Chave, const QString &TextoPT) const {
    const QString t = FTextos.value(Chave.toLower());
    return t.isEmpty() ? TextoPT : t;
}

bool EhLinguaPT() {
    return TqzLang::Get().LinguaPT();
}

bool EhLinguaES() {
    return TqzLang::Get().LinguaES();
}

bool EhLinguaEN() {
    return TqzLang::Get().LinguaEN();
}
