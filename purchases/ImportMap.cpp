/*
 * Holds the choices that link the columns of one file layout to target fields, and moves them to
 * and from an IniFile. The constructor makes a row per column name and switches every option off;
 * Carrega then overlays what was stored for the same header, and Salva writes the present state
 * back. Both find their section through Secao and their keys through chave, so a change to either
 * function cuts off the settings already stored.
 */
#include "purchases/ImportMap.h"

#include <QCryptographicHash>

#include "platform/core/IniFile.h"
#include "purchases/ImportFile.h"

namespace qz::purchases {

namespace {

const char *const Opcoes[] = {"cbPJ",         "cbApagarCli", "cbFrac", "cbPermiteAlterarPreco",
                              "cbSemEstoque", "cbApagar"};

// A blank in a prefix or suffix is kept as "^", since the file trims its values.
QString semBrancos(const QString &aTexto) {
    return QString(aTexto).replace(u' ', u'^');
}
QString comBrancos(const QString &aTexto) {
    return QString(aTexto).replace(u'^', u' ');
}
// A column name as a key: no "=" or line break inside.
QString chave(const QString &aNome, const char *aSufixo) {
    QString n = aNome;
    for (QChar &c : n)
        if (c == u'=' || c == u'\r' || c == u'\n' || c == u'[' || c == u']') c = u'_';
    return n + u'_' + QLatin1String(aSufixo);
}
QString bit(bool aValor) {
    return aValor ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

ImportMap::ImportMap(const ImportFile &aArquivo) : m_header(aArquivo.header()) {
    int pos = 0;
    for (const QString &nome : aArquivo.columns())
        m_colunas.push_back({++pos, nome, {}, false, {}, {}, 0});
    // Carrega and Salva walk this map and not the list of names, so an option that is not seeded
    // here would be neither read nor written.
    for (const char *o : Opcoes)
        opcoes[QLatin1String(o)] = false;
}

const ImportColumn &ImportMap::coluna(int aPos) const {
    static const ImportColumn nenhuma;
    if (m_colunas.empty()) return nenhuma;
    // With three rows, position 5 is held to 3 and gives the third row. Without rows the shared
    // empty one is returned, whose importar is false.
    return m_colunas[size_t(qBound(1, aPos, int(m_colunas.size())) - 1)];
}

QString ImportMap::Secao(const QString &aHeader) {
    return QStringLiteral("h") +
           QString::fromLatin1(QCryptographicHash::hash(aHeader.toUtf8(), QCryptographicHash::Sha1).toHex());
}

void ImportMap::Carrega(const IniFile &aIni) {
    QString s = Secao(m_header);
    if (!aIni.hasSection(s)) {
        // Older files name the section by the header itself.
        if (!aIni.hasSection(m_header)) return;
        // Only reading uses the old section name. Salva writes to the hashed one, which is then
        // found first.
        s = m_header;
    }
    tipo = aIni.value(s, QStringLiteral("cbArq"), QString::number(tipo)).toInt();
    for (auto &[nome, valor] : opcoes)
        valor = aIni.value(s, nome, bit(valor)) == QLatin1String("1");
    for (ImportColumn &c : m_colunas) {
        // Without a stored entry importar becomes false, whatever the row held; the other settings
        // fall back to their present value.
        c.importar = aIni.value(s, chave(c.nome, "importar"), bit(false)) == QLatin1String("1");
        c.campo = aIni.value(s, chave(c.nome, "campo"), c.campo);
        c.prefixo = comBrancos(aIni.value(s, chave(c.nome, "prefixo"), semBrancos(c.prefixo)));
        c.sufixo = comBrancos(aIni.value(s, chave(c.nome, "sufixo"), semBrancos(c.sufixo)));
        // Text that is not a number gives 0, which means no filter.
        c.filtrar = aIni.value(s, chave(c.nome, "filtrar"), QString::number(c.filtrar)).toInt();
    }
}

void ImportMap::Salva(IniFile &aIni) const {
    const QString s = Secao(m_header);
    // The header is kept whole, its line breaks aside, so that a person can tell the sections apart.
    aIni.setValue(s, QStringLiteral("cabecalho"),
                  QString(m_header).replace(u'\r', u' ').replace(u'\n', u' '));
    aIni.setValue(s, QStringLiteral("cbArq"), QString::number(tipo));
    for (const auto &[nome, valor] : opcoes)
        aIni.setValue(s, nome, bit(valor));
    for (const ImportColumn &c : m_colunas) {
        aIni.setValue(s, chave(c.nome, "importar"), bit(c.importar));
        aIni.setValue(s, chave(c.nome, "campo"), c.campo);
        aIni.setValue(s, chave(c.nome, "prefixo"), semBrancos(c.prefixo));
        aIni.setValue(s, chave(c.nome, "sufixo"), semBrancos(c.sufixo));
        aIni.setValue(s, chave(c.nome, "filtrar"), QString::number(c.filtrar));
    }
}

} // namespace qz::purchases
