#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace platform {

// XML property-list files (version 1.0) whose root is a dictionary of text values.
class PropertyList {
public:
    using Dictionary = QMap<QString, QString>;

    // Absent when the file is missing, empty, unreadable or not a property list with a dictionary
    // at its root. Entries whose value is not text are left out.
    static std::optional<Dictionary> read(const QString& path);

    // Replaces the whole file atomically: a reader sees the old file or the new one, never a part.
    static bool write(const QString& path, const Dictionary& dictionary);
};

} // namespace platform
