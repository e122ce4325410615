/*
 * statisticsEndpoint reads the locale and the debug override on each call and leaves the choice to
 * chooseStatisticsEndpoint.
 */
#include "stat/statistics_endpoint.h"

#include "base/debug_settings.h"
#include "platform/system_locale.h"

#include "wrenkit_config.h"

QString chooseStatisticsEndpoint(const QString &systemLocaleName, const QString &statUrlOverride) {
    if (!statUrlOverride.isEmpty())
        return statUrlOverride;
    // The match is exact and case-sensitive: "zh_CN" or "zh-cn" gets the general endpoint.
    if (systemLocaleName == QLatin1String("zh-CN"))
        return QStringLiteral(WRENKIT_STAT_URL_CN);
    return QStringLiteral(WRENKIT_STAT_URL);
}

QString statisticsEndpoint() {
    return chooseStatisticsEndpoint(platform::systemDefaultLocaleName(),
                                    debugSetting(QStringLiteral("statUrl")));
}
