#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace platform {

// XML property-list files (version 1.0) whose root is a dictionary of text values, readable by
// their owner alone.
class PropertyList {
public:
    using Dictionary = QMap<QString, QString>;

    // Absent when the file is missing, empty, unreadable, larger than 64 MiB, not a plain file
    // (a symbolic link is not followed) or not a property list with a dictionary at its root.
    // Entries whose value is not text are left out.
    static std::optional<Dictionary> read(const QString& path);

    // Replaces the whole file atomically: a reader sees the old file or the new one, never a part.
    // A symbolic link at path is replaced, not written through. False, with a Log line, for what
    // the file cannot hold whole: a text with a NUL character, or more than a read takes.
    static bool write(const QString& path, const Dictionary& dictionary);

    // The same write on the process's one writer thread, off the caller's path: a later write of
    // the same path takes the place of one not yet begun. A read or write of that path waits for
    // it first, and so does the end of the process.
    static void writeInBackground(const QString& path, const Dictionary& dictionary);
    // Waits until every write handed to the writer thread is done.
    static void finishBackgroundWrites();

    // Removes the temporaries ("NAME.XXXXXX") that writes of path killed mid-way left beside it;
    // a write under way keeps its own.
    static void removeStaleTemporaries(const QString& path);
};

} // namespace platform
