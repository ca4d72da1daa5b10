/*
 * Passes a course's reads on to its archive object and keeps the outcome as an error text, which
 * each open, load or read replaces. Callers with no way to return a failure use loadReported,
 * which hands that text to the reporter.
 */
#include "uCourseContent.h"

bool TCourseContent::open(const QString &archiveName)
{
    m_errorString.clear();
    if (m_archive.open(archiveName))
        return true;
    if (m_archive.error() == DirectoryError::Signature)
        m_errorString = QStringLiteral("Неверная сигнатура архива");
    return false;
}

bool TCourseContent::load(QByteArray &stream, const QString &fileName) const
{
    m_errorString.clear();
    QString damaged;
    if (!m_archive.load(stream, fileName, &damaged)) {
        if (!fileName.isEmpty())
            m_errorString = QStringLiteral("Не найден файл \r\n") + fileName;
        return false;
    }
    // The archive can find a file and still describe damage in it; that counts as a failure here.
    m_errorString = damaged;
    return damaged.isEmpty();
}

bool TCourseContent::read(int index, QByteArray &stream) const
{
    m_errorString.clear();
    stream.clear();
    if (index < 0 || index >= m_archive.count())
        return false;
    stream = m_archive.read(index, &m_errorString);
    return m_errorString.isEmpty();
}

void TCourseContent::report(const QString &text) const
{
    if (m_reporter && !text.isEmpty())
        m_reporter(text);
}

QByteArray TCourseContent::loadReported(const QString &fileName) const
{
    QByteArray stream;
    if (!load(stream, fileName))
        report(m_errorString);
    return stream;
}

TPack::TPack(const TCourseContent &content, const QString &fileName)
{
    // The data goes in before open, because QBuffer refuses setData while it is open.
    setData(content.loadReported(fileName));
    open(QIODevice::ReadOnly);
}
