// Docking, anchoring, placement texts, percentage sizes and centring of controls in their parent.
#include <QScreen>
#include <QtTest>
#include <QWidget>

#include "skLayout.h"

// Checks SkLayout's geometry with real widgets: a child gets known bounds under a parent of known
// size, one layout call is made, and the exact resulting rectangle is compared. Rules persist on
// the control, so many tests then resize the parent and call Realign to see the rule applied
// again; managedContainerFollowsResize instead relies on Manage to react to the resize. Anchors
// have to be set before PlaceControl, because a placement text adds sides to those already there.
// The expected numbers pin down integer rounding, so a change of formula shows up as an
// off-by-a-pixel failure. Registering TAnchors here lets it travel through the data tables.
Q_DECLARE_METATYPE(TAnchors)

namespace {

// Builds the set from side letters in any order, matched in upper case. A side that isn't named is
// off, so an empty string gives a control held by no side at all, which differs from the left and
// top a new control starts with.
TAnchors anchors(const QString &sides)
{
    return TAnchors{sides.contains('L'), sides.contains('T'), sides.contains('R'), sides.contains('B')};
}

// The parent owns the widget and deletes it, so tests never free one unless deletion is the thing
// tested. The geometry is set directly on the widget, without going through SkLayout.
QWidget *child(QWidget *parent, const QRect &geometry)
{
    auto *w = new QWidget(parent);
    w->setGeometry(geometry);
    return w;
}

} // namespace

// The order of fields in a placement text is left, top, right, bottom. A number is a distance from
// that side of the parent's contents, and a star leaves the side alone, except that on a panel an
// axis with two stars is centred.
class TestLayout : public QObject {
    Q_OBJECT
private slots:
    // A placement on a 300 x 200 client area, then the parent grows to 400 x 250 and is re-laid out.
    void placement_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isPanel");
        // Decides whether the sides in the text stand alone or join the default left and top. The
        // two "* * 5 5" rows show the difference: alone the control moves with the corner, joined
        // it stretches.
        QTest::addColumn<bool>("clearAnchors"); // as the first pass of the property keys does
        QTest::addColumn<int>("margin");        // of the parent's contents
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QRect>("placed");
        QTest::addColumn<TAnchors>("anchored");
        QTest::addColumn<QRect>("resized");

