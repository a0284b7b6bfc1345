#pragma once
// A background multipart POST that frees itself (and its form) when it ends. It makes up to MaxTries
// attempts, rewinding the form before each one; after a failure it waits 10 s, then 20 s, 40 s ... (in steps
// of 5 s).
#include <functional>
#include <memory>

#include <QString>
#include <QThread>

#include "cloud/qzTickClock.h"
#include "platform/net/MultipartStream.h"

class ThttpThreadPost : public QThread {
public:
    using TOnTerminate = std::function<void(ThttpThreadPost *Sender)>;

    // Takes the form. Start it with start().
    static ThttpThreadPost *Create(const QString &aUrl, std::unique_ptr<qz::net::MultipartStream> aMS,
                                   quint8 aMaxTries);
    ~ThttpThreadPost() override;

    TOnTerminate OnTerminate;
    void SetClock(std::shared_ptr<TqzTickClock> aClock) { FClock = std::move(aClock); }

    // The reply of the successful attempt, or the message of the last failure.
    const QString &Res() const { return FRes; }

protected:
    void run() override;

private:
    ThttpThreadPost(const QString &aUrl, std::unique_ptr<qz::net::MultipartStream> aMS, quint8 aMaxTries);
    void Wait(quint32 aMs);

    const QString FUrl;
    std::unique_ptr<qz::net::MultipartStream> FMS;
    const quint8 FMaxTries;
    QString FRes;
    std::shared_ptr<TqzTickClock> FClock;
};
