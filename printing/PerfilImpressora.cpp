/*
 * Reads and writes the control codes of a text printer as one section of an ini file. Built-in
 * tables give the keys, their order and their default bytes; Codifica and Decodifica convert
 * between bytes and the text in the file. An object holds one printer's values at a time: load it
 * with CarregaPerfilImpressora or LePerfil, then ask Codigos for the bytes. PerfilDe and
 * GravaPerfil are static and work on the file alone, so an object loaded earlier keeps its old
 * values until it is loaded again.
 */
#include "printing/PerfilImpressora.h"

#include "objects/PastaPrograma.h"
#include "platform/core/CodePage.h"
#include "platform/core/IniFile.h"

namespace {

struct PerfilPadrao {
    const char *chave;
    QByteArray codigos;
};

// The order of this table is also the order of Chaves() and of the keys in a new section.
const QList<PerfilPadrao> &perfilPadrao() {
    static const QList<PerfilPadrao> p = {
        {"SetCodePage", QByteArray("\x1b\x74", 2)},
        {"AtivaModoNormal", QByteArray("\x1b\x48", 2)},
        {"AtivaModoCondensado", QByteArray("\x1b\x0f", 2)},
        {"DesativaModoCondensado", QByteArray("\x1b\x12", 2)},
        {"AtivaModoExpandido", QByteArray("\x1b\x57", 2)},
        {"DesativaModoExpandido", QByteArray("\x1b\x57", 2)},
        {"AtivaItalico", QByteArray("\x1b\x04", 2)},
        {"DesativaItalico", QByteArray("\x1b\x05", 2)},
        {"AtivaRealce", QByteArray("\x1b\x45", 2)},
        {"DesativaRealce", QByteArray("\x1b\x46", 2)},
        {"AcionarCortePapel", QByteArray("\x1b\x77", 2)},
    };
    return p;
}

// The keys a section may add to the eleven, with the value a missing key reads as.
const QList<PerfilPadrao> &extrasPadrao() {
    static const QList<PerfilPadrao> p = {
        {"Inicializar", QByteArray()},
        {"TabelaCaracteres", QByteArray("\x08", 1)},
        {"AbrirGaveta", QByteArray()},
    };
    return p;
}

// ESC/POS at factory settings: ESC @, ESC t 16 (WPC1252, the text's code page), GS V 1, ESC p 0 25 250;
// modes by ESC ! and ESC E; italics it does not have.
const QList<PerfilPadrao> &perfilEscPos() {
    // This table covers all fourteen keys, the eleven and the three extras. The lengths are given
    // explicitly because some commands contain a zero byte, at which a plain C string would end.
    static const QList<PerfilPadrao> p = {
        {"SetCodePage", QByteArray("\x1b\x74", 2)},
        {"AtivaModoNormal", QByteArray("\x1b\x21\x00", 3)},
        {"AtivaModoCondensado", QByteArray("\x1b\x21\x01", 3)},
        {"DesativaModoCondensado", QByteArray("\x1b\x21\x00", 3)},
        {"AtivaModoExpandido", QByteArray("\x1b\x21\x20", 3)},
        {"DesativaModoExpandido", QByteArray("\x1b\x21\x00", 3)},
        {"AtivaItalico", QByteArray()},
        {"DesativaItalico", QByteArray()},
        {"AtivaRealce", QByteArray("\x1b\x45\x01", 3)},
        {"DesativaRealce", QByteArray("\x1b\x45\x00", 3)},
        {"AcionarCortePapel", QByteArray("\x1d\x56\x01", 3)},
        {"Inicializar", QByteArray("\x1b\x40", 2)},
        {"TabelaCaracteres", QByteArray("\x10", 1)},
        {"AbrirGaveta", QByteArray("\x1b\x70\x00\x19\xfa", 5)},
    };
    return p;
}

const QString ChavePerfil = QStringLiteral("Perfil");
const QString PerfilEscPosNome = QStringLiteral("ESCPOS");
const QString PerfilPadraoNome = QStringLiteral("Padrao");

// Accepts only the ASCII digits 0 to 9; an empty text is not a number.
bool perfilSoDigitos(const QString &s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

const QStringList &TPerfilImpressora::Chaves() {
    static const QStringList chaves = [] {
        QStringList l;
        for (const PerfilPadrao &p : perfilPadrao())
            l.append(QString::fromLatin1(p.chave));
        return l;
    }();
    return chaves;
}

// "27;116" becomes the two bytes 1B 74 (hex), while a letter such as "E" becomes its own character
// code.
QByteArray TPerfilImpressora::Decodifica(const QString &aValor) {
    QByteArray res;
    for (const QString &elemento : aValor.split(u';')) {
        if (elemento.isEmpty()) continue;
        // Nine digits always fit the unsigned conversion. Cutting the rest does not alter the low
        // byte, since 1,000,000,000 is a multiple of 256; "300" gives 44.
        if (perfilSoDigitos(elemento))
            // Long digit runs keep their low byte, as a byte-sized code does.
            res.append(char(std::uint8_t(elemento.right(9).toUInt() & 0xFF)));
        else
            res.append(qz::Win1252::encode(elemento));
    }
    return res;
}

// Decodifica reverses this exactly; no bytes give an empty text, which decodes to no bytes again.
QString TPerfilImpressora::Codifica(const QByteArray &aCodigos) {
    QStringList partes;
    for (char c : aCodigos)
        partes.append(QString::number(std::uint8_t(c)));
    return partes.join(u';');
}

QString TPerfilImpressora::ArquivoPadrao() {
    return CaminhoPrograma(QStringLiteral("QelPrn.ini"));
}

void TPerfilImpressora::CarregaPerfilImpressora(const QString &aImpressora, const QString &aArquivo) {
    carrega(aImpressora, aArquivo, true);
}

void TPerfilImpressora::LePerfil(const QString &aImpressora, const QString &aArquivo) {
    carrega(aImpressora, aArquivo, false);
}

void TPerfilImpressora::carrega(const QString &aImpressora, const QString &aArquivo, bool aGravaPadrao) {
    // Cleared before the file is read, so a failed load does not leave the previous printer's
    // codes behind.
    FValores.clear();
    qz::IniFile ini(aArquivo);
    ini.load();
    // Taken before anything is written, since setting the first key would create the section.
    const bool temSecao = ini.hasSection(aImpressora);
    for (const QList<PerfilPadrao> *lista : {&perfilPadrao(), &extrasPadrao()})
        for (const PerfilPadrao &p : *lista) {
            const QString chave = QString::fromLatin1(p.chave);
            // In an existing section a missing key reads as its default, whereas a key present
            // with an empty value means no codes.
            FValores.append({chave, temSecao ? Decodifica(ini.value(aImpressora, chave, Codifica(p.codigos)))
                                             : p.codigos});
        }
    // An existing section is never completed in the file, even when keys are missing from it.
    if (temSecao || !aGravaPadrao) return;
    // Only the eleven keys are written; the extras keep coming from their defaults on later loads.
    for (const PerfilPadrao &p : perfilPadrao())
        ini.setValue(aImpressora, QString::fromLatin1(p.chave), Codifica(p.codigos));
    ini.save();
}

TipoPerfil TPerfilImpressora::PerfilDe(const QString &aImpressora, const QString &aArquivo) {
    qz::IniFile ini(aArquivo);
    ini.load();
    // A missing section, a missing key or an unknown name reads as Padrao.
    return ini.value(aImpressora, ChavePerfil).compare(PerfilEscPosNome, Qt::CaseInsensitive) == 0
               ? TipoPerfil::EscPos
               : TipoPerfil::Padrao;
}

void TPerfilImpressora::GravaPerfil(const QString &aImpressora, TipoPerfil aPerfil, const QString &aArquivo) {
    qz::IniFile ini(aArquivo);
    ini.load();
    const auto grava = [&](const QList<PerfilPadrao> &lista) {
        for (const PerfilPadrao &p : lista)
            ini.setValue(aImpressora, QString::fromLatin1(p.chave), Codifica(p.codigos));
    };
    if (aPerfil == TipoPerfil::EscPos) {
        grava(perfilEscPos());
    } else {
        // The extras are written too, so that they replace those of an ESC/POS profile;
        // Inicializar, for one, becomes empty again.
        grava(perfilPadrao());
        grava(extrasPadrao());
    }
    // Records the choice that PerfilDe reads back.
    ini.setValue(aImpressora, ChavePerfil,
                 aPerfil == TipoPerfil::EscPos ? PerfilEscPosNome : PerfilPadraoNome);
    ini.save();
}

// The key is compared without regard to case. A caller cannot tell an unknown key from one whose
// codes are empty.
QByteArray TPerfilImpressora::Codigos(const QString &aChave) const {
    for (const auto &[chave, codigos] : FValores)
        if (chave.compare(aChave, Qt::CaseInsensitive) == 0) return codigos;
    return {};
}
