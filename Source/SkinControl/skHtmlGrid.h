#pragma once
// TSkHtmlGrid is the described HTML table: an HTML view whose page is the table its TGridHtml
// builds from a data file, rebuilt after its keys unless automatic building is off.
#include "skHTML.h"
#include "uGridHtml.h"

class TSkHtmlGrid : public TSkHtml {
    Q_OBJECT
public:
    explicit TSkHtmlGrid(QWidget *parent);

    static const TKeyTable &Keys();
    const TKeyTable &OwnKeys() const override { return Keys(); }

    void SetAutoBuild(bool on); // building again when switched on
    void LoadData(const QString &fileName);
    // Shows the table: its lines as the page, or in the middle of the view with Centered.
    void Build();
    QStringList TableLines() const { return m_page; } // the lines last shown

    bool AutoBuild = true;
    bool Centered = false;
    TGridHtml GridHtml;

private:
    QStringList m_page;
};
