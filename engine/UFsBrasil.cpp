/*
 * Keeps the state codes in one list, built on first use, which both the code check and the
 * starting text read. Its order is therefore also the order of the lines in that text.
 */
#include "engine/UFsBrasil.h"

const QStringList &UFsBrasil() {
    static const QStringList ufs = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
        QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
        QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"),
        QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"),
        QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
        QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
    return ufs;
}

bool UFValida(const QString &aUF) {
    return UFsBrasil().contains(aUF.toUpper()) && aUF.size() == 2;
}

QString TextoUFsZero() {
    QStringList linhas;
    for (const QString &uf : UFsBrasil())
        linhas << uf + QStringLiteral("=0");
    // The line break stands between lines only, so the text ends in "TO=0" without one.
    return linhas.join(QStringLiteral("\r\n"));
}
