// One row per description type, with the type's own keys.
#include "skTypeTable.h"

#include <QHash>

namespace {

using namespace SkKeys;
using V = TKeyValue;
using F = TTypeInfo;
// Short names for the shared-key bits, so that a row's mask stays one brief expression: A | N | S
// is 1 + 2 + 16 = 19. SharedKeyRules turns each set bit into a rule, so a key taken through the
// mask is not repeated in the row's own list.
constexpr unsigned A = SharedAction, N = SharedAnchor, H = SharedHint, Fo = SharedFont, S = SharedSkin;

// The size limits both panel kinds take.
TKeyRules panelLimits()
{
    // These limits are whole numbers, although CommonKeyRules lets a panel's width and height be
    // percentages: a width of 20% is read, a min_width of 20% throws in ParseKeyArg.
    return {Rule("min_width", V::Integer), Rule("max_width", V::Integer), Rule("min_height", V::Integer)};
}

// The default font of the page of an html view and of a table shown as a page.
TKeyRules pageFont()
{
    return {Rule("font_name", V::Text), Rule("font_size", V::Integer)};
}

// The form row has an empty shared mask, so `action` and `skin` must stand in this list to be
// known at all. Its `skin` names a file in field 1, while sharedKeys marks field 2 or none. The
// position and size keys and `visible` are also in the form's common rules; FindKeyRule tries this
// list first, so the two must agree on kind and default. `enabled` and `cursor` come from the
// common rules alone.
TKeyRules formKeys()
{
    // On or Off settles what text other than true, false, 1 or 0 gives: `visible` written as "yes"
    // reads as true, `moving` written as "yes" reads as false.
    return {
        Rule("caption", V::Text), Rule("title", V::Text), Rule("but_help", V::Command), Rule("const", V::File),
        Off("save_pos"), Rule("min_width", V::Integer), Rule("min_height", V::Integer), Off("action_resize"),
        Off("dialog"), Fields("splash", {1}), Rule("top", V::Integer), Rule("left", V::Integer),
        Rule("width", V::Integer), Rule("height", V::Integer), Rule("action", V::Command), Rule("reg_dat", V::Text),
        On("visible"), On("size"), Off("moving"), Off("esc_close"), On("splash_close_auto"),
        Rule("hint_color", V::Colour), Rule("hint_font_color", V::Colour), Rule("message_font", V::Font),
        Rule("help_id", V::Text), Rule("effect", V::Text), Rule("but_max", V::Text), On("hide_caption"),
        Rule("ico", V::DiskFile), Fields("skin", {1}),
        // The window's colour is read by the loader before the page is made.
        Rule("color", V::Colour),
    };
}

// A pop_menu has no shared bits and is turned away by takesCommonKeys, so these keys, with `type`
// and `master`, are all that FindKeyRule accepts for it. `action` is Text here, not the Command it
// is for other types, because it holds a list for several items; the single command of the menu is
// `glob_action`.
TKeyRules menuKeys()
{
    return {
        // The items' own lists, read by the item builder.
        Rule("caption", V::Text), Rule("action", V::Text), Rule("key", V::Text), Rule("last_caption", V::Text),
        Rule("last_action", V::Text), Rule("last_key", V::Text),
        Rule("glob_action", V::Command), Rule("check", V::Integer), Rule("length", V::Integer), Off("menu_system"),
        Off("favorite"), Rule("history_back", V::Text), Rule("history_prev", V::Text), Rule("history_full", V::Text),
    };
}

// Each row gives name, shared mask, flags and own keys. The name must be in lower case, because
// lookups lower the type they are asked for but compare it with the row's name as it stands.
// FindKeyRule tries shared keys, then own, then common ones, so an own key replaces a common key
// of the same name but would be hidden by a shared one. Every Link target is itself the name of a
// row here; `min_link` of edit_box names its own type.
QList<TTypeInfo> buildTable()
{
    // Flags change how a row's shared keys are read: button and sp_button both have the full mask,
    // but only button has SkinFile, so field 2 of its `skin` counts as a file and sp_button's
    // `skin` names none. html leaves out the A bit and lists `action` among its own keys instead.
    // Where lists are joined with +, TKeyRules is spelled out because a bare braced list cannot be
    // an operand. AtMost puts the limit of 500 on `line` and `row` of html_grid, so 501 is refused
    // while the value is being read.
    QList<TTypeInfo> t{
        {"form", 0, F::Special, formKeys()},
        {"hot_key", 0, F::Special, {}},
        {"none", 0, F::Special, {}},
        {"button", A | N | H | Fo | S, F::Themed | F::SkinFile,
         {Rule("text_align", V::TextAlign), On("transparent"), Off("word_wrap"), Rule("caption", V::Text)}},
        {"sp_button", A | N | H | Fo | S, F::Themed,
         {Rule("bmp", V::File), On("transparent"), Rule("hint_down", V::Text), Rule("hint_up", V::Text),
          Rule("caption", V::Text), Rule("group", V::Integer), Off("down"), Link("but_next_tree", "tree"),
          Link("but_prev_tree", "tree"), Link("menu", "pop_menu")}},
        {"panel", A | N | S, F::Themed | F::DragsWindow | F::Container,
         TKeyRules{On("visible_ex")} + panelLimits()},
        {"parent_panel", A | N, F::DragsWindow | F::Container | F::BindAfter,
         panelLimits() + TKeyRules{Rule("color", V::Colour)}},
        {"html", N, 0,
         TKeyRules{Rule("load", V::File), Off("move_cursor"), Link("menu", "pop_menu"), Rule("color", V::Colour),
                   Link("link_tree_ex", "tree_ex"), Link("link_tree", "tree"), Link("label_title", "label"),
                   Rule("min_width", V::Integer), Rule("min_height", V::Integer), Off("move"), Rule("action", V::Command)}
             + pageFont()},
        {"split", A | S, F::Themed, {}},
        {"label", A | N | H | Fo | S, F::Themed | F::DragsWindow,
         {Rule("caption", V::Text), Off("url"), Off("cut_length"), Rule("text_align", V::TextAlign), Off("word_wrap"),
          Off("auto_size"), Link("html_title", "html")}},
        {"track_bar", A | N | H | S, F::Themed, {}},
        {"tree", A | N | Fo | S, F::Themed,
         {Rule("min_width", V::Integer), Rule("min_height", V::Integer), Rule("max_width", V::Integer),
          Rule("max_height", V::Integer), Rule("load", V::File), On("bordur"), Off("open_block"), Link("link_html", "html"),
          Rule("color", V::Colour), Rule("color_select", V::Colour), Rule("font_select", V::Font),
          Link("but_next", "sp_button"), Link("but_prev", "sp_button")}},
        {"tree_ex", A | N, 0,
         {Rule("load", V::File), On("check"), On("bordur"), Link("link_html", "html"), Rule("min_width", V::Integer),
          Rule("min_height", V::Integer), Rule("color_bg", V::Colour), Rule("color_bg_select", V::Colour),
          Rule("color_text", V::Colour), Rule("color_text_select", V::Colour), Rule("color_track", V::Colour),
          Rule("color_scroll", V::Colour)}},
        {"flash", N, F::Container, {Rule("load", V::File), Off("loop"), Link("track_bar", "track_bar")}},
        {"media", N, F::NotPlaced, {Rule("load", V::File), Link("track_bar", "track_bar")}},
        {"list_box", A | N | S, F::Themed | F::BindAfter, {Rule("load", V::File), Off("multiselect")}},
        {"scroll_box", N | S, F::Themed | F::Container, {Rule("color", V::Colour)}},
        {"image", A | N, 0,
         {Rule("load", V::File), Off("scale"), Rule("min_scale", V::Integer), Rule("max_scale", V::Integer),
          Link("menu", "pop_menu"), Off("center"), Off("move")}},
        {"pop_menu", 0, F::NotPlaced, menuKeys()},
        {"gif", N, F::DragsWindow, {Rule("load", V::File)}},
        {"edit_box", A | N | H, 0, {Off("only_number"), Link("min_link", "edit_box")}},
        {"check_box", A | N | H, 0,
         {Rule("caption", V::Text), Off("check"), Rule("enable_control", V::ObjectList)}},
        {"r_button", A | N | H, 0, {Rule("caption", V::Text), Off("check")}},
        {"progress_bar", N | H, 0, {}},
        {"combo_box", A | N | S, F::SkinFile,
         {Rule("count_line", V::Integer), Rule("load", V::File), Off("read_only")}},
        {"list_img", A | N, 0,
         {Rule("load", V::File), Rule("color", V::Colour), Off("center"), Off("scroll"), Link("next_button", "button"),
          Link("prev_button", "button"), Fields("next_gif", {1, 2}), Fields("prev_gif", {1, 2})}},
        {"pic", N | S, F::DragsWindow, {}},
        {"grid", A | N | S, 0,
         {Rule("font_fix", V::Font), Rule("font_cell", V::Font), Rule("color_noteven", V::Colour),
          Rule("color_even", V::Colour), Rule("color_fix", V::Colour), Off("draw_line"), Rule("width_fix", V::Integer),
          Rule("print_column", V::Integer), Rule("width_cell", V::Integer), Rule("load", V::File)}},
        {"html_grid", N, 0,
         TKeyRules{Rule("width_table", V::Integer), Rule("height_table", V::Integer), Off("center"), Rule("load", V::File),
                   // Every cell is made as soon as both counts are known.
                   AtMost(kLargestTableSide, Rule("line", V::Integer)), AtMost(kLargestTableSide, Rule("row", V::Integer)),
                   // The table's colours go into the page as written.
                   Rule("color_even", V::Text), Rule("color_noteven", V::Text), On("color_line"),
                   Rule("size_bordur", V::Integer), Rule("width_one_row", V::Integer), Rule("width_row", V::Integer)}
             + pageFont()},
        {"spin_edit", A | N | H, F::BindAfter, {Rule("min", V::Integer), Rule("max", V::Integer)}},
        {"diagram", N | H, 0,
         {Rule("max", V::Integer), Rule("height_line", V::Integer), Rule("color_separat", V::Colour),
          Rule("color_polosa", V::Colour), Rule("font_caption", V::Font), Rule("font_number", V::Font),
          Rule("margin", V::Integer), Rule("separate", V::Integer), Required(Rule("load", V::File))}},
    };
    // KnownTypes hands out the names in this order. The comparison goes by character code, and '_'
    // (95) comes before the lower-case letters (from 97), so sp_button sorts ahead of spin_edit.
    // Sorting moves rows, so it has to be finished before FindTypeInfo stores their addresses.
    std::sort(t.begin(), t.end(), [](const TTypeInfo &a, const TTypeInfo &b) { return a.name < b.name; });
    return t;
}

} // namespace

