#pragma once
// One course's files: its resource archive and its root folder. Every reader of a course asks its
// content object, never a program-wide one, so two courses can be open side by side. A file is
// looked for in the archive first, under its name without regard to case, then on the disk
// relative to the archive's folder.
#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <functional>

#include "gPack.h"

class TCourseContent {
public:
    // The root folder is the program's folder unless set.
    TCourseContent() = default;
    explicit TCourseContent(const QString &rootFolder) { m_archive.setRootFolder(rootFolder); }
    TCourseContent(const TCourseContent &) = delete;
    TCourseContent &operator=(const TCourseContent &) = delete;

    // Opens the course's archive. False when there is none or it is no archive; errorString() then
    // says "Неверная сигнатура архива" for a foreign file and is empty otherwise (no file, or a
    // directory that cannot be read: the course is then read from its loose files, as it always
    // was); archive().errorString() has the details.
    bool open(const QString &archiveName);
    void close() { m_archive.close(); }

    bool exists(const QString &fileName) const { return m_archive.exists(fileName); }
    // The whole file. False, with an empty stream, when the course has no such file
    // (errorString() "Не найден файл", empty for an empty name) or its archive entry is damaged.
    bool load(QByteArray &stream, const QString &fileName) const;
    // The archive's entry for a name in its own notation, -1 when none; read() takes its bytes.
    int find(const QString &name) const { return m_archive.find(name); }
    bool read(int index, QByteArray &stream) const;
    // The disk file load() reads for a name the archive does not hold; empty when there is none.
    QString diskName(const QString &fileName) const { return m_archive.diskName(fileName); }

    // Where names without a folder are taken from, ending in a separator: the archive's folder
    // while one is open, the root folder otherwise.
    QString folder() const { return m_archive.folder(); }
    QString rootFolder() const { return m_archive.rootFolder(); }
    void setRootFolder(const QString &folder) { m_archive.setRootFolder(folder); }
    QString archiveName() const { return m_archive.fileName(); }
    const TArchive &archive() const { return m_archive; }

    QString errorString() const { return m_errorString; }

    // Whoever shows the pupil what failed; the readers that cannot return an error (a whole file
    // taken for a picture, a list, a description) hand it on here. Nothing is shown without one.
    using TReporter = std::function<void(const QString &text)>;
    void setReporter(TReporter reporter) { m_reporter = std::move(reporter); }
    void report(const QString &text) const;
    // load(), with a failure handed to the reporter.
    QByteArray loadReported(const QString &fileName) const;

private:
    TArchive m_archive;
    mutable QString m_errorString;
    TReporter m_reporter;
};

// A whole file of a course in memory, as a device; the caller owns it. A missing file is reported
// through the content's reporter and reads as empty.
class TPack : public QBuffer {
public:
    TPack(const TCourseContent &content, const QString &fileName);
    const QByteArray &bytes() const { return data(); }
};
