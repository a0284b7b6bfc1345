#pragma once
// What the maintenance-step tests share: the progress window as a list of what the steps showed, and the
// debug log switched on into a folder of its own.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "EngineTest.h"
#include "base/qzDebugLog.h"
#include "engine/ProgressWindow.h"

namespace qz::test {

// The progress window of the steps, as a list of what they showed.
class JanelaTeste : public qz::engine::ProgressWindow {
public:
    JanelaTeste() : FAntes(qz::engine::setProgressWindow(this)) {}
    ~JanelaTeste() override { qz::engine::setProgressWindow(FAntes); }
    void open() override { eventos << QStringLiteral("abre"); }
    void close() override { eventos << QStringLiteral("fecha"); }
    void progress(const QString &t, std::uint32_t p, std::uint32_t n) override {
        eventos << QStringLiteral("%1 %2/%3").arg(t).arg(p).arg(n);
    }
    QStringList eventos;

private:
    qz::engine::ProgressWindow *FAntes;
};

// The debug log switched on into a folder of its own while this lives.
class LogTeste {
public:
    LogTeste() {
        SetDebugLogHome(FPasta.path());
        SetDebugLigado(true);
    }
    ~LogTeste() {
        CloseDebugLog();
        SetDebugLogHome(QString());
    }
    QString texto() {
        CloseDebugLog();
        QString t;
        for (const QString &f : QDir(FPasta.filePath(QStringLiteral("logs"))).entryList(QDir::Files)) {
            QFile arq(FPasta.filePath(QStringLiteral("logs/") + f));
            if (arq.open(QIODevice::ReadOnly)) t += QString::fromUtf8(arq.readAll());
        }
        SetDebugLigado(true);
        return t;
    }

private:
    QTemporaryDir FPasta;
};

} // namespace qz::test
