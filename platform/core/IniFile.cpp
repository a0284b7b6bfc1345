/*
 * Keeps the file as a list of lines and searches and edits that list directly, so comments, blank
 * lines and order survive a load and a save. A lookup finds the section's header, then scans up to
 * the next header or the end. load sets both the lines and the encoding that save writes with, and
 * setValue changes only memory until save is called.
 */
#include "platform/core/IniFile.h"

#include <stdexcept>

#include <QFile>
#include <QSaveFile>

namespace qz {

namespace {

bool iniIsHeader(const QString &line) {
    const QString t = line.trimmed();
    return t.startsWith(u'[') && t.endsWith(u']');
}

QString iniHeaderName(const QString &line) {
    const QString t = line.trimmed();
    return t.mid(1, t.size() - 2).trimmed();
}

// The name of a name=value line, or an empty text for any other line.
QString iniLineName(const QString &line) {
    // A line without "=" or starting with it has no name.
    const qsizetype eq = line.indexOf(u'=');
    return eq <= 0 ? QString() : line.left(eq).trimmed();
}

} // namespace

void IniFile::load() {
    // Cleared before the file is looked for, so that loading a missing file leaves nothing from an
    // earlier load.
    m_lines.clear();
    m_encoding = TextEncoding::Win1252;
    QFile f(m_path);
    if (!f.exists()) return;
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                     .arg(m_path, f.errorString())
                                     .toStdString());
    const QString text = TextFile::decode(f.readAll(), &m_encoding);
    m_lines = text.split(QStringLiteral("\n"));
    // Splitting at LF and dropping a final CR reads both kinds of line ends; save writes CR LF for
    // either.
    for (QString &l : m_lines)
        if (l.endsWith(u'\r')) l.chop(1);
    // A final line break leaves an empty last element; kept, it would add a blank line at each
    // load and save.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty()) m_lines.removeLast();
}

void IniFile::save() const {
    QString text;
    for (const QString &l : m_lines)
        text += l + QStringLiteral("\r\n");
    QSaveFile f(m_path);
    const QByteArray bytes = TextFile::encode(text, m_encoding);
    // The old file is replaced only by commit, which is not reached after a failed open or a short
    // write.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(m_path, f.errorString())
                                     .toStdString());
}

int IniFile::sectionLine(const QString &section) const {
    // The first matching header wins, so values under a repeated section of the same name are not
    // found.
    for (int i = 0; i < m_lines.size(); ++i)
        if (iniIsHeader(m_lines[i]) && iniHeaderName(m_lines[i]).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::sectionEnd(int header) const {
    int i = header + 1;
    while (i < m_lines.size() && !iniIsHeader(m_lines[i]))
        ++i;
    return i;
}

bool IniFile::hasSection(const QString &section) const {
    return sectionLine(section) >= 0;
}

QString IniFile::value(const QString &section, const QString &name, const QString &defaultValue) const {
    const int h = sectionLine(section);
    if (h < 0) return defaultValue;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i)
        if (iniLineName(m_lines[i]).compare(name, Qt::CaseInsensitive) == 0)
            return m_lines[i].mid(m_lines[i].indexOf(u'=') + 1).trimmed();
    return defaultValue;
}

void IniFile::setValue(const QString &section, const QString &name, const QString &value) {
    const QString line = name + u'=' + value;
    int h = sectionLine(section);
    if (h < 0) {
        m_lines.append(u'[' + section + u']');
        m_lines.append(line);
        return;
    }
    int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i)
        if (iniLineName(m_lines[i]).compare(name, Qt::CaseInsensitive) == 0) {
            // The whole line is replaced, including any spaces around the old name or "=".
            m_lines[i] = line;
            return;
        }
    // After the section's last value, before any blank lines that separate it from the next.
    while (end > h + 1 && m_lines[end - 1].trimmed().isEmpty())
        --end;
    m_lines.insert(end, line);
}

} // namespace qz
