#pragma once
// The description of the running program and its computer that the categorised log writes at start: the
// program's version strings, the operating system, the processor and the network adapters.
#include <memory>
#include <utility>

#include <QList>
#include <QString>

#include "base/NetworkInfo.h"
#include "base/ProcessorInfo.h"
#include "base/WindowsInfo.h"

class TVersionInfo {
public:
    // The running program's, made at first use and read only afterwards.
    static TVersionInfo &Get();

    // The version of programFile, this computer's facts.
    explicit TVersionInfo(const QString &programFile);
    TVersionInfo(const TVersionInfo &) = delete;
    TVersionInfo &operator=(const TVersionInfo &) = delete;

    void LoadVersionInfo();

    bool TemInformacoes() const { return m_temInformacoes; }
    // The non-blank strings of the ten names, in their order.
    const QList<std::pair<QString, QString>> &Valores() const { return m_valores; }
    QString Valor(const QString &name) const;
    const QString &ExeName() const { return m_exeName; }
    // With a trailing separator.
    const QString &ExePath() const { return m_exePath; }

    const TWindowsInfo &WindowsInfo() const { return *m_windowsInfo; }
    const TProcessorInfo &ProcessorInfo() const { return *m_processorInfo; }
    const TNetworkInfo &NetWorkInfo() const { return *m_netWorkInfo; }

    // One "name = value" line (CR LF) per value; "Não há informações de versão disponíveis." without a block.
    QString AsString() const;

private:
    QString m_programFile;
    bool m_temInformacoes = false;
    QList<std::pair<QString, QString>> m_valores;
    QString m_exeName;
    QString m_exePath;
    std::unique_ptr<TWindowsInfo> m_windowsInfo;
    std::unique_ptr<TProcessorInfo> m_processorInfo;
    std::unique_ptr<TNetworkInfo> m_netWorkInfo;
};
