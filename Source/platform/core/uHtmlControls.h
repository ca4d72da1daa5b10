#pragma once
// The form controls of a shown page as plain data: one snapshot read in a single call, and the
// changes written back in a single call. Judging answers works on these, without any window.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

struct THtmlControl {
    enum Kind { Radio, Select, Text, Other };
    Kind kind = Other;
    QString type; // the input's type ("radio", "text", "checkbox" ...) or the tag ("select", "textarea")
    QString id;
    QString name;
    QHash<QString, QString> attributes; // every attribute as written, names in lower case
    bool checked = false;
    bool disabled = false;
    bool readOnly = false;
    QString text;        // the value; for a drop-down list the text of the chosen option
    QStringList options; // texts of a drop-down list's options
    int index = -1;      // place in page order

    // Missing attributes read as empty.
    QString attribute(const QString &attributeName) const { return attributes.value(attributeName.toLower()); }
};

// One change to the control at `index`; only the fields that are set are applied.
struct THtmlControlChange {
    int index = -1;
    std::optional<bool> checked;
    std::optional<QString> text; // for a drop-down list: the option with this text is chosen
    std::optional<bool> disabled;
    std::optional<bool> readOnly;
};

// The snapshot as the page script returns it (a list of maps), and changes in the form it takes.
QList<THtmlControl> HtmlControlsFromVariant(const QVariant &value);
QVariantList HtmlControlChangesToVariant(const QList<THtmlControlChange> &changes);
