// Replacing a file so that a crash, a full disk or a power cut leaves either the old or the new content.
#pragma once

#include <functional>
#include <string>

namespace cocos2d {

// The steps of one replacement, in the order they run.
enum class FileWriteStep { Open, Write, Sync, Close, Rename, SyncFolder };

// Writes the bytes to a fresh temporary file beside `path` ("<path>.tmp-" and eight letters, created new,
// never through a link), flushes it to the disk and renames it over `path`. A `path` that is a link is
// written where the link points, which stays a link. On failure the old file is left untouched, the
// temporary file is removed, "cannot write file [%s]" is logged with the path, and the result is false.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// Tests make a step fail: the hook is asked before each step and a false answer fails that step.
// An empty hook restores normal operation.
using FileWriteFault = std::function<bool(FileWriteStep step)>;
void setFileWriteFault(FileWriteFault fault);

}  // namespace cocos2d
