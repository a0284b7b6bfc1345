/*
 * Writes the sound's bytes to a temporary file and hands its name to a QSoundEffect, holding one
 * file and one effect at a time.
 */
#include "shell/SomAviso.h"

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QUrl>

#include "objects/qzErros.h"
#include "platform/widgets/MessageBoxes.h"

TSomAviso::TSomAviso(QObject *parent) : QObject(parent) {}

// Defined here because the unique_ptr needs the complete QTemporaryFile, which the header only
// declares.
TSomAviso::~TSomAviso() = default;

void TSomAviso::Toca(const QByteArray &aWav) {
    if (aWav.isEmpty()) throw EVeltrin(QStringLiteral("O arquivo de som ainda não foi selecionado"));
    if (QMediaDevices::defaultAudioOutput().isNull())
        throw EVeltrin(QStringLiteral("Não há um dispositivo de som disponível para tocar o aviso"));
    // The old effect goes before its file: replacing FArquivo further down removes the file it was
    // playing.
    delete FEfeito;
    FEfeito = nullptr;
    // Made with the owner's permissions only.
    auto arquivo = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/qzsom-XXXXXX.wav"));
    // The effect opens the file by name, so buffered bytes must be flushed first; a short write
    // counts as failure.
    if (!arquivo->open() || arquivo->write(aWav) != aWav.size() || !arquivo->flush())
        throw EVeltrin(QStringLiteral("Não foi possível preparar o som para tocar"));
    FArquivo = std::move(arquivo);
    FEfeito = new QSoundEffect(this);
    connect(FEfeito, &QSoundEffect::statusChanged, this, [this, efeito = FEfeito] {
        // Only the current effect may report; a replaced one stays silent.
        if (efeito == FEfeito && efeito->status() == QSoundEffect::Error)
            MsgInfo(QStringLiteral("Não foi possível tocar o arquivo de som"));
    });
    FEfeito->setSource(QUrl::fromLocalFile(FArquivo->fileName()));
    FEfeito->play();
}

bool TSomAviso::Tocando() const {
    return FEfeito && FEfeito->isPlaying();
}
