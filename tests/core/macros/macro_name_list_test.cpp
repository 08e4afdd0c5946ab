#include "core/macros/macro_name_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace v38 {
namespace {

struct Heard : MacroNameListListener {
    void macroNamesChanged(const std::vector<std::string>& names) override { calls.push_back(names); }
    std::vector<std::vector<std::string>> calls;
};

// The device re-reads its names after every profile change too: only a real change reaches the page,
// and none reaches a page that stopped listening.
TEST(MacroNameListTest, TellsItsListenerOnlyOfChangedNames) {
    MacroNameList list;
    Heard heard;
    list.setListener(&heard);
    list.set({});
    list.set({"macro_1"});
    list.set({"macro_1"});
    list.set({"macro_1", "Reload"});
    list.set({"Reload"});
    EXPECT_EQ(heard.calls,
              (std::vector<std::vector<std::string>>{{"macro_1"}, {"macro_1", "Reload"}, {"Reload"}}));
    list.setListener(nullptr);
    list.set({});
    EXPECT_EQ(heard.calls.size(), 3u);
    EXPECT_TRUE(list.names().empty());
}

} // namespace
} // namespace v38
