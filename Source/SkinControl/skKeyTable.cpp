#include "skKeyTable.h"

#include <QHash>

#include "skStractPrivate.h"

namespace {

using V = TKeyValue;

TKeyRule rule(const char *key, TKeyValue value)
{
    return {QString::fromLatin1(key), value, {}, {}, false};
}

TKeyRule on(const char *key)
{
    return {QString::fromLatin1(key), V::Boolean, {}, {}, true};
}

TKeyRule off(const char *key)
{
    return {QString::fromLatin1(key), V::Boolean, {}, {}, false};
}

TKeyRule link(const char *key, const char *target)
{
    return {QString::fromLatin1(key), V::Object, QString::fromLatin1(target), {}, false};
}

TKeyRule fields(const char *key, QList<int> fileFields)
{
    return {QString::fromLatin1(key), V::FieldList, {}, std::move(fileFields), false};
}

QList<TKeyRule> integers(std::initializer_list<const char *> keys)
{
    QList<TKeyRule> rules;
    for (const char *key : keys)
        rules.append(rule(key, V::Integer));
    return rules;
}

QList<TKeyRule> colours(std::initializer_list<const char *> keys)
{
    QList<TKeyRule> rules;
    for (const char *key : keys)
        rules.append(rule(key, V::Colour));
    return rules;
}

// The keys of each type's own table; the shared and common keys come from the factory's row.
QHash<QString, QList<TKeyRule>> buildOwnKeys()
{
    QHash<QString, QList<TKeyRule>> t;
    const auto add = [&t](const char *type, QList<TKeyRule> rules) { t.insert(QString::fromLatin1(type), rules); };

    add("form", QList<TKeyRule>{rule("caption", V::Text), rule("title", V::Text), rule("but_help", V::Command),
                                rule("const", V::File), off("save_pos"), off("action_resize"), off("dialog"),
                                fields("splash", {1}), rule("action", V::Command), rule("reg_dat", V::Text),
                                on("size"), off("moving"), off("esc_close"), on("splash_close_auto"),
                                rule("message_font", V::Font), rule("help_id", V::Text), rule("effect", V::Text),
                                rule("but_max", V::Text), on("hide_caption"), rule("ico", V::DiskFile),
                                fields("skin", {1}), rule("color", V::Colour)}
                    + integers({"min_width", "min_height"}) + colours({"hint_color", "hint_font_color"}));
    add("pop_menu", QList<TKeyRule>{rule("caption", V::Text), rule("action", V::Text), rule("key", V::Text),
                                    rule("last_caption", V::Text), rule("last_action", V::Text),
                                    rule("last_key", V::Text), rule("glob_action", V::Command), off("menu_system"),
                                    off("favorite"), rule("history_back", V::Text), rule("history_prev", V::Text),
                                    rule("history_full", V::Text)}
                        + integers({"check", "length"}));
    add("button", {rule("text_align", V::TextAlign), on("transparent"), off("word_wrap"), rule("caption", V::Text)});
    add("sp_button", {rule("bmp", V::File), on("transparent"), rule("hint_down", V::Text), rule("hint_up", V::Text),
                      rule("caption", V::Text), rule("group", V::Integer), off("down"), link("but_next_tree", "tree"),
                      link("but_prev_tree", "tree"), link("menu", "pop_menu")});
    add("panel", QList<TKeyRule>{on("visible_ex")} + integers({"min_width", "max_width", "min_height"}));
    add("parent_panel", integers({"min_width", "max_width", "min_height"}) + colours({"color"}));
    add("scroll_box", colours({"color"}));
    add("split", {});
    add("track_bar", {});
    add("progress_bar", {});
    add("label", {rule("caption", V::Text), off("url"), off("cut_length"), rule("text_align", V::TextAlign),
                  off("word_wrap"), off("auto_size"), link("html_title", "html")});
    add("edit_box", {off("only_number"), link("min_link", "edit_box")});
    add("check_box", {rule("caption", V::Text), off("check"), rule("enable_control", V::ObjectList)});
    add("r_button", {rule("caption", V::Text), off("check")});
    add("combo_box", {rule("count_line", V::Integer), rule("load", V::File), off("read_only")});
    add("list_box", {rule("load", V::File), off("multiselect")});
    add("spin_edit", integers({"min", "max"}));
    add("tree", integers({"min_width", "min_height", "max_width", "max_height"})
                    + QList<TKeyRule>{rule("load", V::File), on("bordur"), off("open_block"), link("link_html", "html"),
                                      rule("font_select", V::Font), link("but_next", "sp_button"),
                                      link("but_prev", "sp_button")}
                    + colours({"color", "color_select"}));
    add("tree_ex", QList<TKeyRule>{rule("load", V::File), on("check"), on("bordur"), link("link_html", "html")}
                       + integers({"min_width", "min_height"})
                       + colours({"color_bg", "color_bg_select", "color_text", "color_text_select", "color_track",
                                  "color_scroll"}));
    add("html", QList<TKeyRule>{rule("load", V::File), off("move_cursor"), link("menu", "pop_menu"),
                                link("link_tree_ex", "tree_ex"), link("link_tree", "tree"), link("label_title", "label"),
                                rule("font_name", V::Text), off("move"), rule("action", V::Command)}
                    + integers({"font_size", "min_width", "min_height"}) + colours({"color"}));
    add("html_grid", integers({"width_table", "height_table", "line", "row", "size_bordur", "font_size",
                               "width_one_row", "width_row"})
                         + QList<TKeyRule>{off("center"), rule("load", V::File), rule("color_even", V::Text),
                                           rule("color_noteven", V::Text), on("color_line"), rule("font_name", V::Text)});
    add("grid", QList<TKeyRule>{rule("font_fix", V::Font), rule("font_cell", V::Font), off("draw_line"),
                                rule("load", V::File)}
                    + colours({"color_noteven", "color_even", "color_fix"})
                    + integers({"width_fix", "print_column", "width_cell"}));
    add("image", QList<TKeyRule>{rule("load", V::File), off("scale"), link("menu", "pop_menu"), off("center"), off("move")}
                     + integers({"min_scale", "max_scale"}));
    add("pic", {});
    add("gif", {rule("load", V::File)});
    add("list_img", {rule("load", V::File), rule("color", V::Colour), off("center"), off("scroll"),
                     link("next_button", "button"), link("prev_button", "button"), fields("next_gif", {1, 2}),
                     fields("prev_gif", {1, 2})});
    add("diagram", integers({"max", "height_line", "margin", "separate"})
                       + colours({"color_separat", "color_polosa"})
                       + QList<TKeyRule>{rule("font_caption", V::Font), rule("font_number", V::Font), rule("load", V::File)});
    add("flash", {rule("load", V::File), off("loop"), link("track_bar", "track_bar")});
    add("media", {rule("load", V::File), link("track_bar", "track_bar")});
    return t;
}

const QHash<QString, QList<TKeyRule>> &ownKeys()
{
    static const QHash<QString, QList<TKeyRule>> table = buildOwnKeys();
    return table;
}

// Types that are no placed object: their sections never reach the common keys.
bool takesCommonKeys(const QString &type)
{
    const TTypeRow *row = FindTypeRow(type);
    return row && type != QLatin1String("pop_menu") && type != QLatin1String("hot_key") && type != QLatin1String("none");
}

std::optional<TKeyRule> findIn(const QList<TKeyRule> &rules, const QString &key)
{
    for (const TKeyRule &candidate : rules)
        if (candidate.key == key)
            return candidate;
    return std::nullopt;
}

} // namespace

