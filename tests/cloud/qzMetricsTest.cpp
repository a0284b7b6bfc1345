/*
 * Checks what TMetrics keeps in its caches when it is started but never becomes active.
 */
#include <gtest/gtest.h>

#include "cloud/qzMetrics.h"

namespace {

TEST(TMetrics, InactiveMetricsOnlyCacheFeaturesOncePropertiesAndEventsEachTime) {
    TMetrics m;
    m.FeatureUsed(QStringLiteral("feCli"));
    m.FeatureUsed(QStringLiteral("feCli"));
    m.FeatureUsed(QStringLiteral("feProd"));
    m.SaveProp(QStringLiteral("conta"), QString(), false);
    m.SaveProp(QStringLiteral("conta"), QString(), true);
    m.SaveProp(QStringLiteral("versao"), QStringLiteral("1.2"), false);
    m.SaveProp(QStringLiteral("versao"), QStringLiteral("1.2"), false);
    m.SaveEvent(QStringLiteral("abriu"));
    m.SaveEvent(QStringLiteral("abriu"));
    m.Start();
    m.Start();
    m.RefreshActive();
    m.Stop();

    EXPECT_EQ(m.CacheFeatures(), (QStringList{"feCli", "feProd"}));
    // The two empty conta saves differ only in the last argument and leave one entry, while versao
    // is stored under the name tracking_id on both calls.
    EXPECT_EQ(m.CacheProp(), (QStringList{"conta=", "tracking_id=1.2", "tracking_id=1.2"}));
    EXPECT_EQ(m.CacheEvents(), (QStringList{"abriu", "abriu"}));
    EXPECT_TRUE(m.Started());
    EXPECT_FALSE(m.Active());
}

} // namespace
