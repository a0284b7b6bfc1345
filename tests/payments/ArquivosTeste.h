/*
 * Helpers for the TEF tests: whole files are read as raw bytes, responses are written in the code
 * page the reader expects, and configuraTef stores the row that names the two folders.
 */
#pragma once
// Files of the TEF tests: read back as bytes, the golden files beside the tests, a response written in
// cp1252.
#include <QFile>
#include <QString>

#include "platform/core/CodePage.h"
#include "platform/db/Query.h"

// A file that cannot be opened gives the same empty array as an empty file.
inline QByteArray leArquivo(const QString &aCaminho) {
    QFile f(aCaminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline QByteArray golden(const char *aNome) {
    return leArquivo(QStringLiteral(QZ_TEST_DATA_DIR "/") + QString::fromUtf8(aNome));
}

// Replaces what the file held; it is closed, and so flushed, on return.
inline bool grava(const QString &aCaminho, const QString &aTexto) {
    QFile f(aCaminho);
    return f.open(QIODevice::WriteOnly) && f.write(qz::Win1252::encode(aTexto)) >= 0;
}

// Inserts a row and replaces none, so call it once for each database.
inline void configuraTef(qz::db::Database &aDb, const QString &aReq, const QString &aResp, int aCodSeq) {
    qz::db::Query q(aDb, QStringLiteral("INSERT INTO TEF_Config (ArqReq, ArqResp, CodSeq, TEF, Layout) "
                                        "VALUES (:req, :resp, :seq, :tef, '210')"));
    q.setParam(QStringLiteral("req"), aReq);
    q.setParam(QStringLiteral("resp"), aResp);
    q.setParam(QStringLiteral("seq"), aCodSeq);
    q.setParam(QStringLiteral("tef"), true);
    q.exec();
}
