/*
 * Maps device kind codes to their names and back by a linear search of a small table. It also
 * gives each profile kind's visibility for the feature tabs from a fixed table of rows.
 */
#include "core/profiles/profile_kinds.h"

#include "core/platform/text_utils.h"

namespace v38 {

namespace {

constexpr auto K = TabVisibility::Keep;
constexpr auto H = TabVisibility::Hide;
constexpr auto S = TabVisibility::Show;

// tabs has one entry per element of kFeatureTabs, so adding a tab needs a new column in every row
// of kTabRows.
struct TabRow {
    int kind;
    std::array<TabVisibility, kFeatureTabs.size()> tabs;
};

// Columns in kFeatureTabs order: cursor, macro, system, key, deng, 6533_voice, magic, Virtual7.1.
// Kinds 4 to 6 belong to no current device; their pages would look as listed.
constexpr TabRow kTabRows[] = {
    {1, {H, K, K, K, K, K, K, K}}, {2, {K, K, K, K, K, K, K, K}}, {3, {H, H, H, H, K, K, K, K}},
    {4, {H, H, K, H, K, K, K, K}}, {5, {H, H, H, H, K, K, K, K}}, {6, {K, K, K, K, K, K, K, K}},
    {7, {H, H, H, H, K, S, S, S}},
};

struct KindName {
    DeviceKindCode kind;
    std::string_view name;
};

// Lookups return the first match. The cable codes are listed before the receiver codes, so
// kindCodeForName("keyboard") gives kProfileKindKeyboard and never kKindKeyboardReceiver.
constexpr KindName kKindNames[] = {
    {kProfileKindKeyboard, "keyboard"},  {kProfileKindMouse, "mouse"},
    {kProfileKindMousePad, "MousePad"},  {kProfileKindHeadset, "HD"},
    {kKindKeyboardReceiver, "keyboard"}, {kKindMouseReceiver, "mouse"},
};

} // namespace

std::string_view kindNameForCode(DeviceKindCode kind) {
    for (const KindName& k : kKindNames)
        if (k.kind == kind)
            return k.name;
    return {};
}

// The comparison ignores letter case, so "MOUSE" and "mouse" both give kProfileKindMouse.
DeviceKindCode kindCodeForName(std::string_view name) {
    for (const KindName& k : kKindNames)
        if (equalsIgnoringCase(k.name, name))
            return k.kind;
    return kKindNone;
}

// A kind with no row, such as 0 or 8, gets Keep for every tab.
std::array<TabVisibility, kFeatureTabs.size()> featureTabVisibility(int kind) {
    for (const TabRow& row : kTabRows)
        if (row.kind == kind)
            return row.tabs;
    std::array<TabVisibility, kFeatureTabs.size()> keep{};
    keep.fill(TabVisibility::Keep);
    return keep;
}

} // namespace v38
