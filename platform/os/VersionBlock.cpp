#include "platform/os/VersionBlock.h"

#include <QFile>
#include <QRegularExpression>

#include "platform/os/OsError.h"

namespace qz::os {

QString VersionBlock::pathFor(const QString &file) {
    return file + QStringLiteral(".version");
}

VersionBlock VersionBlock::read(const QString &file) {
    const QString path = pathFor(file);
    QFile f(path);
    if (!f.exists())
        throw OsError(
            QStringLiteral("O arquivo \"%1\" não tem informações de versão").arg(file).toStdString());
    if (!f.open(QIODevice::ReadOnly))
        throw OsError(QStringLiteral("Não foi possível ler as informações de versão de \"%1\": %2")
                          .arg(file, f.errorString())
                          .toStdString());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw OsError(QStringLiteral("Não foi possível ler as informações de versão de \"%1\": %2")
                          .arg(file, f.errorString())
                          .toStdString());
    return fromText(QString::fromUtf8(bytes));
}

VersionBlock VersionBlock::fromText(const QString &text) {
    VersionBlock block;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    for (const QString &line : text.split(lineBreak)) {
        const qsizetype sep = line.indexOf(u'=');
        if (sep <= 0) continue;
        const QString name = line.left(sep).trimmed();
        if (name.isEmpty() || block.contains(name)) continue;
        block.m_entries.append({name, line.mid(sep + 1).trimmed()});
    }
    return block;
}

QString VersionBlock::value(const QString &name) const {
    for (const auto &[n, v] : m_entries)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

bool VersionBlock::contains(const QString &name) const {
    for (const auto &entry : m_entries)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace qz::os
