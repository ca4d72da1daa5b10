// Writes the demo course's Flash movie: a square that travels across the stage for five seconds
// and, half a second in, asks the window to show the movie's page in its HTML view.
//   make-demo-swf <output.swf>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "swfwriter.h"

namespace {

constexpr int stageWidth = 320;
constexpr int stageHeight = 240;
constexpr int squareSize = 48;
constexpr int frameRate = 12;
constexpr int frameCount = 60;
constexpr int commandFrame = 6;

// Shape 1 at depth 1: placed on the first frame, moved on every later one (positions in twips).
QByteArray placeSquare(bool first, qint32 x, qint32 y)
{
    using namespace swfwriter;
    QByteArray body;
    body.append(char(first ? 0x06 : 0x05)); // a matrix, and the character or a move
    put16(body, 1);
    if (first)
        put16(body, 1);
    Bits matrix;
    const int bits = signedBits({x, y});
    matrix.ub(0, 1); // no scale
    matrix.ub(0, 1); // no rotation
    matrix.ub(quint32(bits), 5);
    matrix.sb(x, bits);
    matrix.sb(y, bits);
    return tag(PlaceObject2, body + matrix.bytes());
}

QByteArray demoMovie()
{
    using namespace swfwriter;
    QByteArray tags;
    QByteArray attributes;
    put32(attributes, 0);
    tags += tag(FileAttributes, attributes);
    QByteArray background;
    rgb(background, 0xfdf6e3);
    tags += tag(SetBackgroundColor, background);
    tags += rectangleShape(squareSize * 20, squareSize * 20, 0x2b7bb9);

    const double travelX = stageWidth - squareSize;
    const double travelY = stageHeight - squareSize;
    for (int frame = 0; frame < frameCount; ++frame) {
        const double t = double(frame) / (frameCount - 1);
        const auto x = qint32(std::lround(travelX * t * 20));
        const auto y = qint32(std::lround(travelY * (0.5 - 0.45 * std::cos(2 * std::numbers::pi * 2 * t)) * 20));
        tags += placeSquare(frame == 0, x, y);
        if (frame + 1 == commandFrame)
            tags += frameActions(SwfFrame{{SwfFsCommand{QStringLiteral("html_load"), QStringLiteral("html*pages\\media_flash.htm")}}, false});
        tags += tag(ShowFrame, {});
    }
    tags += tag(End, {});

    QByteArray header("FWS", 3);
    header.append(char(8));
    QByteArray rest = rect(0, stageWidth * 20, 0, stageHeight * 20);
    put16(rest, quint16(frameRate << 8));
    put16(rest, quint16(frameCount));
    rest += tags;
    put32(header, quint32(header.size() + 4 + rest.size()));
    return header + rest;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo-swf <output.swf>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(demoMovie()) < 0) {
        std::fprintf(stderr, "make-demo-swf: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
