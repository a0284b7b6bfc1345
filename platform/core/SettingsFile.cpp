/*
 * Keeps a settings file as its raw lines and splits a line into name and value again at each
 * lookup, so no parsed copy can drift from the text. load() decodes the bytes, notes their
 * encoding in m_encoding and passes the text to loadFromText(). setValue() and remove() change
 * m_lines in memory, and nothing reaches the disk until save() encodes the lines in the noted
 * encoding. Lookups and edits share indexOf(), while StringList does the splitting and joining of
 * lines.
 */
#include "platform/core/SettingsFile.h"

#include <stdexcept>

#include <QFile>
#include <QSaveFile>

#include "platform/core/StringList.h"

namespace qz {

namespace {

// Splits a name=value line; comments (";", "#"), section headers ("[") and lines without a name are not
// settings.
bool splitSetting(const QString &line, QString *name, QString *value) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#') || trimmed.startsWith(u'['))
        return false;
    // The first "=" splits the line, so "a=b=c" gives the name "a" and the value "b=c"; "=x" has
    // no name and is rejected.
    const qsizetype sep = trimmed.indexOf(u'=');
    if (sep <= 0) return false;
    const QString n = trimmed.left(sep).trimmed();
    if (n.isEmpty()) return false;
    if (name) *name = n;
    if (value) *value = trimmed.mid(sep + 1).trimmed();
    return true;
}

[[noreturn]] void throwFileError(const char *what, const QString &path, const QString &reason) {
    throw std::runtime_error(
        QStringLiteral("%1 \"%2\": %3").arg(QString::fromUtf8(what), path, reason).toStdString());
}

} // namespace

void SettingsFile::load() {
    // The old lines and encoding go before the file is touched, so after a failed read the object
    // is empty rather than holding stale settings.
    m_lines.clear();
    m_encoding = TextEncoding::Win1252;
    QFile file(m_path);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly))
        throwFileError("Não foi possível ler o arquivo de configurações", m_path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwFileError("Não foi possível ler o arquivo de configurações", m_path, file.errorString());
    loadFromText(TextFile::decode(bytes, &m_encoding));
}

void SettingsFile::save() const {
    if (m_path.isEmpty()) throw std::runtime_error("Arquivo de configurações sem nome");
    const QByteArray bytes = TextFile::encode(toText(), m_encoding);
    QSaveFile file(m_path);
    // Settings hold passwords (the database session's, the proxy's): owner only, on every rewrite, set on
    // the new file before it takes the old one's place.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The order matters: the short-circuit stops at the first failure, and commit() alone replaces
    // the old file, so a failure before it leaves that file as it was.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly) ||
        file.write(bytes) != bytes.size() || !file.commit())
        throwFileError("Não foi possível gravar o arquivo de configurações", m_path, file.errorString());
}

void SettingsFile::loadFromText(const QString &text) {
    // A default StringList is unsorted, so the lines keep their order and their repeats.
    StringList list;
    list.setText(text);
    m_lines = list.lines();
}

QString SettingsFile::toText() const {
    StringList list(m_lines);
    return list.text();
}

int SettingsFile::indexOf(const QString &name) const {
    const QString key = name.trimmed();
    QString n;
    // The first matching line wins when a name is repeated.
    for (int i = 0; i < int(m_lines.size()); ++i) {
        if (splitSetting(m_lines.at(i), &n, nullptr) && n.compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

bool SettingsFile::contains(const QString &name) const {
    return indexOf(name) >= 0;
}

QString SettingsFile::value(const QString &name, const QString &defaultValue) const {
    const int i = indexOf(name);
    QString v;
    if (i < 0 || !splitSetting(m_lines.at(i), nullptr, &v)) return defaultValue;
    return v;
}

void SettingsFile::setValue(const QString &name, const QString &value) {
    const QString key = name.trimmed();
    // Such a name would not read back: it would be split at its own "=", taken for a comment or
    // header, or broken over two lines.
    if (key.isEmpty() || key.contains(u'=') || key.startsWith(u';') || key.startsWith(u'#') ||
        key.startsWith(u'[') || key.contains(u'\r') || key.contains(u'\n'))
        throw std::invalid_argument(
            QStringLiteral("Nome de configuração inválido: \"%1\"").arg(name).toStdString());
    if (value.contains(u'\r') || value.contains(u'\n'))
        throw std::invalid_argument(
            QStringLiteral("Valor da configuração \"%1\" com quebra de linha").arg(key).toStdString());
    // An empty value still has to pass the name check above before it removes anything.
    if (value.isEmpty()) {
        remove(key);
        return;
    }
    const int i = indexOf(key);
    if (i < 0) {
        m_lines.append(key + u'=' + value);
        return;
    }
    // Keep the name as the file spells it.
    QString existing;
    // indexOf() matched this line through splitSetting(), so the split succeeds here and existing
    // is filled.
    splitSetting(m_lines.at(i), &existing, nullptr);
    m_lines[i] = existing + u'=' + value;
}

void SettingsFile::remove(const QString &name) {
    // Every line of the name, so that a repeated name does not show its older value afterwards.
    for (int i = indexOf(name); i >= 0; i = indexOf(name))
        m_lines.removeAt(i);
}

QStringList SettingsFile::names() const {
    QStringList out;
    QString n;
    // A name that stands on several lines is listed once for each of them.
    for (const QString &line : m_lines) {
        if (splitSetting(line, &n, nullptr)) out.append(n);
    }
    return out;
}

} // namespace qz