QStringList KnownTypes()
{
    return FactoryTypeNames();
}

bool IsKnownType(const QString &type)
{
    return FindTypeRow(type.toLower()) != nullptr;
}

bool IsContainerType(const QString &type)
{
    const TTypeRow *row = FindTypeRow(type.toLower());
    return row && (row->flags & TTypeRow::Container);
}

QList<TKeyRule> OwnKeyRules(const QString &type)
{
    return ownKeys().value(type.toLower());
}

QList<TKeyRule> SharedKeyRules(const QString &type)
{
    const TTypeRow *row = FindTypeRow(type.toLower());
    if (!row)
        return {};
    QList<TKeyRule> rules;
    if (row->shared & SharedAction)
        rules.append(rule("action", V::Command));
    if (row->shared & SharedAnchor)
        rules.append(rule("anchor", V::Placement));
    if (row->shared & SharedHint)
        rules.append(rule("hint", V::Text));
    if (row->shared & SharedFont)
        rules.append(rule("font", V::Font));
    if (row->shared & SharedSkin)
        rules.append(row->flags & TTypeRow::SkinFile ? fields("skin", {2}) : fields("skin", {}));
    return rules;
}

QList<TKeyRule> CommonKeyRules(const QString &type)
{
    const QString lower = type.toLower();
    if (lower == QLatin1String("form")) {
        // The window takes its geometry and state; it is never aligned or placed.
        return integers({"left", "top", "width", "height"})
               + QList<TKeyRule>{on("enabled"), on("visible"), rule("cursor", V::Cursor)};
    }
    if (!takesCommonKeys(lower))
        return {};
    const TKeyValue size = IsPanelKind(lower) ? V::Size : V::Integer;
    return integers({"left", "top"})
           + QList<TKeyRule>{rule("width", size), rule("height", size), on("enabled"), on("visible"),
                             rule("cursor", V::Cursor), rule("align", V::Align), rule("anchor", V::Placement)};
}

std::optional<TKeyRule> FindKeyRule(const QString &type, const QString &key)
{
    const QString lowerType = type.toLower();
    const QString lowerKey = key.toLower();
    if (!IsKnownType(lowerType))
        return std::nullopt;
    if (lowerKey == QLatin1String("type") || lowerKey == QLatin1String("master"))
        return rule(lowerKey == QLatin1String("type") ? "type" : "master", V::Text);
    // Every entry of a hot-key section is a hot key of its own name.
    if (lowerType == QLatin1String("hot_key"))
        return rule("", V::Text);
    // The type's own table first: where a key is both, the type's meaning is what the user sees
    // last (the own keys run after the common pass).
    if (auto own = findIn(ownKeys().value(lowerType), lowerKey))
        return own;
    if (auto shared = findIn(SharedKeyRules(lowerType), lowerKey))
        return shared;
    return findIn(CommonKeyRules(lowerType), lowerKey);
}

bool TypeTakesKey(const QString &type, const QString &key)
{
    return FindKeyRule(type, key).has_value();
}