const QList<TTypeInfo> &TypeTable()
{
    // Built on the first call and constant from then on. That is what lets OwnKeyRules return
    // references into the rows and FindTypeInfo return pointers to them.
    static const QList<TTypeInfo> table = buildTable();
    return table;
}

const TTypeInfo *FindTypeInfo(const QString &type)
{
    // Maps each name to the address of its row in the static table. The loop variable must stay a
    // reference: with a copy, the stored addresses would dangle once the loop moved on. If two
    // rows had the same name, the later one would replace the earlier.
    static const QHash<QString, const TTypeInfo *> index = [] {
        QHash<QString, const TTypeInfo *> built;
        for (const TTypeInfo &row : TypeTable())
            built.insert(row.name, &row);
        return built;
    }();
    // Only the asked name is lowered, so "Panel" finds the row "panel"; an unlisted name gives
    // null, which callers test before using the row.
    return index.value(type.toLower(), nullptr);
}

// Unlike FindTypeInfo, this compares the name exactly, so it must be given in lower case: "Panel"
// gives false. CommonKeyRules lowers the type before asking, and a true answer gives `width` and
// `height` the Size kind instead of Integer.
bool IsPanelKind(const QString &type)
{
    return type == QLatin1String("panel") || type == QLatin1String("parent_panel");
}
