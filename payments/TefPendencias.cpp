/*
 * Keeps the list of unfinished card requests in a small text file that is read again for each
 * query and rewritten whole for each change. No copy stays in memory, so separate objects on the
 * same folder see each other's notes.
 */
#include "payments/TefPendencias.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "objects/qzErros.h"

TefPendencias::TefPendencias(const QString &aPastaTranTef)
    : m_arquivo(QDir(aPastaTranTef).filePath(QStringLiteral("pendentes.txt"))) {}

std::vector<TefPendencia> TefPendencias::lista() const {
    std::vector<TefPendencia> r;
    QFile f(m_arquivo);
    if (!f.open(QIODevice::ReadOnly)) return r;
    for (const QByteArray &linha : f.readAll().split('\n')) {
        const QStringList c = QString::fromLatin1(linha.trimmed()).split(QLatin1Char(';'));
        // The empty piece after the last line break has one field and is dropped here, while
        // "12;CRT;;;0" still counts five because empty fields are kept.
        if (c.size() != 5) continue;
        bool ok1 = false, ok2 = false;
        TefPendencia p;
        p.Id = c[0].toUInt(&ok1);
        p.Tipo = c[1];
        p.Tran = c[2];
        p.PagEspecie = c[3];
        p.IdTEF = c[4].toLongLong(&ok2);
        if (ok1 && ok2) r.push_back(p);
    }
    return r;
}

std::optional<TefPendencia> TefPendencias::busca(std::uint32_t aId) const {
    for (const TefPendencia &p : lista())
        if (p.Id == aId) return p;
    return std::nullopt;
}

void TefPendencias::anota(const TefPendencia &aPendencia) {
    std::vector<TefPendencia> l = lista();
    // An identification has one line at most: noting it again replaces the old line and moves it
    // to the end.
    std::erase_if(l, [&](const TefPendencia &p) { return p.Id == aPendencia.Id; });
    l.push_back(aPendencia);
    grava(l);
}

void TefPendencias::remove(std::uint32_t aId) {
    std::vector<TefPendencia> l = lista();
    // An unknown identification leaves the file untouched.
    if (std::erase_if(l, [&](const TefPendencia &p) { return p.Id == aId; }) > 0) grava(l);
}

void TefPendencias::grava(const std::vector<TefPendencia> &aLista) const {
    QByteArray texto;
    // Fields are written without escaping, so none may hold ";": lista() would count more than
    // five and skip the line.
    for (const TefPendencia &p : aLista)
        texto += QStringLiteral("%1;%2;%3;%4;%5\r\n")
                     .arg(p.Id)
                     .arg(p.Tipo, p.Tran, p.PagEspecie)
                     .arg(p.IdTEF)
                     .toLatin1();
    // Written whole or not at all: a cut file would forget the operations of a sale in progress.
    QSaveFile f(m_arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        throw EVeltrin(QStringLiteral("Não foi possível gravar as operações TEF pendentes: ") +
                       f.errorString());
}
