/*
 * Checks the device-kind table against the supported-interface table. Every kind is found again by
 * its ids and by its kind code, and each has a command-role row. Every feature tab its page shows
 * leads to a panel that exists.
 */
#include "core/devices/device_kinds.h"
#include "core/devices/supported_interface.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace v38 {
namespace {

TEST(DeviceKinds, TablesAgreeWithTheSupportedInterfaces) {
    for (size_t i = 0; i < kDeviceKindCount; ++i) {
        // Both lookups must return index i, so no earlier row may answer for this kind's ids,
        // variant or code.
        const DeviceKindInfo& kind = DeviceKindTable()[i];
        EXPECT_EQ(findDeviceKind(kind.vendorId, kind.productId, kind.iconKind, kind.iconVariant),
                  static_cast<int>(i));
        EXPECT_EQ(kindIndexOfKindCode(kind.iconKind), static_cast<int>(i));
        // The cable-route command interface of the kind is in the supported table.
        bool found = false;
        // Scans every row of the supported table; any row with the kind's vendor, product, kind
        // code and the command role counts.
        for (const SupportedInterface& row : SupportedInterfaceTable())
            found = found || (row.vendorId == kind.vendorId && row.productId == kind.productId &&
                              row.kind == kind.iconKind && row.role == kRoleCommand);
        EXPECT_TRUE(found) << kind.name;
    }
    EXPECT_EQ(findDeviceKind(0x320F, 0x2000, kKindMouseReceiver, 0),
              -1); // the receivers have no row of their own
    // The receiver's code still maps to the mouse's kind index.
    EXPECT_EQ(kindIndexOfKindCode(kKindMouseReceiver), kKindIndexMouse);
    // The code made from the number 4 belongs to no kind, so the lookup gives -1.
    EXPECT_EQ(kindIndexOfKindCode(kindCodeFromNumber(4)), -1);
}

// A feature tab a kind shows never opens an empty place of its page.
TEST(DeviceKinds, FeatureTabsOpenOnlyPlacesWithPanels) {
    std::set<std::string> pageClasses;
    for (const DeviceKindInfo& kind : DeviceKindTable()) {
        SCOPED_TRACE(kind.name);
        pageClasses.insert(kind.pageClassName);
        for (int type = 1; type <= kFunctionPageTypeCount; ++type) {
            if (!kind.showsFeature(type))
                continue;
            FunctionTabs tabs = functionPageTabs(type, kind.iconKind);
            // A negative keyFunctionTab is treated as key tab 0.
            int keyTab = tabs.keyFunctionTab < 0 ? 0 : tabs.keyFunctionTab;
            // functionTab 0 means the page opens among the key-function tabs, so that key tab's
            // panel must exist. Otherwise the function tab's own panel must exist.
            if (tabs.functionTab == 0)
                EXPECT_NE(kind.panels.keyFunctionTabs[static_cast<size_t>(keyTab)], nullptr)
                    << "type " << type;
            else
                EXPECT_NE(kind.panels.functionTabs[static_cast<size_t>(tabs.functionTab)], nullptr)
                    << "type " << type;
        }
        // Every kind shows lighting, and types 0 and one past the count are refused.
        EXPECT_TRUE(kind.showsFeature(kPageLighting));
        EXPECT_FALSE(kind.showsFeature(0));
        EXPECT_FALSE(kind.showsFeature(kFunctionPageTypeCount + 1));
    }
    // One distinct page class per kind: the set is as large as the table.
    EXPECT_EQ(pageClasses.size(), kDeviceKindCount);
}

} // namespace
} // namespace v38
