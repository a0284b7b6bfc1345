#include "cloud/qzMetrics.h"

namespace {

QString mappedName(const QString &aProp) {
    return aProp.compare(QLatin1String("versao"), Qt::CaseInsensitive) == 0 ? QStringLiteral("tracking_id")
                                                                            : aProp;
}

} // namespace

TMetrics &TMetrics::Instance() {
    static TMetrics metrics;
    return metrics;
}

void TMetrics::FeatureUsed(const QString &aFeature) {
    std::lock_guard lock(FCS);
    if (FCacheFeatures.indexOf(aFeature) < 0) FCacheFeatures.add(aFeature);
    // Flushing needs an active, started session; there is none.
}

void TMetrics::SaveProp(const QString &aProp, const QString &aValue, bool SalvaVazio) {
    std::lock_guard lock(FCS);
    if (SalvaVazio || !aValue.isEmpty()) FCacheProp.add(mappedName(aProp) + u'=' + aValue);
}

void TMetrics::SaveEvent(const QString &aEventName) {
    std::lock_guard lock(FCS);
    FCacheEvents.add(aEventName);
}

void TMetrics::Start() {
    std::lock_guard lock(FCS);
    if (FStarted) return;
    FStarted = true;
}

// Only an active session is stopped, and the rule never makes one.
void TMetrics::Stop() {}

void TMetrics::RefreshActive() {
    // The session would be created or freed here when the rule's answer differs from the state; it never
    // does.
    Q_ASSERT(RuleActive() == Active());
}

bool TMetrics::Active() const {
    return false;
}

bool TMetrics::Started() const {
    std::lock_guard lock(FCS);
    return FStarted;
}

QStringList TMetrics::CacheFeatures() const {
    std::lock_guard lock(FCS);
    return FCacheFeatures.lines();
}

QStringList TMetrics::CacheProp() const {
    std::lock_guard lock(FCS);
    return FCacheProp.lines();
}

QStringList TMetrics::CacheEvents() const {
    std::lock_guard lock(FCS);
    return FCacheEvents.lines();
}
