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
const char kMarkStart[] = "<mark>";
const char kMarkEnd[] = "</mark>";
const char kOmitted[] = "\u2026";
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

QString RestoreSnippetLetters(const QString &snippet, const QString &text)
{
    const QString folded = FoldSearchText(text);
    if (folded == text)
        return snippet;
    // The snippet is pieces of the folded text, escaped, with marks around the words found and an
    // ellipsis where text was left out. Each piece is found in the folded text in turn, and its
    // letters are taken from the same places of the page's text (folding keeps every position).
    struct TChar {
        qsizetype at;   // in the snippet
        qsizetype size; // of its form there: one character or an entity
        QChar value;
    };
    QList<QList<TChar>> pieces(1);
    const QString omitted = QString::fromUtf8(kOmitted);
    for (qsizetype i = 0; i < snippet.size();) {
        if (snippet.at(i) == u'<') {
            const qsizetype end = snippet.indexOf(u'>', i);
            if (end < 0)
                return snippet;
            i = end + 1;
        } else if (QStringView(snippet).mid(i, omitted.size()) == omitted) {
            pieces.append(QList<TChar>());
            i += omitted.size();
        } else if (snippet.at(i) == u'&') {
            const qsizetype end = snippet.indexOf(u';', i);
            const QString entity = end > i ? snippet.mid(i + 1, end - i - 1) : QString();
            QChar value;
            if (entity == QLatin1String("amp"))
                value = u'&';
            else if (entity == QLatin1String("lt"))
                value = u'<';
            else if (entity == QLatin1String("gt"))
                value = u'>';
            else if (entity == QLatin1String("quot"))
                value = u'"';
            else
                return snippet;
            pieces.last().append({i, end + 1 - i, value});
            i = end + 1;
        } else {
            pieces.last().append({i, 1, snippet.at(i)});
            ++i;
        }
    }
    QString restored = snippet;
    qsizetype from = 0;
    for (const QList<TChar> &piece : pieces) {
        if (piece.isEmpty())
            continue;
        QString plain;
        for (const TChar &c : piece)
            plain += c.value;
        const qsizetype start = folded.indexOf(plain, from);
        if (start < 0)
            return snippet; // not cut from the text as it stands: show it folded rather than wrong
        for (qsizetype k = 0; k < piece.size(); ++k) {
            const QChar own = text.at(start + k);
            if (own != folded.at(start + k) && piece[k].size == 1)
                restored[piece[k].at] = own;
        }
        from = start + piece.size();
    }
    return restored;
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
        // Kept as the page has it: snippets are cut from its folded copy and then given the
        // page's own letters back.
        document.set_data(page.Text.toStdString());
        d->db.add_document(document);
        return true;
    } catch (const Xapian::Error &error) {
        m_error = engineError(error);
        return false;
    }
}

bool TSearchIndexWriter::Commit()
{
    if (!d)
        return false;
    try {
        d->db.commit();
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

bool TSearchIndex::Refresh(QString *error)
{
    try {
        d->db.reopen();
        return true;
    } catch (const Xapian::Error &e) {
        if (error)
            *error = engineError(e);
        return false;
    }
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
            const QString text = fromEngine(document.get_data());
            // The engine matches the snippet's words against the folded query, so it cuts the
            // snippet from the folded text; a good window is enough, the best one costs four
            // times as long.
            const QString snippet = fromEngine(matches.snippet(toEngine(text), kSnippetBytes, russianStem(),
                                                               Xapian::MSet::SNIPPET_BACKGROUND_MODEL, kMarkStart,
                                                               kMarkEnd, kOmitted));
            hit.Snippet = RestoreSnippetLetters(snippet, text);
            hits.append(hit);
        }
    } catch (const Xapian::Error &e) {
        if (error)
            *error = engineError(e);
        hits.clear();
    }
    return hits;
}
