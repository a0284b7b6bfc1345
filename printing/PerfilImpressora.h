#pragma once
// The control codes of one text printer, from the profile file "QelPrn.ini" beside the program: one section
// per printer name, eleven keys whose values list codes separated by ";" (an element of decimal digits is one
// byte of that value, any other element its own characters in the code page, an empty one nothing). A
// printer without a section gets the defaults, written to the file in that coded form. Beyond the eleven,
// a section may carry Inicializar (sent before the receipt), TabelaCaracteres (the table number sent after
// SetCodePage; 8 when missing), AbrirGaveta (the drawer pulse of that printer) and Perfil (which of the
// profiles below wrote it).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The profiles a shop can choose for a printer: the defaults above, or the commands of an ESC/POS receipt
// printer at its factory settings (initialise, Windows-1252 table, full cut, drawer pulse on pin 2).
enum class TipoPerfil { Padrao, EscPos };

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
    // The same without writing anything: a printer without a section reads the defaults.
    void LePerfil(const QString &aImpressora, const QString &aArquivo = ArquivoPadrao());

    // Which profile the printer's section holds (Padrao when there is none).
    static TipoPerfil PerfilDe(const QString &aImpressora, const QString &aArquivo = ArquivoPadrao());
    // Rewrites the printer's section with every key of the profile; other sections stay as they are.
    static void GravaPerfil(const QString &aImpressora, TipoPerfil aPerfil,
                            const QString &aArquivo = ArquivoPadrao());

    // The codes of one key of the loaded profile; empty for an unknown key.
    QByteArray Codigos(const QString &aChave) const;
    const QList<QPair<QString, QByteArray>> &prnIniValues() const { return FValores; }

private:
    void carrega(const QString &aImpressora, const QString &aArquivo, bool aGravaPadrao);

    QList<QPair<QString, QByteArray>> FValores;
};
