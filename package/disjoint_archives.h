#pragma once

#include <QStringList>

/// Whether the 7z archive files `files` can be unpacked into one folder at the
/// same time with the result of unpacking them one after another in this order.
/// True when no file of one archive takes the path of a file or a folder of
/// another (folders that several archives fill are fine): then no entry of one
/// can replace, block or depend on an entry of another. Names are compared
/// ignoring case, so two names a case-blind file system takes for one count as
/// the same. False as well when an archive cannot be read or holds an entry
/// the unpacker refuses: unpacking them in order reports that as it always did.
/// Reads the archives' headers only. Any thread. When `unpackedBytes` is given,
/// it receives the sum of the files' sizes the headers name (counted only as
/// far as the archives were read).
bool archivesAreDisjoint(const QStringList &files, quint64 *unpackedBytes = nullptr);
