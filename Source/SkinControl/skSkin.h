#pragma once
// TSkSkin is one engine's register of skin files: each file (by its name, any folder, any letter
// case) is registered once, and a control that names it first takes its theme link.
#include <QList>
#include <QString>

class TSkSkin {
public:
    // False for an empty path and for a file name registered before; true when registered now.
    bool AddSkin(const QString &path);
    // The theme link (the full path of the skin file) of the registered file of that name, or empty.
    QString FindSkin(const QString &path) const;
    int Count() const { return int(m_engines.size()); }

private:
    struct AExEngine {
        QString Name; // file name without its folder
        QString Link; // the skin file's full path, read by the style sheet
    };
    QList<AExEngine> m_engines;
};