        const QRect start(33, 44, 50, 20);
        QTest::newRow("0 0 0 0 fills and follows")
            << "0 0 0 0" << false << true << 0 << start << QRect(0, 0, 300, 200) << anchors("LTRB")
            << QRect(0, 0, 400, 250);
        // The parent is made 310 x 210 here, so the contents inside the margins are still 300 x
        // 200 and the offsets start from 5, 5.
        QTest::newRow("0 0 0 0 inside margins")
            << "0 0 0 0" << false << true << 5 << start << QRect(5, 5, 300, 200) << anchors("LTRB")
            << QRect(5, 5, 400, 250);
        // With only the far sides given, the size is kept and the position follows: 300 - 5 - 50 =
        // 245 and 200 - 5 - 20 = 175. After growth it is 400 - 5 - 50 = 345 and 250 - 5 - 20 =
        // 225.
        QTest::newRow("* * 5 5 keeps right and bottom")
            << "* * 5 5" << false << true << 0 << start << QRect(245, 175, 50, 20) << anchors("RB")
            << QRect(345, 225, 50, 20);
        // Left and top remain anchored beside right and bottom, so the growth of 100 x 50 goes
        // into the size: 50 + 100 = 150 and 20 + 50 = 70.
        QTest::newRow("* * 5 5 adds to left and top: stretches")
            << "* * 5 5" << false << false << 0 << start << QRect(245, 175, 50, 20) << anchors("LTRB")
            << QRect(245, 175, 150, 70);
        QTest::newRow("10 * 10 * stretches horizontally")
            << "10 * 10 *" << false << false << 0 << start << QRect(10, 44, 280, 20) << anchors("LTR")
            << QRect(10, 44, 380, 20);
        // Held by neither top nor bottom, the control keeps its height and its centre moves in
        // proportion. The centre at 30 + 10 = 40 of 200 becomes 50 of 250, so the top is 40;
        // scaling the top edge instead would give 37.
        QTest::newRow("10 * 10 * without top floats proportionally")
            << "10 * 10 *" << false << true << 0 << QRect(33, 30, 50, 20) << QRect(10, 30, 280, 20)
            << anchors("LR") << QRect(10, 40, 380, 20);
        QTest::newRow("10 20 * * left and top")
            << "10 20 * *" << false << true << 0 << start << QRect(10, 20, 50, 20) << anchors("LT")
            << QRect(10, 20, 50, 20);
        QTest::newRow("* 10 * * on a button keeps horizontal position")
            << "* 10 * *" << false << false << 0 << start << QRect(33, 10, 50, 20) << anchors("LT")
            << QRect(33, 10, 50, 20);
        // Stars centre only panels. The row guards against a button losing its designed position
        // to the same text that centres a panel in the next row.
        QTest::newRow("* * * * on a button changes nothing")
            << "* * * *" << false << false << 0 << start << start << anchors("LT") << start;
        // Centring gives (300 - 100) / 2 = 100 and (200 - 50) / 2 = 75, and is worked out again
        // after growth. The anchors still read left and top, so centring has to win over them on a
        // resize.
        QTest::newRow("* * * * centres a panel")
            << "* * * *" << true << false << 0 << QRect(0, 0, 100, 50) << QRect(100, 75, 100, 50) << anchors("LT")
            << QRect(150, 100, 100, 50);
        QTest::newRow("* * * * centres inside margins")
            << "* * * *" << true << false << 10 << QRect(0, 0, 100, 50) << QRect(110, 85, 100, 50) << anchors("LT")
            << QRect(160, 110, 100, 50);
        QTest::newRow("* 5 * * centres a panel horizontally only")
            << "* 5 * *" << true << false << 0 << QRect(0, 0, 100, 50) << QRect(100, 5, 100, 50) << anchors("LT")
            << QRect(150, 5, 100, 50);
        // Each axis is decided by itself: right gives 300 - 10 - 100 = 190, while the two vertical
        // stars centre at (200 - 50) / 2 = 75. No vertical anchor is recorded, yet the panel is
        // centred again at 100 after growth.
        QTest::newRow("* * 10 * on a panel: right only, centred vertically")
            << "* * 10 *" << true << true << 0 << QRect(0, 44, 100, 50) << QRect(190, 75, 100, 50) << anchors("R")
            << QRect(290, 100, 100, 50);
    }
    void placement()
    {
        QFETCH(QString, text);
        QFETCH(bool, isPanel);
        QFETCH(bool, clearAnchors);
        QFETCH(int, margin);
        QFETCH(QRect, start);
        QFETCH(QRect, placed);
        QFETCH(TAnchors, anchored);
        QFETCH(QRect, resized);

        QWidget parent;
        // Margins are added to the outer size so that every row has the same 300 x 200 contents,
        // whatever its margin.
        parent.resize(300 + 2 * margin, 200 + 2 * margin);
        parent.setContentsMargins(margin, margin, margin, margin);
        QWidget *w = child(&parent, start);
        if (clearAnchors)
            SkLayout::SetAnchors(w, anchors(""));

        SkLayout::PlaceControl(w, text, isPanel);
        QCOMPARE(w->geometry(), placed);
        QVERIFY(SkLayout::Anchors(w) == anchored);

        parent.resize(400 + 2 * margin, 250 + 2 * margin);
        SkLayout::Realign(&parent);
        QCOMPARE(w->geometry(), resized);

        // Back to the first size: the anchors work from what was recorded, so nothing drifts.
        parent.resize(300 + 2 * margin, 200 + 2 * margin);
        SkLayout::Realign(&parent);
        QCOMPARE(w->geometry(), placed);
    }

    // The text must be exactly four fields, each a whole number or a single star, parted by single
    // blanks. The last row shows that a doubled blank isn't skipped as one separator.
    void badPlacement_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("three fields") << "10 20 *";
        QTest::newRow("one field") << "10";
        QTest::newRow("letters") << "a 0 0 0";
        QTest::newRow("fraction") << "0 0 1.5 0";
        QTest::newRow("double star") << "** 0 0 0";
        QTest::newRow("double blank") << "10  20 * *";
    }
    void badPlacement()
    {
        QFETCH(QString, text);
        QWidget parent;
        parent.resize(300, 200);
        QWidget *w = child(&parent, QRect(1, 2, 30, 40));
        // A bad text must throw before anything is applied. In "0 0 1.5 0" the first two fields
        // are valid, so applying fields while reading them would leave the control half moved.
        QVERIFY_THROWS_EXCEPTION(EConvertError, SkLayout::PlaceControl(w, text, true));
        QCOMPARE(w->geometry(), QRect(1, 2, 30, 40));
        QVERIFY((SkLayout::Anchors(w) == TAnchors{true, true, false, false}));
    }

    // An empty text means no placement, not four stars: though the control is passed as a panel it
    // isn't centred, and its right and bottom anchors survive.
    void emptyPlacementChangesNothing()
    {
        QWidget parent;
        parent.resize(300, 200);
        QWidget *w = child(&parent, QRect(1, 2, 30, 40));
        SkLayout::SetAnchors(w, anchors("RB"));
        SkLayout::PlaceControl(w, QString(), true);
        QCOMPARE(w->geometry(), QRect(1, 2, 30, 40));
        QVERIFY(SkLayout::Anchors(w) == anchors("RB"));
    }

    void numbersEndCentring()
    {
        QWidget parent;
        parent.resize(300, 200);
        QWidget *panel = child(&parent, QRect(0, 0, 100, 50));
        SkLayout::PlaceControl(panel, "* * * *", true);
        // Numbers for left and top must cancel the centring left by the call before. If it
        // lingered, the panel would jump to 200, 175 in the 500 x 400 parent.
        SkLayout::PlaceControl(panel, "10 10 * *", true);
        parent.resize(500, 400);
        SkLayout::Realign(&parent);
        QCOMPARE(panel->geometry(), QRect(10, 10, 100, 50));
    }

    // The side is divided by 100 before multiplying, so 250 gives 2 x 50 = 100, not 125, and 399
    // gives 3 x 25 = 75. A zero in a percentage column means that axis isn't set and keeps its
    // pixels.
    void percentages_data()
    {
        QTest::addColumn<QSize>("parentSize");
        QTest::addColumn<int>("widthPercent");
        QTest::addColumn<int>("heightPercent");
        QTest::addColumn<bool>("follow");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("grown"); // after the parent grows to 1600 x 900
        // Hundredths of the client size are taken first.
        QTest::newRow("50% of 250") << QSize(250, 200) << 50 << 0 << true << QSize(100, 30) << QSize(800, 30);
        QTest::newRow("30% of 1000") << QSize(1000, 200) << 30 << 0 << true << QSize(300, 30) << QSize(480, 30);
        QTest::newRow("height 25% of 399") << QSize(250, 399) << 0 << 25 << true << QSize(50, 75) << QSize(50, 225);
        // Without follow the percentage sizes the panel once, to 300 x 20, and later growth of the
        // parent leaves it so.
        QTest::newRow("applied once") << QSize(1000, 200) << 30 << 10 << false << QSize(300, 20) << QSize(300, 20);
        // A side under 100 has no whole hundredth, so the panel shrinks to nothing, but the
        // percentage itself is kept and gives 16 x 50 = 800 and 9 x 50 = 450 later.
        QTest::newRow("below 100 pixels") << QSize(99, 99) << 50 << 50 << true << QSize(0, 0) << QSize(800, 450);
        // Millions of per cent stop at the desktop's side without overflowing.
        const int desktop = QGuiApplication::primaryScreen()->virtualSize().width();
        QTest::newRow("16777215%") << QSize(1000, 200) << 16777215 << 0 << true << QSize(desktop, 30) << QSize(desktop, 30);
    }
    void percentages()
    {
        QFETCH(QSize, parentSize);
        QFETCH(int, widthPercent);
        QFETCH(int, heightPercent);
        QFETCH(bool, follow);
        QFETCH(QSize, size);
        QFETCH(QSize, grown);
        QWidget parent;
        parent.resize(parentSize);
        QWidget *panel = child(&parent, QRect(7, 8, 50, 30));
        if (widthPercent)
            SkLayout::SetWidthPercent(panel, widthPercent, follow);
        if (heightPercent)
            SkLayout::SetHeightPercent(panel, heightPercent, follow);
        QCOMPARE(panel->size(), size);
        QCOMPARE(panel->pos(), QPoint(7, 8));
        parent.resize(1600, 900);
        SkLayout::Realign(&parent);
        QCOMPARE(panel->size(), grown);
    }

    // A size set by hand becomes the new percentage: 400 / (1000 / 100) = 40, which then gives 16
    // x 40 = 640 on the wider page. Without that step the next layout would return to 30 per cent.
    void percentageRederivedFromUserSize()
    {
        QWidget page;
        page.resize(1000, 600);
        QWidget *panel = child(&page, QRect(0, 0, 50, 600));
        SkLayout::SetWidthPercent(panel, 30);
        QCOMPARE(panel->width(), 300);
        SkLayout::SetBounds(panel, QRect(0, 0, 400, 600)); // dragged wider with a splitter
        SkLayout::RederivePercent(panel);
        QCOMPARE(SkLayout::WidthPercent(panel), 40);
        page.resize(1600, 600);
        SkLayout::Realign(&page);
        QCOMPARE(panel->width(), 640);

        // Here 3 / 10 is 0, but the result is held at 1, so a squeezed panel still has a
        // percentage to grow from.
        SkLayout::SetBounds(panel, QRect(0, 0, 3, 600)); // squeezed under one hundredth
        SkLayout::RederivePercent(panel);
        QCOMPARE(SkLayout::WidthPercent(panel), 1);
        page.resize(50, 600);
        SkLayout::RederivePercent(panel); // no whole hundredth: the percentage stays
        QCOMPARE(SkLayout::WidthPercent(panel), 1);
    }

    // A centred panel at half the width: the width counts whole hundredths of the parent's, and
    // odd leftovers are cut, so 101 x 51 gives 50 wide at 25, 0.
    void centredPanelStaysCentred_data()
    {
        QTest::addColumn<QSize>("parentSize");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("640 x 480") << QSize(640, 480) << QRect(170, 215, 300, 50);
        QTest::newRow("101 x 51") << QSize(101, 51) << QRect(25, 0, 50, 50);
        QTest::newRow("1000 x 30, lower than the panel") << QSize(1000, 30) << QRect(250, -10, 500, 50);
    }
    // The new width must be settled before the panel is centred. At 640 it is 6 x 50 = 300 wide
    // and sits at (640 - 300) / 2 = 170. A panel taller than its parent gets a negative top, (30 -
    // 50) / 2 = -10, and isn't pushed back to 0.
    void centredPanelStaysCentred()
    {
        QFETCH(QSize, parentSize);
        QFETCH(QRect, expected);
        QWidget parent;
        parent.resize(300, 200);
        QWidget *panel = child(&parent, QRect(0, 0, 100, 50));
        SkLayout::CenterH(panel);
        QCOMPARE(panel->pos(), QPoint(100, 0));
        SkLayout::CenterV(panel);
        QCOMPARE(panel->pos(), QPoint(100, 75));
        SkLayout::SetWidthPercent(panel, 50);
        parent.resize(parentSize);
        SkLayout::Realign(&parent);
        QCOMPARE(panel->geometry(), expected);
    }

    void limitsClamp()
    {
        QWidget parent;
        parent.resize(300, 200);
        QWidget *w = child(&parent, QRect(0, 0, 50, 20));
        // The limits are minimum width, maximum width, minimum height and maximum height, with 0
        // for no limit. They act at once: the height of 20 rises to 30.
        SkLayout::SetLimits(w, 0, 200, 30, 0);
        QCOMPARE(w->size(), QSize(50, 30));
        SkLayout::SetAnchors(w, anchors(""));
        SkLayout::PlaceControl(w, "0 0 0 0", false);
        QCOMPARE(w->geometry(), QRect(0, 0, 200, 200));
        parent.resize(300, 10);
        SkLayout::Realign(&parent);
        // Filling a parent 10 high would give a height of 10, so the minimum of 30 wins and the
        // control sticks out below.
        QCOMPARE(w->size(), QSize(200, 30));
    }

    // Bands are taken in the order top, bottom, left, right, client, whatever order the controls
    // were docked in; within one side the earlier control lies nearer the edge. The list mixes the
    // sides on purpose to prove this. The container is never shown, yet its controls are laid out,
    // so only the explicitly hidden one gives up its band.
    void docking()
    {
        QWidget container;
        container.resize(300, 200);
        struct Dock { const char *name; TAlign align; QSize size; };
        const Dock docks[] = {
            {"t1", TAlign::Top, {10, 20}},     {"b1", TAlign::Bottom, {10, 30}}, {"l1", TAlign::Left, {40, 10}},
            {"c", TAlign::Client, {10, 10}},   {"t2", TAlign::Top, {10, 10}},    {"r1", TAlign::Right, {50, 10}},
            {"h", TAlign::Top, {10, 15}},      {"l2", TAlign::Left, {25, 10}},   {"r2", TAlign::Right, {5, 10}},
        };
        QHash<QString, QWidget *> w;
        for (const Dock &d : docks) {
            w[d.name] = child(&container, QRect(QPoint(1, 1), d.size));
            if (QString(d.name) == "h")
                w[d.name]->hide();
            SkLayout::SetAlign(w[d.name], d.align);
        }
        QCOMPARE(SkLayout::Align(w["r1"]), TAlign::Right);
        QCOMPARE(w["t1"]->geometry(), QRect(0, 0, 300, 20));
        QCOMPARE(w["t2"]->geometry(), QRect(0, 20, 300, 10));
        QCOMPARE(w["b1"]->geometry(), QRect(0, 170, 300, 30));
        QCOMPARE(w["l1"]->geometry(), QRect(0, 30, 40, 140));
        QCOMPARE(w["l2"]->geometry(), QRect(40, 30, 25, 140));
        QCOMPARE(w["r1"]->geometry(), QRect(250, 30, 50, 140));
        QCOMPARE(w["r2"]->geometry(), QRect(245, 30, 5, 140));
        // The client gets what is left: left bands end at 40 + 25 = 65, right bands begin at 300 -
        // 50 - 5 = 245, giving 180, and 200 - 30 - 30 = 140 high.
        QCOMPARE(w["c"]->geometry(), QRect(65, 30, 180, 140));

        // The hidden top control takes its band, after t2, as soon as it shows.
        w["h"]->show();
        QCOMPARE(w["h"]->geometry(), QRect(0, 30, 300, 15));
        QCOMPARE(w["l1"]->geometry(), QRect(0, 45, 40, 125));
        QCOMPARE(w["c"]->geometry(), QRect(65, 45, 180, 125));
        // Hiding the first top control must lay out its neighbours without a call to Realign. The
        // bands left are 10 + 15 = 25 high.
        w["t1"]->hide();
        QCOMPARE(w["t2"]->geometry(), QRect(0, 0, 300, 10));
        QCOMPARE(w["c"]->geometry(), QRect(65, 25, 180, 145));

        // A left panel kept as a percentage, and a limit on the client part.
        SkLayout::SetWidthPercent(w["l1"], 30);
        SkLayout::SetLimits(w["c"], 0, 100, 0, 0);
        container.resize(400, 300);
        SkLayout::Realign(&container);
        QCOMPARE(w["b1"]->geometry(), QRect(0, 270, 400, 30));
        QCOMPARE(w["l1"]->geometry(), QRect(0, 25, 120, 245));
        QCOMPARE(w["r1"]->geometry(), QRect(350, 25, 50, 245));
        // The percentage panel is now 4 x 30 = 120 wide, so the client starts at 120 + 25 = 145.
        // The space up to 345 is 200 wide, but the limit holds it at 100 and the rest stays empty.
        QCOMPARE(w["c"]->geometry(), QRect(145, 25, 100, 245));

        // Undocked again, a control keeps its place and the others close the gap.
        SkLayout::SetAlign(w["b1"], TAlign::None);
        QCOMPARE(w["b1"]->geometry(), QRect(0, 270, 400, 30));
        QCOMPARE(w["l1"]->height(), 275);
    }

    // Docking lays the control out inside the margins immediately: 320 - 2 - 4 = 314 and 240 - 3 -
    // 5 = 232.
    void dockedFillsAtOnce()
    {
        QWidget page;
        page.resize(320, 240);
        page.setContentsMargins(2, 3, 4, 5);
        QWidget *panel = child(&page, QRect(5, 5, 10, 10));
        SkLayout::SetAlign(panel, TAlign::Client);
        QCOMPARE(panel->geometry(), QRect(2, 3, 314, 232));
    }

    void managedContainerFollowsResize()
    {
        QWidget window;
        window.resize(500, 400);
        QWidget *container = child(&window, QRect(0, 0, 300, 200));
        SkLayout::Manage(container);
        const int objects = int(container->children().size());
        // Managing a container twice must not add another child object to it.
        SkLayout::Manage(container);
        QCOMPARE(container->children().size(), objects);
        QWidget *corner = child(container, QRect(0, 0, 50, 20));
        SkLayout::SetAnchors(corner, anchors(""));
        SkLayout::PlaceControl(corner, "* * 5 5", false);
        QWidget *fill = child(container, QRect(0, 0, 1, 1));
        SkLayout::SetAlign(fill, TAlign::Client);

        // Built hidden, as windows are: the layout catches up when the window shows.
        container->resize(400, 300);
        // Qt holds back the resize event of a hidden widget until it is shown, so the new size of
        // 400 x 300 can be checked only from here on.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(corner->geometry(), QRect(345, 275, 50, 20));
        QCOMPARE(fill->geometry(), QRect(0, 0, 400, 300));

        container->resize(200, 100);
        QCOMPARE(corner->geometry(), QRect(145, 75, 50, 20));
        QCOMPARE(fill->geometry(), QRect(0, 0, 200, 100));

        QWidget *top = child(container, QRect(0, 0, 10, 30));
        SkLayout::SetAlign(top, TAlign::Top);
        QCOMPARE(fill->geometry(), QRect(0, 0, 200, 100)); // added to a shown window: hidden until shown
        top->show();
        QCOMPARE(fill->geometry(), QRect(0, 30, 200, 70));
        // Deleting a docked child must release its band too, with no call to the layout, and must
        // leave no stale pointer for the next pass.
        delete top;
        QCOMPARE(fill->geometry(), QRect(0, 0, 200, 100));
    }
};

// A QApplication has to exist before any widget is made, and percentages_data also asks it for the
// primary screen, so a main without a GUI won't do.
QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
