#pragma once
// Uncompressed AVI clips of 24-bit frames whose pixels a function gives, so video tests and the
// demo course need no codec and no video file of their own (the GStreamer backend shows 8-bit
// frames of a palette black, so there are none). Header-only, Qt Core only.
#include <QByteArray>
#include <QtEndian>
#include <functional>

namespace aviwriter {

inline void put16(QByteArray &out, quint16 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&v), 2);
}

inline void put32(QByteArray &out, quint32 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&v), 4);
}

inline QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray out(id, 4);
    put32(out, quint32(body.size()));
    out += body;
    if (body.size() & 1)
        out.append('\0'); // RIFF chunks start on even offsets
    return out;
}

inline QByteArray list(const char *type, const QByteArray &body)
{
    return chunk("LIST", QByteArray(type, 4) + body);
}

} // namespace aviwriter

// The colour (0xRRGGBB) of pixel (x, y) of frame n, y counted from the top.
using AviPixel = std::function<quint32(int n, int x, int y)>;

// frames at fps, width x height.
inline QByteArray MakeRawAvi(int frames, int fps, int width, int height, const AviPixel &pixel)
{
    using namespace aviwriter;
    const quint32 stride = quint32(width * 3 + 3) & ~3u;
    const quint32 frameBytes = stride * quint32(height);

    QByteArray avih;
    put32(avih, quint32(1000000 / fps)); // microseconds per frame
    put32(avih, frameBytes * quint32(fps));
    put32(avih, 0);
    put32(avih, 0x10); // has an index
    put32(avih, quint32(frames));
    put32(avih, 0);
    put32(avih, 1); // streams
    put32(avih, frameBytes);
    put32(avih, quint32(width));
    put32(avih, quint32(height));
    for (int i = 0; i < 4; ++i)
        put32(avih, 0);

    QByteArray strh("vidsDIB ", 8);
    put32(strh, 0);
    put16(strh, 0);
    put16(strh, 0);
    put32(strh, 0);
    put32(strh, 1); // scale
    put32(strh, quint32(fps));
    put32(strh, 0);
    put32(strh, quint32(frames));
    put32(strh, frameBytes);
    put32(strh, 0xffffffffu); // default quality
    put32(strh, 0);
    put16(strh, 0);
    put16(strh, 0);
    put16(strh, quint16(width));
    put16(strh, quint16(height));

    QByteArray strf; // BITMAPINFOHEADER of uncompressed bottom-up BGR rows
    put32(strf, 40);
    put32(strf, quint32(width));
    put32(strf, quint32(height));
    put16(strf, 1);
    put16(strf, 24);
    put32(strf, 0);
    put32(strf, frameBytes);
    for (int i = 0; i < 4; ++i)
        put32(strf, 0);

    QByteArray movi("movi", 4);
    QByteArray index;
    for (int n = 0; n < frames; ++n) {
        QByteArray pixels(int(frameBytes), '\0');
        for (int y = 0; y < height; ++y) {
            char *row = pixels.data() + (height - 1 - y) * int(stride);
            for (int x = 0; x < width; ++x) {
                const quint32 colour = pixel(n, x, y);
                row[x * 3] = char(colour & 0xff);
                row[x * 3 + 1] = char((colour >> 8) & 0xff);
                row[x * 3 + 2] = char((colour >> 16) & 0xff);
            }
        }
        index.append("00db", 4);
        put32(index, 0x10); // key frame
        put32(index, quint32(movi.size()));
        put32(index, frameBytes);
        movi += chunk("00db", pixels);
    }

    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    return chunk("RIFF", QByteArray("AVI ", 4) + hdrl + chunk("LIST", movi) + chunk("idx1", index));
}

// Frame n is blue with n*16 of green, so frames differ.
inline QByteArray MakeRawAvi(int frames = 10, int fps = 10, int width = 32, int height = 24)
{
    return MakeRawAvi(frames, fps, width, height, [](int n, int, int) { return quint32(((n * 16) & 0xff) << 8 | 0xff); });
}
