// Replays saved fuzzer inputs (files or folders of files) through the fuzz target, without libFuzzer.
#include <cstdint>
#include <cstdio>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// Linked from whichever fuzz target is built with this main. A failing input is not caught here:
// an abort or a stray exception in the target ends the whole replay.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

int main(int argc, char **argv) {
    int casos = 0;
    for (int i = 1; i < argc; ++i) {
        const QString caminho = QString::fromLocal8Bit(argv[i]);
        QStringList arquivos;
        // Folders are walked with their subfolders. Any other path counts as a file, so a missing
        // one fails at the open below and ends the run with 2.
        if (QFileInfo(caminho).isDir()) {
            QDirIterator it(caminho, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                arquivos << it.next();
        } else {
            arquivos << caminho;
        }
        for (const QString &a : arquivos) {
            QFile f(a);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(a));
                return 2;
            }
            const QByteArray bytes = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                   std::size_t(bytes.size()));
            ++casos;
        }
    }
    std::printf("%d inputs replayed\n", casos);
    // No input at all is a failure, so an empty folder cannot pass as a good run.
    return casos > 0 ? 0 : 1;
}
