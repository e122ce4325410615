#pragma once

#include <QString>

/// Creates the folder `path` (absolute: below "/", a drive root such as "C:/"
/// or a share) with every missing level, so that ordinary users may write in it
/// and in everything later created beneath it: the highest level created gets
/// the users' access entry before the rest is created below it. Returns true
/// when the folder exists afterwards as asked; on failure the level it created
/// is removed again while still empty. Blocks on the disk; any thread.
bool ensureDirectory(const QString &path);
