#pragma once
// Our layer over the XML reader for the test files: a document loaded from the bytes of a file and
// the few node questions the tutor asks (child by name, element children, attributes, text).
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace pugi {
struct xml_node_struct;
class xml_document;
}

// A node of a loaded document; valid while its document lives. A null node answers empty.
class TXmlNode {
public:
    TXmlNode() = default;
    bool IsNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const TXmlNode &other) const { return m_node == other.m_node; }

    QString Name() const;
    // All character data inside the node, nested elements included, in document order.
    QString Text() const;
    QString Attribute(const QString &name, const QString &defaultValue = {}) const;
    TXmlNode FirstChild(const QString &name) const; // exact name
    QString ChildText(const QString &name, const QString &defaultValue = {}) const;
    // Element children in document order; text between them and comments are no children.
    QList<TXmlNode> Children() const;
    int ChildCount() const { return int(Children().size()); }
    TXmlNode Child(int index) const { return Children().value(index); }

private:
    friend class TXmlDocument;
    explicit TXmlNode(pugi::xml_node_struct *node) : m_node(node) {}
    pugi::xml_node_struct *m_node = nullptr;
};

class TXmlDocument {
public:
    TXmlDocument();
    ~TXmlDocument();
    TXmlDocument(const TXmlDocument &) = delete;
    TXmlDocument &operator=(const TXmlDocument &) = delete;

    // Reads textual XML in the encoding its declaration names (a byte-order mark wins; without a
    // declaration UTF-8 when the bytes are valid UTF-8, else Windows-1251). False with ErrorText set
    // when the bytes are no well-formed document.
    bool Load(const QByteArray &bytes);
    QString ErrorText() const { return m_error; }
    TXmlNode Root() const; // the document itself: its children are the top elements
    // 1-based source lines, for messages: of a node of this document, and of the place where
    // the last Load failed; 0 when unknown.
    int LineOf(const TXmlNode &node) const;
    int ErrorLine() const { return m_errorLine; }

private:
    std::unique_ptr<pugi::xml_document> m_document;
    QString m_error;
    int m_errorLine = 0;
    QList<qsizetype> m_lineStarts; // byte offsets of the lines of the parsed text
};
