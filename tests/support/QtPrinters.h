#pragma once

#include <QString>

#include <ostream>

// Readable failure messages: gtest prints texts as text. Every test source sees this one printer
// (the test folders precompile this header), so no two sources print the same type apart.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
