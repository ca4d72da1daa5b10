// The engine's headers use names that Qt defines as macros (slots, signals), so they come first.
#include <xapian.h>

#include "uSearchEngine.h"

#include <QFile>

#include <fcntl.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Title words count as often as this many words of the text, so a page about a word ranks above
// a page that merely mentions it.
constexpr Xapian::termcount kTitleWeight = 5;
constexpr Xapian::valueno kNameSlot = 0;
constexpr Xapian::valueno kTitleSlot = 1;
// A one-letter prefix would otherwise expand to every word of the course that starts with it.
constexpr Xapian::termcount kPrefixExpansion = 200;
constexpr size_t kSnippetBytes = 360;
const char kStampKey[] = "tutor-stamp";

const Xapian::Stem &russianStem()
{
    static const Xapian::Stem stem("russian");
    return stem;
}

std::string toEngine(const QString &text)
{
    return FoldSearchText(text).toStdString();
}

QString fromEngine(const std::string &text)
{
    return QString::fromStdString(text);
}

QString engineError(const Xapian::Error &error)
{
    return fromEngine(error.get_description());
}

} // namespace

QString FoldSearchText(const QString &text)
{
    QString folded = text;
    folded.replace(QChar(0x0451), QChar(0x0435)).replace(QChar(0x0401), QChar(0x0415));
    return folded;
}

// ---- writer ----

struct TSearchIndexWriter::Private {
    Xapian::WritableDatabase db;
    Xapian::TermGenerator generator;
};

TSearchIndexWriter::TSearchIndexWriter(const QString &folder)
{
    try {
        auto p = std::make_unique<Private>();
        p->db = Xapian::WritableDatabase(QFile::encodeName(folder).toStdString(),
                                         Xapian::DB_CREATE_OR_OVERWRITE | Xapian::DB_BACKEND_GLASS);
        p->generator.set_stemmer(russianStem());
        p->generator.set_stemming_strategy(Xapian::TermGenerator::STEM_SOME);
        d = std::move(p);
    } catch (const Xapian::Error &error) {
        m_error = engineError(error);
    }
}

TSearchIndexWriter::~TSearchIndexWriter() = default;

bool TSearchIndexWriter::IsOpen() const
{
    return d != nullptr;
}

bool TSearchIndexWriter::Add(const TSearchPage &page)
{
    if (!d)
        return false;
    try {
        Xapian::Document document;
        d->generator.set_document(document);
        d->generator.index_text(toEngine(page.Title), kTitleWeight);
        d->generator.increase_termpos();
        d->generator.index_text(toEngine(page.Text));
        document.add_value(kNameSlot, page.Name.toStdString());
        document.add_value(kTitleSlot, page.Title.toStdString());
        // Kept folded, as the snippets are cut from it and must match the folded query.
        document.set_data(toEngine(page.Text));
        d->db.add_document(document);
        return true;
    } catch (const Xapian::Error &error) {
        m_error = engineError(error);
        return false;
    }
}

bool TSearchIndexWriter::Finish(const QByteArray &stamp)
{
    if (!d)
        return false;
    try {
        d->db.set_metadata(kStampKey, stamp.toStdString());
        d->db.commit();
        d->db.close();
        return true;
    } catch (const Xapian::Error &error) {
        m_error = engineError(error);
        return false;
    }
}

bool WriteSingleFileIndex(const QString &folder, const QString &fileName, QString *error)
{
    try {
        Xapian::Database source(QFile::encodeName(folder).toStdString());
        source.compact(QFile::encodeName(fileName).toStdString(), Xapian::DBCOMPACT_SINGLE_FILE);
        return true;
    } catch (const Xapian::Error &e) {
        if (error)
            *error = engineError(e);
        return false;
    }
}

// ---- reader ----

struct TSearchIndex::Private {
    Xapian::Database db;
};

TSearchIndex::TSearchIndex() : d(std::make_unique<Private>()) {}
TSearchIndex::~TSearchIndex() = default;

