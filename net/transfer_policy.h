#pragma once

/// Limits that keep one HTTP transfer from running away. The defaults are what
/// every request of the program uses; tests shorten them to provoke the aborts.
struct TransferPolicy {
    /// Seconds allowed for name resolution and the connection (TLS included).
    long connectTimeoutSeconds = 20;
    /// A transfer slower than this many bytes per second for `lowSpeedSeconds`
    /// is aborted, so a server that stalls mid-body cannot hold a thread forever.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 60;
    /// Redirects followed before the transfer fails; ends redirect loops.
    long maxRedirects = 10;
};
