#pragma once

#include <QString>

/// What became of the tool copy an installed version brought along.
enum class ToolStaging {
    Replaced, ///< the install root's tool is now the new copy
    Pending,  ///< the root's tool could not be replaced; the copy waits beside it as "<tool>.pending"
    NoSource, ///< the version brought no tool (or it is the root's own file)
    Failed,   ///< neither the tool nor a pending copy could be written
};

/// Puts the tool file `source` in place of `target`. The bytes are first copied
/// to a temporary file beside the target (keeping the source's permission bits
/// where the system has them, so the copy stays executable) and then moved over the target in one step, so
/// the target is never seen half-written; this also replaces a running tool, whose process keeps the old
/// file. When the target cannot be replaced (an immutable file, a read-only place), an older
/// "<target>.pending" is deleted and the copy is moved there instead, to be swapped in by the tool's next
/// start. After a successful replacement an older pending copy is deleted, since it would otherwise bring
/// back an older tool. Blocks on disk; calling thread.
ToolStaging stageTool(const QString &source, const QString &target);