std::unique_ptr<TSearchIndex> TSearchIndex::Open(const QString &path, QString *error)
{
    try {
        std::unique_ptr<TSearchIndex> index(new TSearchIndex);
        index->d->db = Xapian::Database(QFile::encodeName(path).toStdString());
        return index;
    } catch (const Xapian::Error &e) {
        if (error)
            *error = engineError(e);
        return nullptr;
    }
}

std::unique_ptr<TSearchIndex> TSearchIndex::OpenEmbedded(const QString &fileName, qint64 offset, QString *error)
{
    const QByteArray name = QFile::encodeName(fileName);
#ifdef Q_OS_WIN
    const int fd = ::_open(name.constData(), _O_RDONLY | _O_BINARY);
    const bool placed = fd >= 0 && ::_lseeki64(fd, offset, SEEK_SET) == offset;
#else
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    const bool placed = fd >= 0 && ::lseek(fd, off_t(offset), SEEK_SET) == off_t(offset);
#endif
    if (!placed) {
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = QStringLiteral("не удалось прочитать %1").arg(fileName);
        return nullptr;
    }
    try {
        std::unique_ptr<TSearchIndex> index(new TSearchIndex);
        // The engine reads the index from the descriptor's position on and closes it itself.
        index->d->db = Xapian::Database(fd);
        return index;
    } catch (const Xapian::Error &e) {
        if (error)
            *error = engineError(e);
        return nullptr;
    }
}

QByteArray TSearchIndex::Stamp() const
{
    try {
        return QByteArray::fromStdString(d->db.get_metadata(kStampKey));
    } catch (const Xapian::Error &) {
        return {};
    }
}

int TSearchIndex::PageCount() const
{
    return int(d->db.get_doccount());
}

QList<TSearchHit> TSearchIndex::Search(const QString &query, int limit, QString *error) const
{
    QList<TSearchHit> hits;
    const QString text = query.simplified();
    if (text.isEmpty() || limit <= 0)
        return hits;
    try {
        Xapian::QueryParser parser;
        parser.set_stemmer(russianStem());
        parser.set_stemming_strategy(Xapian::QueryParser::STEM_SOME);
        parser.set_default_op(Xapian::Query::OP_AND);
        parser.set_database(d->db);
        parser.set_max_expansion(kPrefixExpansion, Xapian::Query::WILDCARD_LIMIT_MOST_FREQUENT,
                                 Xapian::QueryParser::FLAG_PARTIAL | Xapian::QueryParser::FLAG_WILDCARD);
        const unsigned flags = Xapian::QueryParser::FLAG_PHRASE | Xapian::QueryParser::FLAG_LOVEHATE
                               | Xapian::QueryParser::FLAG_PARTIAL;
        Xapian::Query parsed;
        try {
            parsed = parser.parse_query(toEngine(text), flags);
        } catch (const Xapian::QueryParserError &) {
            // Stray quotes or signs: the words alone still make a query.
            parsed = parser.parse_query(toEngine(text), Xapian::QueryParser::FLAG_PARTIAL);
        }
        Xapian::Enquire enquire(d->db);
        enquire.set_query(parsed);
        const Xapian::MSet matches = enquire.get_mset(0, Xapian::doccount(limit));
        for (auto it = matches.begin(); it != matches.end(); ++it) {
            const Xapian::Document document = it.get_document();
            TSearchHit hit;
            hit.Name = fromEngine(document.get_value(kNameSlot));
            hit.Title = fromEngine(document.get_value(kTitleSlot));
            hit.Snippet = fromEngine(matches.snippet(document.get_data(), kSnippetBytes, russianStem(),
                                                     Xapian::MSet::SNIPPET_BACKGROUND_MODEL | Xapian::MSet::SNIPPET_EXHAUSTIVE,
                                                     "<mark>", "</mark>", "\u2026"));
            hits.append(hit);
        }
    } catch (const Xapian::Error &e) {
        if (error)
            *error = engineError(e);
        hits.clear();
    }
    return hits;
}
