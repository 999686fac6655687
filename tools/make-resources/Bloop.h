#pragma once

#include <QByteArray>

// The app's one sound: a short rising bloop, as a 16-bit mono PCM WAV file.
QByteArray bloopWav();
