#pragma once
// Plays the bytes of a WAV file. The player reads a file, so the bytes go to a temporary file of this
// user's own, kept until the next sound or the player's end.
#include <memory>

#include <QByteArray>
#include <QObject>

class QSoundEffect;
class QTemporaryFile;

class TSomAviso : public QObject {
    Q_OBJECT
public:
    explicit TSomAviso(QObject *parent = nullptr);
    ~TSomAviso() override;

    // Throws EVeltrin when the bytes are empty or there is no sound device; a file the device cannot play
    // is told by a message box when the player finds it out.
    void Toca(const QByteArray &aWav);
    // True while a sound plays.
    bool Tocando() const;

private:
    std::unique_ptr<QTemporaryFile> FArquivo;
    QSoundEffect *FEfeito = nullptr;
};
