#pragma once
// A background GET that frees itself when it ends. With RetryOnErro, a reply whose "erro" line is set and not
// "0" is a failure: the request is repeated after 10 s, then 20 s, 40 s and so on. A network failure ends it
// with an empty reply. The end handler runs on the thread that created it (the user-interface thread).
#include <functional>
#include <memory>

#include <QString>
#include <QThread>

#include "cloud/qzTickClock.h"

class ThttpThreadGet : public QThread {
public:
    using TOnTerminate = std::function<void(ThttpThreadGet *Sender)>;

    // Registered as running until it is freed, after its end handler. Start it with start().
    static ThttpThreadGet *Create(const QString &aURL, const QString &aParams, bool aAddChaveSeg,
                                  bool aRetryOnErro);
    ~ThttpThreadGet() override;

    // Under the registry's lock: a registered GET with the same URL and parameters, each compared without
    // case.
    static bool EmAndamento(const QString &aURL, const QString &aParams);

    TOnTerminate OnTerminate;
    // Before start(); the system clock otherwise.
    void SetClock(std::shared_ptr<TqzTickClock> aClock) { FClock = std::move(aClock); }

    const QString &Url() const { return FUrl; }
    const QString &Params() const { return FParams; }
    // The reply of the last attempt; read in the end handler.
    const QString &Res() const { return FRes; }

protected:
    void run() override;

private:
    ThttpThreadGet(const QString &aURL, const QString &aParams, bool aAddChaveSeg, bool aRetryOnErro);

    const QString FUrl;
    const QString FParams;
    const bool FAddChaveSeg;
    const bool FRetryOnErro;
    QString FRes;
    std::shared_ptr<TqzTickClock> FClock;
};
