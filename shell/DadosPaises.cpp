// The country list of the main data module, in the interface language, with the flag of each code.
#include <QFile>

#include "base/qzDebugLog.h"
#include "objects/qzConfig.h"
#include "objects/qzLang.h"
#include "platform/db/MemTable.h"
#include "shell/Dados.h"
#include "shell/dmImagens.h"

// Reads the list for one language from the program's resources, one "code=name" line per country.
// A language without a file gives an empty list, not an error.
QStringList TDados::ListaPaises(const QString &aLingua) {
    QFile arq(QStringLiteral(":/paises/paises_%1.txt").arg(aLingua));
    if (!arq.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(arq.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void TDados::CarregaPaises() {
    const QString lang = TqzLang::Get().GetLang();
    // The prefix decides, so "pt_BR" and "pt_PT" share one list; a language that is neither
    // Portuguese nor Spanish falls back to English.
    const QString lingua = lang.startsWith(QLatin1String("pt"))   ? QStringLiteral("pt")
                           : lang.startsWith(QLatin1String("es")) ? QStringLiteral("es")
                                                                  : QStringLiteral("en");
    const QStringList linhas = ListaPaises(lingua);
    const QHash<QString, int> bandeiras =
        TdmImagens::IndicesBandeiras(TdmImagens::PastaPadrao() + QStringLiteral("/bandeiras"));
    qz::db::MemTable &mt = *FmtPaises;
    if (!mt.isOpen()) mt.open();
    // Table and flag list are emptied together, so a second call, after a language change for
    // instance, leaves no duplicates.
    mt.emptyTable();
    FerImgPais.clear();
    for (const QString &linha : linhas) {
        const QString cod = linha.section(u'=', 0, 0).trimmed();
        // Takes all the text after the first "=", so a name may contain that sign; trimming also
        // drops a carriage return.
        const QString nome = linha.section(u'=', 1).trimmed();
        if (cod.isEmpty()) continue;
        mt.append();
        mt.field(QStringLiteral("Cod")).setString(cod);
        mt.field(QStringLiteral("Nome")).setString(nome);
        mt.post();
        // Flags are kept by code, so every language finds the same flag for a country.
        FerImgPais.push_back({qz::Variant(cod), nome, bandeiras.value(cod.toUpper(), -1)});
    }
    mt.first();
}

// Gives -1 both for a country outside the list and for one without a flag.
int TDados::ImgIndexPais() {
    const QString pais = ConfigGlobal().PaisNorm();
    for (const TItemImagem &item : FerImgPais)
        if (item.Valor.toString().compare(pais, Qt::CaseInsensitive) == 0) return item.Imagem;
    return -1;
}
