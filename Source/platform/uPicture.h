#pragma once
// Pictures of the archive: ".bmp" names are read as bitmaps, every other name is decoded as JPEG
// through libjpeg; and JPEG encoding for saved pictures.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <stdexcept>

// The platform's picture errors: an invalid bitmap, or a stream libjpeg cannot decode.
class TCourseContent;

class EPictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QImage LoadPicture(const TCourseContent &content, const QString &fileName);
QImage DecodeJpeg(const QByteArray &bytes);       // throws EPictureError
QImage DecodeBitmap(const QByteArray &bytes);     // throws EPictureError unless it starts with "BM"
// Empty for a null image; otherwise the JPEG bytes at the quality (0..100).
QByteArray CompressJpeg(const QImage &image, int quality);
