#pragma once
// The thread that fetches the service-URL table from the setup service, every 10 s until a reply passes its
// digest check or the thread is asked to stop. It touches only its own fields; the table applies the result
// on its own thread when this one has ended.
#include <memory>
#include <optional>

#include <QString>
#include <QThread>

#include "cloud/qzTickClock.h"

class TqelUrlsRefresh : public QThread {
public:
    // aSetupBase: the setup service base; aChave: the authenticity key (never empty here).
    TqelUrlsRefresh(const QString &aSetupBase, const QString &aChave, std::shared_ptr<TqzTickClock> aClock);

    // Read once the thread has ended.
    bool ResOk = false;
    QString ResString;

    // The table of an accepted reply (without its first "chave" line, each line ended by CR LF); nothing when
    // the reply fails the check.
    static std::optional<QString> CheckTable(const QString &aReply, const QString &aChave,
                                             QString *aChaveRecebida = nullptr);

protected:
    void run() override;

private:
    void Fetch();

    const QString FSetupBase;
    const QString FChave;
    const std::shared_ptr<TqzTickClock> FClock;
};
