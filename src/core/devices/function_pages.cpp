/*
 * Records the page type and the tabs it maps to, adopts each non-negative tab, then tells the
 * listener so the page re-reads them.
 */
#include "core/devices/function_pages.h"

namespace v38 {

void FunctionPages::show(int type, DeviceKindCode kind) {
    pageType_ = type;
    lastSelection_ = functionPageTabs(type, kind);
    if (lastSelection_.functionTab >= 0)
        functionTab_ = lastSelection_.functionTab;
    if (lastSelection_.keyFunctionTab >= 0)
        keyFunctionTab_ = lastSelection_.keyFunctionTab;
    if (listener_)
        listener_->functionPagesChanged(*this);
}

} // namespace v38
