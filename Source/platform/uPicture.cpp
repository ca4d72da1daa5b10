/*
 * Turns picture bytes into a QImage and a QImage into JPEG bytes, using libjpeg for JPEG and Qt's
 * BMP reader for bitmaps. The public functions own the image, the output buffer and the error
 * text; the inner decode and compress functions hold libjpeg's state. A fatal libjpeg error fills
 * the text and jumps back into the inner function, which destroys its libjpeg object and returns
 * false, and the public function then throws EPictureError. Loading by name picks the decoder from
 * the extension alone, not from the content.
 */
#include "uPicture.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "uCourseContent.h"
#include "uPaths.h"

namespace {
// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// caller's setjmp, and the C++ exception is thrown only once libjpeg's frames are gone.
struct JpegErrorManager {
    // Has to stay the first member: onJpegError casts libjpeg's pointer to this whole struct,
    // which works only while both share one address.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr info)
{
    auto *error = reinterpret_cast<JpegErrorManager *>(info->err);
    (*info->err->format_message)(info, error->text);
    std::longjmp(error->jump, 1);
}

void onJpegMessage(j_common_ptr)
{
    // Warnings (a truncated stream is completed by libjpeg) are not worth a line on standard error.
}

void installErrorManager(jpeg_error_mgr *&target, JpegErrorManager &error)
{
    // jpeg_std_error fills the table with the default handlers, so the two replacements must come
    // after it.
    target = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    error.manager.output_message = onJpegMessage;
    error.text[0] = '\0';
}

[[noreturn]] void throwJpegError(const char *text)
{
    throw EPictureError(std::string("JPEG error: ") + text);
}

// No object with a destructor lives in this function's frame, so a longjmp out of libjpeg
// skips nothing; the image and the error text are the caller's.
bool decodeJpeg(const QByteArray &bytes, QImage *image, JpegErrorManager *error)
{
    jpeg_decompress_struct info;
    installErrorManager(info.err, *error);
    // setjmp returns 0 when armed and 1 when onJpegError jumps here, so it has to stand before the
    // first libjpeg call that can fail.
    if (setjmp(error->jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);

    // libjpeg turns YCCK into CMYK but neither of them into RGB, so these pictures are read as
    // CMYK and mixed to RGB by hand below.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
    info.out_color_space = cmyk ? JCS_CMYK : gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);

    const int width = int(info.output_width);
    const int height = int(info.output_height);
    *image = QImage(width, height, cmyk ? QImage::Format_RGB32 : gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    // QImage is null when its memory cannot be had, and there would be no rows to write to.
    // libjpeg has reported nothing at this point, so the text is filled in here.
    if (image->isNull()) {
        std::snprintf(error->text, sizeof error->text, "picture of %dx%d is too large", width, height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The row comes from the image pool of info, so destroying info releases it on the error path
    // too.
    JSAMPARRAY cmykRow = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1)
                              : nullptr;
    while (info.output_scanline < info.output_height) {
        // QImage pads rows to a multiple of four bytes (five RGB pixels are 15 bytes but take 16),
        // hence a row address from scanLine each time. Reading a row advances output_scanline,
        // which ends the loop.
        uchar *line = image->scanLine(int(info.output_scanline));
        if (!cmyk) {
            JSAMPROW row = line;
            jpeg_read_scanlines(&info, &row, 1);
            continue;
        }
        jpeg_read_scanlines(&info, cmykRow, 1);
        // Adobe's CMYK JPEGs, the ones met in practice, store the channels inverted.
        const JSAMPLE *in = cmykRow[0];
        auto *out = reinterpret_cast<QRgb *>(line);
        for (int x = 0; x < width; ++x, in += 4) {
            // With inverted channels 255 means no ink, so black scales the other three: 200 with k
            // = 128 gives 200 * 128 / 255 = 100, and k = 0 gives black.
            const int k = in[3];
            out[x] = qRgb(in[0] * k / 255, in[1] * k / 255, in[2] * k / 255);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The null buffer and zero size make jpeg_mem_dest allocate the memory itself; releasing it is up
// to the caller of compressJpeg.
struct JpegOutput {
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
};

bool compressJpeg(const QImage &image, int quality, JpegOutput *output, JpegErrorManager *error)
{
    jpeg_compress_struct info;
    installErrorManager(info.err, *error);
    if (setjmp(error->jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &output->buffer, &output->size);
    // Rows are passed on unconverted, so the image must be Grayscale8 or RGB888, one or three
    // bytes a pixel.
    const bool gray = image.format() == QImage::Format_Grayscale8;
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = gray ? 1 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space and include a quality of their own, so this call
    // belongs after the one and before the other.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPLE *>(image.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}
} // namespace

QImage LoadPicture(const TCourseContent &content, const QString &fileName)
{
    TPack pack(content, fileName);
    if (ExtractFileExt(fileName).toLower() == QLatin1String(".bmp")) {
        // A missing or empty bitmap file gives an empty picture, as the platform's bitmap does.
        if (pack.bytes().isEmpty())
            return {};
        return DecodeBitmap(pack.bytes());
    }
    return DecodeJpeg(pack.bytes());
}

QImage DecodeJpeg(const QByteArray &bytes)
{
    QImage image;
    JpegErrorManager error;
    if (!decodeJpeg(bytes, &image, &error))
        throwJpegError(error.text);
    return image;
}

QImage DecodeBitmap(const QByteArray &bytes)
{
    QImage image;
    if (!bytes.startsWith("BM") || !image.loadFromData(bytes, "BMP"))
        throw EPictureError("Invalid bitmap");
    return image;
}

QByteArray CompressJpeg(const QImage &image, int quality)
{
    if (image.isNull())
        return {};
    const QImage source = image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_RGB888);
    JpegOutput output;
    JpegErrorManager error;
    const bool done = compressJpeg(source, qBound(0, quality, 100), &output, &error);
    QByteArray bytes;
    if (done)
        bytes = QByteArray(reinterpret_cast<const char *>(output.buffer), qsizetype(output.size));
    // The bytes were copied above. The buffer comes from malloc, hence free, and it goes before
    // the throw, which would skip it.
    std::free(output.buffer);
    if (!done)
        throwJpegError(error.text);
    return bytes;
}
