/*
 * Plays a pack's GIF in a label: the bytes sit in a memory buffer, the movie decodes from that
 * buffer, and the label shows the movie.
 */
#include "skGif.h"

#include "uContentOf.h"
#include "uCourseContent.h"
#include "uValues.h"

#include <QMovie>


TSkGif::TSkGif(QWidget *parent)
    : QLabel(parent)
{
}

TSkGif::~TSkGif()
{
    setMovie(nullptr);
}

const TKeyTable &TSkGif::Keys()
{
    using namespace SkKeys;
    using C = TSkGif;
    static const TKeyTable table = SkKeys::Bind(OwnKeyRules(QStringLiteral("gif")), {
        Set("load", [](C &c, const QString &text) { c.LoadGif(text); }),
    });
    return table;
}

void TSkGif::LoadGif(const QString &fileName)
{
    if (fileName.isEmpty() || fileName == GifFile)
        return;
    GifFile = fileName;
    // Released in order of use, label, movie, buffer; QBuffer also refuses new data while open.
    setMovie(nullptr);
    m_movie.reset();
    m_buffer.close();
    m_buffer.setData(TPack(ContentOf(this), fileName).bytes());
    m_buffer.open(QIODevice::ReadOnly);
    m_movie = std::make_unique<QMovie>(&m_buffer, QByteArray());
    setMovie(m_movie.get());
    m_movie->start();
}
