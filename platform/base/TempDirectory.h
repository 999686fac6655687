#pragma once

#include <QString>

#include <optional>

namespace platform {

// The application's temporary directory: the LUMIKO_TMPDIR setting when set, else
// $XDG_RUNTIME_DIR/lumiko, else lumiko-<uid> in the system's temporary folder. Created with mode
// 0700 on demand, so a directory the platform emptied between runs simply comes back. A directory
// that was there already keeps its mode.
class TempDirectory {
public:
    // The directory's path, ending with "/". Absent (with a Log line) when it cannot be created or
    // is not safe to use: a symbolic link, not a directory, owned by another user, or one that
    // was there already and that others can write in.
    static std::optional<QString> path();
};

} // namespace platform
