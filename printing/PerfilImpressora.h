#pragma once
// The control codes of one text printer, from the profile file "QelPrn.ini" beside the program: one section
// per printer name, eleven keys whose values list codes separated by ";" (an element of decimal digits is one
// byte of that value, any other element its own characters in the code page, an empty one nothing). A
// printer without a section gets the defaults, written to the file in that coded form.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class TPerfilImpressora {
public:
    // The eleven keys, in the file's order.
    static const QStringList &Chaves();
    // The bytes a coded value stands for.
    static QByteArray Decodifica(const QString &aValor);
    // Every byte as its decimal code, joined by ";".
    static QString Codifica(const QByteArray &aCodigos);

    // The profile file beside the program.
    static QString ArquivoPadrao();

    // Loads the printer's profile (prnIniValues), adding its section of defaults to the file (created when
    // needed) when there is none. An unreadable or unwritable file throws its file error.
    void CarregaPerfilImpressora(const QString &aImpressora, const QString &aArquivo = ArquivoPadrao());

    // The codes of one key of the loaded profile; empty for an unknown key.
    QByteArray Codigos(const QString &aChave) const;
    const QList<QPair<QString, QByteArray>> &prnIniValues() const { return FValores; }

private:
    QList<QPair<QString, QByteArray>> FValores;
};
