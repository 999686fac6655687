#pragma once

#include <QString>

namespace testsupport {

// Gives the test process private XDG folders (the Pictures folder included) and temporary
// directory under one fresh folder, so that no test reads or writes the user's own files. Called before the Qt application exists.
void isolateEnvironment();

// The fresh folder isolateEnvironment() made.
QString scratchRoot();

// A file of tests/data, read whole.
QByteArray readTestData(const QString& name);

} // namespace testsupport
