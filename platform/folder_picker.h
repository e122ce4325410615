#pragma once

#include "platform/native_window.h"

#include <QString>

namespace platform {

/// The user message code (offset from message::User) that carries a folder
/// picker's answer.
constexpr quint32 kFolderPickedCode = 2;

/// Opens the system's folder dialog over `owner`, starting in `initialFolder`,
/// and returns at once. When the user is done, `owner` is sent message::User +
/// kFolderPickedCode with wParam 1 and the chosen folder, or wParam 0 and
/// `initialFolder` when the dialog was cancelled or the choice has no local
/// path. lParam points to that folder as a const QString, valid only during
/// the message. Nothing arrives when the owner goes first. UI thread.
void pickFolder(NativeWindow &owner, const QString &initialFolder);

} // namespace platform
