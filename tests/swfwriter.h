#pragma once
// Minimal uncompressed Flash movies for tests: a coloured rectangle on the stage, and per frame
// fscommand calls (the "FSCommand:" form of getURL) and an optional stop. Header-only.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <initializer_list>

struct SwfFsCommand {
    QString command;
    QString arguments;
};

struct SwfFrame {
    QList<SwfFsCommand> commands;
    bool stop = false;
};

namespace swfwriter {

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

// Bit fields are packed from the most significant bit of each byte on; a field list ends on a byte.
class Bits {
public:
    void ub(quint32 value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i)
            bit((value >> i) & 1u);
    }
    void sb(qint32 value, int bits) { ub(quint32(value) & ((bits >= 32) ? ~0u : ((1u << bits) - 1)), bits); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    void bit(bool set)
    {
        if (m_used == 0)
            m_bytes.append('\0');
        if (set)
            m_bytes.back() = char(quint8(m_bytes.back()) | (0x80u >> m_used));
        m_used = (m_used + 1) % 8;
    }
    QByteArray m_bytes;
    int m_used = 0;
};

// Bits a signed field needs for every value given.
inline int signedBits(std::initializer_list<qint32> values)
{
    int bits = 1;
    for (qint32 v : values) {
        while (v < -(qint64(1) << (bits - 1)) || v >= (qint64(1) << (bits - 1)))
            ++bits;
    }
    return bits;
}

inline QByteArray rect(qint32 xMin, qint32 xMax, qint32 yMin, qint32 yMax)
{
    const int bits = signedBits({xMin, xMax, yMin, yMax});
    Bits out;
    out.ub(quint32(bits), 5);
    for (qint32 v : {xMin, xMax, yMin, yMax})
        out.sb(v, bits);
    return out.bytes();
}

inline QByteArray tag(int code, const QByteArray &body)
{
    QByteArray out;
    if (body.size() < 0x3f) {
        put16(out, quint16((code << 6) | body.size()));
    } else {
        put16(out, quint16((code << 6) | 0x3f));
        put32(out, quint32(body.size()));
    }
    return out + body;
}

inline void rgb(QByteArray &out, quint32 colour)
{
    out.append(char((colour >> 16) & 0xff));
    out.append(char((colour >> 8) & 0xff));
    out.append(char(colour & 0xff));
}

inline QByteArray string(const QString &text)
{
    return text.toUtf8() + '\0'; // movies of version 6 on keep their texts in UTF-8
}

enum TagCode { End = 0, ShowFrame = 1, DefineShape = 2, SetBackgroundColor = 9, DoAction = 12, PlaceObject2 = 26, FileAttributes = 69 };

// A filled rectangle of w x h twips at the origin, as shape 1.
inline QByteArray rectangleShape(qint32 w, qint32 h, quint32 colour)
{
    QByteArray body;
    put16(body, 1);
    body += rect(0, w, 0, h);
    body.append(char(1));    // one fill style
    body.append(char(0x00)); // solid
    rgb(body, colour);
    body.append(char(0));    // no line styles

    Bits shape;
    shape.ub(1, 4); // fill index bits
    shape.ub(0, 4); // line index bits
    // Style change: move to the origin and fill with style 1.
    shape.ub(0, 1);
    shape.ub(0b00101, 5); // no new styles, no line, fill 1, no fill 0, move
    shape.ub(1, 5);
    shape.sb(0, 1);
    shape.sb(0, 1);
    shape.ub(1, 1);
    const auto edge = [&shape](bool vertical, qint32 delta) {
        const int bits = std::max(2, signedBits({delta}));
        shape.ub(1, 1); // edge
        shape.ub(1, 1); // straight
        shape.ub(quint32(bits - 2), 4);
        shape.ub(0, 1); // not a general line
        shape.ub(vertical ? 1 : 0, 1);
        shape.sb(delta, bits);
    };
    edge(false, w);
    edge(true, h);
    edge(false, -w);
    edge(true, -h);
    shape.ub(0, 6); // end of shape
    return tag(DefineShape, body + shape.bytes());
}

inline QByteArray placeShape()
{
    QByteArray body;
    body.append(char(0x06)); // has a matrix, has a character
    put16(body, 1);          // depth
    put16(body, 1);          // character
    Bits matrix;
    matrix.ub(0, 1); // no scale
    matrix.ub(0, 1); // no rotation
    matrix.ub(1, 5);
    matrix.sb(0, 1);
    matrix.sb(0, 1);
    return tag(PlaceObject2, body + matrix.bytes());
}

inline QByteArray frameActions(const SwfFrame &frame)
{
    QByteArray actions;
    for (const SwfFsCommand &call : frame.commands) {
        const QByteArray args = string(QStringLiteral("FSCommand:") + call.command) + string(call.arguments);
        actions.append(char(0x83)); // getURL
        put16(actions, quint16(args.size()));
        actions += args;
    }
    if (frame.stop)
        actions.append(char(0x07));
    if (actions.isEmpty())
        return {};
    actions.append(char(0x00));
    return tag(DoAction, actions);
}

} // namespace swfwriter

// An uncompressed ("FWS") movie of the given frames; the stage is width x height pixels.
inline QByteArray MakeSwfMovie(const QList<SwfFrame> &frames, quint32 colour = 0x3366cc, int width = 200,
                               int height = 150, int frameRate = 12, int version = 8)
{
    using namespace swfwriter;
    const qint32 w = width * 20; // twips
    const qint32 h = height * 20;
    const QList<SwfFrame> timeline = frames.isEmpty() ? QList<SwfFrame>{SwfFrame{}} : frames;

    QByteArray tags;
    QByteArray attributes;
    put32(attributes, 0); // ActionScript 1/2, no network access
    tags += tag(FileAttributes, attributes);
    QByteArray background;
    rgb(background, 0xffffff);
    tags += tag(SetBackgroundColor, background);
    tags += rectangleShape(w, h, colour);
    tags += placeShape();
    for (const SwfFrame &frame : timeline) {
        tags += frameActions(frame);
        tags += tag(ShowFrame, {});
    }
    tags += tag(End, {});

    QByteArray header("FWS", 3);
    header.append(char(version));
    QByteArray rest = rect(0, w, 0, h);
    put16(rest, quint16(frameRate << 8)); // 8.8 fixed point
    put16(rest, quint16(timeline.size()));
    rest += tags;
    put32(header, quint32(header.size() + 4 + rest.size()));
    return header + rest;
}

// One frame that sends one fscommand and stops.
inline QByteArray MakeFsCommandSwf(const QString &command, const QString &arguments)
{
    return MakeSwfMovie({SwfFrame{{SwfFsCommand{command, arguments}}, true}});
}
