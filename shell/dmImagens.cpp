/*
 * Loads numbered PNG files into image lists in which a picture's position equals the number in its
 * file name. The constructor fills the five lists through Carrega and then publishes the object
 * for dmImagens(); IndicesBandeiras reads the separate text table that leads from a country code
 * to a position in the flags list.
 */
#include "shell/dmImagens.h"

#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"

namespace {
TdmImagens *instanciaImagens = nullptr;
} // namespace

TdmImagens::TdmImagens(const QString &Pasta) {
    Carrega(im16, Pasta + QStringLiteral("/im16"));
    Carrega(im20, Pasta + QStringLiteral("/im20"));
    Carrega(im24, Pasta + QStringLiteral("/im24"));
    Carrega(im32, Pasta + QStringLiteral("/im32"));
    Carrega(imBandeiras, Pasta + QStringLiteral("/bandeiras"));
    instanciaImagens = this;
}

TdmImagens::~TdmImagens() {
    // Only the object currently published withdraws itself, so destroying an older one leaves a
    // newer one in place.
    if (instanciaImagens == this) instanciaImagens = nullptr;
}

QString TdmImagens::PastaPadrao() {
    return CaminhoInstalado(QStringLiteral("imagens"));
}

int TdmImagens::Carrega(qz::widgets::ImageList &Lista, const QString &Pasta) {
    // At most four digits are accepted, which bounds the padding a single file name can cause.
    static const QRegularExpression nome(QStringLiteral("^(\\d{1,4})\\.png$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QDir dir(Pasta);
    if (!dir.exists()) {
        LogDebug(QStringLiteral("TdmImagens - pasta de imagens não encontrada: ") + Pasta);
        return Lista.count();
    }
    // The map sorts by number, whereas the directory listing puts "10.png" before "2.png". If
    // "01.png" and "1.png" both exist, the later in name order wins.
    std::map<int, QString> arquivos;
    for (const QString &arq : dir.entryList(QDir::Files, QDir::Name))
        if (const auto m = nome.match(arq); m.hasMatch()) arquivos[m.captured(1).toInt()] = dir.filePath(arq);
    QPixmap vazia(Lista.size());
    vazia.fill(Qt::transparent);
    for (const auto &[indice, caminho] : arquivos) {
        // With files 0, 1 and 4, blanks are added at 2 and 3 before 4 is appended. This holds only
        // for a list that starts empty, as pictures are always appended.
        while (Lista.count() < indice)
            Lista.add(vazia);
        const QPixmap imagem(caminho);
        if (imagem.isNull()) LogDebug(QStringLiteral("TdmImagens - imagem ilegível: ") + caminho);
        Lista.add(imagem.isNull() ? vazia : imagem);
    }
    return Lista.count();
}

QHash<QString, int> TdmImagens::IndicesBandeiras(const QString &Pasta) {
    QHash<QString, int> indices;
    QFile arq(Pasta + QStringLiteral("/bandeiras.txt"));
    if (!arq.open(QIODevice::ReadOnly | QIODevice::Text)) return indices;
    for (const QString &linha : QString::fromUtf8(arq.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int indice = linha.section(u'=', 0, 0).trimmed().toInt(&ok);
        // "12=br" is stored as BR with 12. A line without "=" has an empty code and is skipped;
        // for a repeated code the last line wins.
        const QString cod = linha.section(u'=', 1).trimmed().toUpper();
        if (ok && indice >= 0 && !cod.isEmpty()) indices.insert(cod, indice);
    }
    return indices;
}

QIcon TdmImagens::Icone(const qz::widgets::ImageList &Lista, int Indice) {
    if (!Lista.valid(Indice)) return {};
    return QIcon(Lista.image(Indice));
}

TdmImagens *dmImagens() {
    return instanciaImagens;
}
