#pragma once

#include "ui/window.h"

#include <QString>

/// The user message code that carries a folder picker's answer (wParam 1 when a
/// folder was chosen, 0 otherwise; see pickedFolder).
constexpr quint32 kFolderPickedMessage = 2;

/// Opens the folder dialog over `owner`, starting in `initialFolder`, and
/// returns at once; the answer reaches the owner later as user message
/// kFolderPickedMessage (for a LayeredWindow: its listener's onUserMessage).
/// UI thread.
void pickFolder(Window &owner, const QString &initialFolder);

/// The folder carried by a kFolderPickedMessage's lParam: the chosen folder, or
/// the initial folder when none was chosen. Only valid during that message.
QString pickedFolder(qintptr lParam);
