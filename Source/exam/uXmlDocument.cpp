/*
 * Turns the raw bytes of an XML file into a tree of nodes that can be asked for names, text,
 * attributes and children. Load works out the encoding, decodes to QString, converts that back to
 * UTF-8 and parses the result, noting where its lines start so that parser offsets become line
 * numbers. Nodes are bare pointers into the tree the document owns, so a new Load, which clears
 * the tree first, invalidates the nodes handed out before. A null node answers with empty values
 * or the caller's default, so lookups can be chained.
 */
#include "uXmlDocument.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <pugixml.hpp>

#include <algorithm>

namespace {

// The parser's own descriptions are English; every message of the programs is Russian.
QString parseErrorText(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_out_of_memory: return QStringLiteral("не хватило памяти");
    case pugi::status_unrecognized_tag: return QStringLiteral("непонятный тег");
    case pugi::status_bad_pi: return QStringLiteral("ошибка в инструкции обработки <?…?> или в объявлении XML");
    case pugi::status_bad_comment: return QStringLiteral("ошибка в комментарии <!--…-->");
    case pugi::status_bad_cdata: return QStringLiteral("ошибка в разделе CDATA");
    case pugi::status_bad_doctype: return QStringLiteral("ошибка в объявлении типа документа");
    case pugi::status_bad_pcdata: return QStringLiteral("ошибка в тексте элемента");
    case pugi::status_bad_start_element: return QStringLiteral("ошибка в открывающем теге");
    case pugi::status_bad_attribute: return QStringLiteral("ошибка в атрибуте");
    case pugi::status_bad_end_element: return QStringLiteral("ошибка в закрывающем теге");
    case pugi::status_end_element_mismatch: return QStringLiteral("закрывающий тег не парный открывающему, или элемент не закрыт");
    case pugi::status_no_document_element: return QStringLiteral("в документе нет ни одного элемента");
    // Statuses without a text of their own, such as an internal parser error, end up here.
    default: return QStringLiteral("не читается как XML");
    }
}
// The parser's node handle owns nothing, so it is cheap to rebuild from the raw pointer, and the
// header gets by with forward declarations.
pugi::xml_node nodeOf(pugi::xml_node_struct *node)
{
    return pugi::xml_node(node);
}

QString fromUtf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Goes depth first, adding plain text and CDATA as met: an element holding x, then a child holding
// y, then z gives xyz.
void collectText(const pugi::xml_node &node, QString &text)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += fromUtf8(child.value());
        else if (child.type() == pugi::node_element)
            collectText(child, text);
    }
}

// The encoding named by the declaration at the start of the bytes, empty when there is none.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    const QByteArray head = bytes.left(256);
    if (!head.startsWith("<?xml"))
        return {};
    // Cutting at the end of the declaration keeps an encoding attribute of a later element from
    // matching; if no end lies within the 256 bytes, all of them are searched.
    const qsizetype end = head.indexOf("?>");
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(end < 0 ? head : head.left(end)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

bool decodeDocument(const QByteArray &bytes, QString &text, QString &error)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        text = decoder.decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return true;
    }
    const QByteArray name = declaredEncoding(bytes);
    if (!name.isEmpty()) {
        QStringDecoder decoder(name.constData());
        if (!decoder.isValid()) {
            error = QStringLiteral("неизвестная кодировка %1").arg(QString::fromLatin1(name));
            return false;
        }
        text = decoder.decode(bytes);
        return true;
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    // The conversion runs when the result is assigned to text, so hasError can be asked only after
    // this line.
    text = utf8.decode(bytes);
    if (!utf8.hasError())
        return true;
    QStringDecoder cp1251("windows-1251");
    text = cp1251.decode(bytes);
    return true;
}
// The 1-based line holding a byte offset of the parsed text; 0 for an unknown offset.
int lineAt(const QList<qsizetype> &lineStarts, qsizetype offset)
{
    if (offset < 0 || lineStarts.isEmpty())
        return 0;
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    return int(after - lineStarts.begin());
}
} // namespace

QString TXmlNode::Name() const
{
    return m_node ? fromUtf8(nodeOf(m_node).name()) : QString();
}

QString TXmlNode::Text() const
{
    QString text;
    if (m_node)
        collectText(nodeOf(m_node), text);
    return text;
}

QString TXmlNode::Attribute(const QString &name, const QString &defaultValue) const
{
    if (!m_node)
        return defaultValue;
    const pugi::xml_attribute attribute = nodeOf(m_node).attribute(name.toUtf8().constData());
    // The default stands in for a missing attribute only; one present with an empty value gives an
    // empty string.
    return attribute ? fromUtf8(attribute.value()) : defaultValue;
}

TXmlNode TXmlNode::FirstChild(const QString &name) const
{
    if (!m_node)
        return {};
    return TXmlNode(nodeOf(m_node).child(name.toUtf8().constData()).internal_object());
}

QString TXmlNode::ChildText(const QString &name, const QString &defaultValue) const
{
    const TXmlNode child = FirstChild(name);
    return child ? child.Text() : defaultValue;
}

QList<TXmlNode> TXmlNode::Children() const
{
    QList<TXmlNode> children;
    if (!m_node)
        return children;
    // The list is built anew on each call, also for ChildCount and Child, so a loop does better to
    // keep one result.
    for (pugi::xml_node child = nodeOf(m_node).first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            children.append(TXmlNode(child.internal_object()));
    }
    return children;
}

TXmlDocument::TXmlDocument()
    : m_document(std::make_unique<pugi::xml_document>())
{
}

// Defined here because unique_ptr needs the complete pugi::xml_document to delete it, and the
// header only declares that class.
TXmlDocument::~TXmlDocument() = default;

bool TXmlDocument::Load(const QByteArray &bytes)
{
    m_document->reset();
    m_error.clear();
    m_errorLine = 0;
    m_lineStarts.clear();
    if (bytes.startsWith("< binary-xml >")) {
        m_errorLine = 1;
        m_error = QStringLiteral("двоичная форма XML не поддерживается");
        return false;
    }
    QString text;
    // The error text is already set by the decoder; the error line stays 0, as there is no parsed
    // text to count lines in.
    if (!decodeDocument(bytes, text, m_error))
        return false;
    const QByteArray utf8 = text.toUtf8();
    // Offsets count bytes of the UTF-8 copy, not of the file, since the parser's offsets refer to
    // that copy. A newline at byte 4 makes the next line start at 5.
    m_lineStarts = {0};
    for (qsizetype i = utf8.indexOf('\n'); i >= 0; i = utf8.indexOf('\n', i + 1))
        m_lineStarts.append(i + 1);
    // UTF-8 is forced because the text may still carry a declaration naming its old encoding. The
    // parser copies the buffer, so the local bytes may go afterwards. The default options drop
    // comments and text made of whitespace alone.
    const pugi::xml_parse_result result =
        m_document->load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        m_error = QStringLiteral("%1 (символ %2)").arg(parseErrorText(result.status)).arg(result.offset);
        m_errorLine = lineAt(m_lineStarts, result.offset);
        // A failed parse can leave part of a tree behind; dropping it leaves Root without
        // children.
        m_document->reset();
        return false;
    }
    return true;
}

int TXmlDocument::LineOf(const TXmlNode &node) const
{
    if (!node.m_node)
        return 0;
    // The parser gives -1 for a node whose place it does not know, which lineAt turns into 0.
    return lineAt(m_lineStarts, nodeOf(node.m_node).offset_debug());
}

TXmlNode TXmlDocument::Root() const
{
    return TXmlNode(m_document->internal_object());
}
