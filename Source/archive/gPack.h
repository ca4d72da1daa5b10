#pragma once
// The resource archive and the lookup a course's readers share: the archive first, then the disk
// relative to the archive's folder.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

#include "gPackFormat.h"
#include "gPackIndex.h"

// One resource archive: it owns its file, its directory and its index, and tells its caller what
// went wrong through errorString(); showing an error is the caller's business. Any number may be
// open at once; a course's readers reach theirs through its TCourseContent.
class TArchive {
public:
    TArchive() = default;
    ~TArchive();
    TArchive(const TArchive &) = delete;
    TArchive &operator=(const TArchive &) = delete;

    // Reads the directory of the archive named (in the content's notation). False when there is no
    // such file or it is no archive; the archive is then closed and errorString() says why.
    bool open(const QString &fileName);
    void close();
    bool isOpen() const { return m_directory.has_value(); }
    QString errorString() const { return m_errorString; }
    DirectoryError error() const { return m_error; }

    QString fileName() const { return m_fileName; } // empty when closed
    // Ends in a separator; the root folder until the first open.
    QString folder() const;
    // The folder of the course this archive serves, ending in a separator: loose files are looked
    // for there and names without a folder are taken relative to it. The program's folder unless set.
    void setRootFolder(const QString &folder);
    QString rootFolder() const;
    int count() const { return m_directory ? m_directory->count() : 0; }
    const TData &entry(int index) const { return m_directory->entry(index); }
    // Index of the entry in directory order, -1 when none; the later of two equal names wins. The
    // first look-up after opening builds the name index.
    int find(const QString &name) const;
    // The entry's bytes; empty, with the reason in `error`, when the entry runs far past the end of
    // the file.
    QByteArray read(int index, QString *error = nullptr) const;

    // The shared lookup: the archive under the name as written, then the disk. False, with an
    // empty stream, when neither has the file; true with an empty stream and `error` set when the
    // archive's entry is damaged.
    bool load(QByteArray &stream, const QString &fileName, QString *error = nullptr) const;
    // Whether the archive or the disk has the file, without reading it.
    bool exists(const QString &fileName) const;
    // The disk file load() reads for a name the archive does not hold; empty when there is none.
    QString diskName(const QString &fileName) const;

private:
    void closeFile();
    std::unique_ptr<QFile> m_file;
    std::optional<TDirectory> m_directory;
    // Stored name -> index of its last entry, so a lookup answers like a scan from the end.
    mutable TNameIndex m_index;
    QString m_fileName;
    std::optional<QString> m_folder;
    std::optional<QString> m_root;
    QString m_errorString;
    DirectoryError m_error = DirectoryError::None;
};
