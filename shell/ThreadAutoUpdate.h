#pragma once
// The update check after the main window has connected: on a thread of its own it asks the download site
// whether a newer release exists and whether this store takes it automatically, and then posts message 1053
// to the main window. Nothing else leaves the thread.
#include <cstdint>

#include <QString>
#include <QThread>

#include "platform/ui/MessageTarget.h"

class TThreadAutoUpdate : public QThread {
    Q_OBJECT
public:
    static constexpr int wmAtualizaQel = 1053;

    // The store's account e-mail and the download base are read by the caller on its own thread.
    TThreadAutoUpdate(const QString &aUrlBase, const QString &aConta, std::uint16_t aVersao,
                      qz::ui::MessageHandle aJanela, QObject *parent = nullptr);
    ~TThreadAutoUpdate() override;

    // GET "latest/update_info.ini": true when Ver (not a number: 0) is above the running short version, as
    // 16-bit numbers. A failure is logged and counts as false.
    // Without arguments: this program's version against the download base of the settings.
    static bool TemNovaVersao();
    static bool TemNovaVersao(const QString &aUrlBase, std::uint16_t aVersao);
    // GET "latest/auto_update.ini": the e-mail's switch, else the version's switch, else the de..ate window.
    // An empty e-mail is false without a request; a failure is logged and counts as false.
    static bool auto_update_ver_conta(const QString &aUrlBase, const QString &aConta, std::uint16_t aVersao);

protected:
    void run() override;

private:
    QString FUrlBase;
    QString FConta;
    std::uint16_t FVersao;
    qz::ui::MessageHandle FJanela;
};

// Starts the check for the main window with this program's short version and the store's account; the
// thread frees itself when it ends.
void IniciaAutoUpdate();
