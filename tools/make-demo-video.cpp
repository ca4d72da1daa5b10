// Writes the demo course's video: a ball that bounces across a small stage for three seconds,
// as an uncompressed AVI that the media player plays without any codec.
//   make-demo-video <output.avi>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "aviwriter.h"

namespace {

constexpr int stageWidth = 160;
constexpr int stageHeight = 120;
constexpr int frameRate = 10;
constexpr int frameCount = 30;
constexpr double radius = 14;
constexpr int groundY = 104;
constexpr quint32 background = 0x263445;
constexpr quint32 ground = 0x8fa37a;
constexpr quint32 soil = 0x4a5a3c;
constexpr quint32 ball = 0xd9482b;

quint32 mix(quint32 a, quint32 b, double t)
{
    quint32 out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 0xff, cb = (b >> shift) & 0xff;
        out |= quint32(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

// Where the ball's centre is on frame n: left to right, two bounces on the ground.
void centre(int n, double &x, double &y)
{
    const double t = double(n) / (frameCount - 1);
    x = radius + 2 + (stageWidth - 2 * radius - 4) * t;
    y = groundY - radius - 70 * std::abs(std::sin(std::numbers::pi * 2 * t + 0.6));
}

quint32 pixel(int n, int x, int y)
{
    if (y >= groundY)
        return y <= groundY + 1 ? ground : soil;
    double cx = 0, cy = 0;
    centre(n, cx, cy);
    // 4x4 samples a pixel, so the ball's edge is smooth.
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const double dx = x + (sx + 0.5) / 4 - cx, dy = y + (sy + 0.5) / 4 - cy;
            inside += dx * dx + dy * dy <= radius * radius;
        }
    // A lighter spot up left makes it round.
    const double hx = x + 0.5 - (cx - radius / 3), hy = y + 0.5 - (cy - radius / 3);
    const double light = std::max(0.0, 1 - std::sqrt(hx * hx + hy * hy) / radius);
    return mix(background, mix(ball, 0xffffff, 0.6 * light), inside / 16.0);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo-video <output.avi>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(MakeRawAvi(frameCount, frameRate, stageWidth, stageHeight, pixel)) < 0) {
        std::fprintf(stderr, "make-demo-video: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
