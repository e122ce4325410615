/*
 * Finds the proxy the current user's settings name for a URL. systemProxyList reads those settings
 * and tries automatic detection, then the configuration script, then the fixed proxy, keeping the
 * first non-empty answer. The first two go through proxyFromAutomaticSettings, which opens its own
 * WinHTTP session on each call.
 */
#include "platform/system_proxy.h"

#include "platform/win32/wide_text.h"

#include <windows.h>
#include <winhttp.h>

#include <memory>
#include <string>

namespace platform {

namespace {

// Lets unique_ptr close a WinHTTP handle when it leaves scope.
struct InternetHandleCloser {
    void operator()(void *handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleCloser>;

// Owns a system-allocated string that must be released with GlobalFree; null is allowed. Not
// copyable, so each string is freed once.
struct GlobalText {
    explicit GlobalText(wchar_t *text) : text(text) {}
    ~GlobalText() {
        if (text)
            GlobalFree(text);
    }
    GlobalText(const GlobalText &) = delete;
    GlobalText &operator=(const GlobalText &) = delete;
    wchar_t *text;
};

/// What automatic detection (an empty `script`) or the configuration script at
/// `script` names for `url`; empty for none.
QString proxyFromAutomaticSettings(const QUrl &url, const QString &script) {
    // The session itself goes direct, so detection and script downloads use no proxy.
    InternetHandle session(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session)
        return QString();
    // A detection or script server that does not answer must not hold the
    // connectivity check for long.
    if (!WinHttpSetTimeouts(session.get(), 10000, 10000, 5000, 5000))
        return QString();

    const std::wstring scriptText = script.toStdWString();
    WINHTTP_AUTOPROXY_OPTIONS options = {};
    if (script.isEmpty()) {
        options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    } else {
        options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = scriptText.c_str();
    }
    options.fAutoLogonIfChallenged = FALSE;

    const std::wstring target = url.toString().toStdWString();
    WINHTTP_PROXY_INFO info = {};
    BOOL found = WinHttpGetProxyForUrl(session.get(), target.c_str(), &options, &info);
    // Automatic logon is used only on a retry, after the script server asks for credentials.
    if (!found && GetLastError() == ERROR_WINHTTP_LOGIN_FAILURE) {
        options.fAutoLogonIfChallenged = TRUE;
        found = WinHttpGetProxyForUrl(session.get(), target.c_str(), &options, &info);
    }
    if (!found)
        return QString();
    // Wrapped before the access-type check so both strings are freed on every return.
    const GlobalText proxy(info.lpszProxy);
    const GlobalText bypass(info.lpszProxyBypass);
    // A direct answer counts as none, so the caller falls through to the next source.
    if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY)
        return QString();
    return win32::fromWide(proxy.text);
}

} // namespace

QString systemProxyList(const QUrl &url) {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings = {};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&settings))
        return QString();
    // Wrapped at once so every string is freed, including ones never read.
    const GlobalText script(settings.lpszAutoConfigUrl);
    const GlobalText fixed(settings.lpszProxy);
    const GlobalText bypass(settings.lpszProxyBypass);

    // Automatic detection first, then the configuration script, then the fixed
    // proxy; the bypass list is not consulted.
    QString proxy;
    if (settings.fAutoDetect)
        proxy = proxyFromAutomaticSettings(url, QString());
    if (proxy.isEmpty() && script.text)
        proxy = proxyFromAutomaticSettings(url, win32::fromWide(script.text));
    if (proxy.isEmpty() && fixed.text)
        proxy = win32::fromWide(fixed.text);
    return proxy;
}

} // namespace platform
