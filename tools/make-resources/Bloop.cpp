/*
 * Synthesises a short sound in memory and returns it as a complete WAV file. samples() computes
 * the waveform, and bloopWav() writes a 44-byte header followed by those samples, so rate and
 * sample width must agree with the header fields.
 */
#include "Bloop.h"

#include <QDataStream>
#include <QIODevice>
#include <QtMath>

#include <algorithm>

namespace {

constexpr int kRate = 22050;
constexpr double kSeconds = 0.24;

// A tone whose pitch glides quickly from 330 Hz up towards 1 kHz, with a fast attack and an
// exponential decay: a drop falling into water.
QVector<qint16> samples()
{
    const int count = int(kRate * kSeconds);
    QVector<qint16> out(count);
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        // The phase is summed step by step because the pitch keeps changing; the sine of pitch
        // times time would glide wrongly.
        phase += 2 * M_PI * (330 + 680 * (1 - qExp(-t / 0.035))) / kRate;
        const double attack = std::min(1.0, t / 0.004);
        const double fadeOut = std::min(1.0, (kSeconds - t) / 0.01);
        const double level = attack * fadeOut * qExp(-t / 0.06);
        const double wave = 0.8 * qSin(phase) + 0.2 * qSin(2 * phase);
        // Wave and level stay within 1, so the peak is at most about 22937 and fits 16 bits.
        out[i] = qint16(qRound(wave * level * 0.7 * 32767));
    }
    return out;
}

} // namespace

QByteArray bloopWav()
{
    const QVector<qint16> pcm = samples();
    const quint32 dataBytes = quint32(pcm.size() * 2);
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // Counts the bytes after this field: 36 of headers plus 10584 for 5292 samples.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (const qint16 sample : pcm)
        out << sample;
    return file;
}
