#pragma once
// A short sine tone as a 16-bit mono PCM WAV file, so media tests need no sound file of their own.
// Header-only: the tests that use it include it directly.
#include <QByteArray>
#include <QtEndian>
#include <cmath>
#include <numbers>

inline QByteArray MakeSineWav(int milliseconds = 500, int frequency = 440, int sampleRate = 22050)
{
    const quint32 samples = quint32(qint64(sampleRate) * milliseconds / 1000);
    const quint32 dataBytes = samples * 2;
    QByteArray wav;
    wav.reserve(int(44 + dataBytes));
    auto put16 = [&wav](quint16 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char *>(&v), 2); };
    auto put32 = [&wav](quint32 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char *>(&v), 4); };

    wav.append("RIFF", 4);
    put32(36 + dataBytes);
    wav.append("WAVEfmt ", 8);
    put32(16);              // size of the PCM format block
    put16(1);               // PCM
    put16(1);               // mono
    put32(quint32(sampleRate));
    put32(quint32(sampleRate) * 2); // bytes per second
    put16(2);               // bytes per sample frame
    put16(16);              // bits per sample
    wav.append("data", 4);
    put32(dataBytes);
    for (quint32 i = 0; i < samples; ++i) {
        const double phase = 2 * std::numbers::pi * frequency * double(i) / sampleRate;
        put16(quint16(qint16(std::lround(12000 * std::sin(phase)))));
    }
    return wav;
}
