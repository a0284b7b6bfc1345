#include "printing/PerfilImpressora.h"

#include "objects/PastaPrograma.h"
#include "platform/core/CodePage.h"
#include "platform/core/IniFile.h"

namespace {

struct PerfilPadrao {
    const char *chave;
    QByteArray codigos;
};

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

QByteArray TPerfilImpressora::Decodifica(const QString &aValor) {
    QByteArray res;
    for (const QString &elemento : aValor.split(u';')) {
        if (elemento.isEmpty()) continue;
        if (perfilSoDigitos(elemento))
            // Long digit runs keep their low byte, as a byte-sized code does.
            res.append(char(std::uint8_t(elemento.right(9).toUInt() & 0xFF)));
        else
            res.append(qz::Win1252::encode(elemento));
    }
    return res;
}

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
    FValores.clear();
    qz::IniFile ini(aArquivo);
    ini.load();
    if (!ini.hasSection(aImpressora)) {
        for (const PerfilPadrao &p : perfilPadrao()) {
            FValores.append({QString::fromLatin1(p.chave), p.codigos});
            ini.setValue(aImpressora, QString::fromLatin1(p.chave), Codifica(p.codigos));
        }
        ini.save();
        return;
    }
    for (const PerfilPadrao &p : perfilPadrao()) {
        const QString chave = QString::fromLatin1(p.chave);
        const QString coded = ini.value(aImpressora, chave, Codifica(p.codigos));
        FValores.append({chave, Decodifica(coded)});
    }
}

QByteArray TPerfilImpressora::Codigos(const QString &aChave) const {
    for (const auto &[chave, codigos] : FValores)
        if (chave.compare(aChave, Qt::CaseInsensitive) == 0) return codigos;
    return {};
}
