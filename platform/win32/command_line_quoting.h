#pragma once

#include <QString>
#include <QStringList>

namespace platform::win32 {

/// One command line that the C runtime's and CommandLineToArgvW's splitting
/// turns back into exactly `arguments`: an item that is empty or holds a space,
/// tab or quote is quoted, backslashes before a quote are doubled and the quote
/// is escaped; the first item (the program) is quoted but never escaped, since
/// the system reads it up to the next quote.
QString quoteCommandLine(const QStringList &arguments);

/// The arguments alone, each quoted as above and joined by spaces: the
/// parameters of a program started through the shell.
QString quoteArguments(const QStringList &arguments);

} // namespace platform::win32
