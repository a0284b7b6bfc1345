#pragma once
// Usage metrics. Screens report features and the main window account properties; everything is kept in
// memory. The activation rule always answers inactive, so no analytics session is ever opened and nothing
// leaves the PC: features are cached once each, properties and events on every call. Every operation takes
// the lock and may be called from any thread.
#include <mutex>

#include <QString>
#include <QStringList>

#include "platform/core/StringList.h"

class TMetrics {
public:
    static TMetrics &Instance();

    void FeatureUsed(const QString &aFeature);
    void SaveProp(const QString &aProp, const QString &aValue, bool SalvaVazio);
    void SaveEvent(const QString &aEventName);
    void Start();
    void Stop();
    void RefreshActive();

    bool Active() const;
    bool Started() const;
    QStringList CacheFeatures() const;
    QStringList CacheProp() const;
    QStringList CacheEvents() const;

private:
    // The analytics library is not part of this program.
    static bool RuleActive() { return false; }

    mutable std::recursive_mutex FCS;
    qz::StringList FCacheFeatures;
    qz::StringList FCacheProp;
    qz::StringList FCacheEvents;
    bool FStarted = false;
};
