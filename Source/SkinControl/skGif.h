#pragma once
// TSkGif is the described animated picture: a GIF file of the archive, animated from the moment
// it is loaded; the control keeps the file's bytes for as long as it shows them.
#include <QBuffer>
#include <QLabel>
#include <memory>

#include "skObject.h"

class QMovie;

class TSkGif : public QLabel, public TSkObject {
    Q_OBJECT
public:
    explicit TSkGif(QWidget *parent);
    ~TSkGif() override;

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }
    // The same name twice reads the file once.
    void LoadGif(const QString &fileName);
    QMovie *Movie() const { return m_movie.get(); }

    QString GifFile;

private:
    QBuffer m_buffer;
    std::unique_ptr<QMovie> m_movie;
};
