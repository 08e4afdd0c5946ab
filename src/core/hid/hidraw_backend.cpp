/*
 * Exposes the hidraw nodes found under a sysfs root as one path per top-level collection.
 * listPaths builds those paths from each node's identity and parsed descriptor. open() maps a path
 * back to its node name, rereads the node and checks the path's markers against what the node is
 * now. It then opens the node non-blocking, checks the identity again, and hands the descriptor
 * and descriptor to a HidrawHandle. Injected roots redirect all of this, and change watching is
 * offered only with the system roots.
 */
#include "core/hid/hidraw_backend.h"

#include "core/hid/hid_path.h"
#include "core/hid/hidraw_handle.h"
#include "core/hid/hidraw_sysfs.h"
#include "core/hid/report_descriptor.h"
#include "core/hid/udev_change_watch.h"
#include "core/platform/text_utils.h"

#include <cctype>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace v38 {

namespace {

int openDeviceNode(const std::string& nodePath, int flags) {
    return ::open(nodePath.c_str(), flags);
}

// A descriptor counts only when it parses into at least one collection.
bool parseNodeDescriptor(const HidrawNodeInfo& info, ReportDescriptor& descriptor,
                         DescriptorError* error = nullptr) {
    // Set first, so a node whose descriptor was never read reports Malformed without calling the
    // parser.
    if (error)
        *error = DescriptorError::Malformed;
    return info.descriptorRead &&
           parseReportDescriptor(info.descriptor.data(), info.descriptor.size(), descriptor, error) &&
           !descriptor.collections.empty();
}

// Checks the markers of a path against what the node is now; a path listed for an earlier device
// on the same node no longer matches. On success index is the collection the path names.
HidOpenError matchPath(const std::string& path, const std::string& node, const HidrawNodeInfo& info,
                       ReportDescriptor& descriptor, size_t& index) {
    DescriptorError error = DescriptorError::None;
    bool parsed = parseNodeDescriptor(info, descriptor, &error);
    // An unparsable node counts as one collection, so its path must carry marker 0.
    size_t count = parsed ? descriptor.collections.size() : 1;
    unsigned collection = parseHidPathFields(path).collectionNumber;
    // With three collections, collection numbers 1 to 3 are accepted; 0 or 4 means the path is
    // stale.
    if (count > 1 && (collection < 1 || collection > count))
        return HidOpenError::NotFound;
    unsigned marker = count > 1 ? collection : 0;
    // The identity check runs before the descriptor error, so a stale path reads NotFound rather
    // than a descriptor fault.
    if (!equalsIgnoringCase(path,
                            makeHidPath(node, info.vendorId, info.productId, info.interfaceNumber, marker)))
        return HidOpenError::NotFound;
    if (!parsed)
        return error == DescriptorError::OverBudget ? HidOpenError::DescriptorOverBudget
                                                    : HidOpenError::DescriptorUnreadable;
    // Marker 2 selects index 1; marker 0 selects index 0.
    index = marker > 0 ? marker - 1 : 0;
    return HidOpenError::None;
}

HidOpenError openErrorOf(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return HidOpenError::AccessDenied;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return HidOpenError::NotFound;
    default:
        return HidOpenError::Failed;
    }
}

} // namespace

HidrawBackend::HidrawBackend() : HidrawBackend(HidrawRoots{}) {}

HidrawBackend::HidrawBackend(HidrawRoots roots) : roots_(std::move(roots)) {
    const HidrawRoots system;
    // True only when neither the node opener nor the roots were replaced.
    systemRoots_ =
        !roots_.openNode && roots_.sysClassHidraw == system.sysClassHidraw && roots_.dev == system.dev;
    if (!roots_.openNode)
        roots_.openNode = openDeviceNode;
}

std::string HidrawBackend::nodePath(const std::string& nodeName) const {
    std::string root = roots_.dev;
    // Trailing slashes are trimmed, so a dev root of "/dev/" and a name of "hidraw0" give
    // "/dev/hidraw0".
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root + "/" + nodeName;
}

std::string HidrawBackend::nodeNameOf(const std::string& path) const {
    std::string_view node = hidPathNode(path);
    size_t slash = node.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    std::string name(node.substr(slash + 1));
    // A name outside the dev root, or not shaped as a hidraw node name, yields an empty result.
    if (!isHidrawNodeName(name) || nodePath(name) != node)
        return {};
    return name;
}

std::unique_ptr<HidChangeWatch> HidrawBackend::watchChanges() {
    return systemRoots_ ? openUdevHidrawWatch() : nullptr;
}

bool HidrawBackend::listPaths(std::vector<std::string>& paths) {
    paths.clear();
    std::vector<std::string> names;
    if (!listHidrawNodeNames(roots_.sysClassHidraw, names))
        return false;
    for (const std::string& name : names) {
        HidrawNodeInfo info;
        if (!readHidrawNode(roots_.sysClassHidraw, name, info))
            continue;
        // A node whose descriptor does not parse still gets one path, so it shows up; opening it
        // then says why it is of no use.
        ReportDescriptor descriptor;
        // A node whose descriptor has a single collection gets marker 0; otherwise the markers run
        // 1 to count.
        size_t count = parseNodeDescriptor(info, descriptor) ? descriptor.collections.size() : 1;
        for (size_t i = 0; i < count; ++i)
            paths.push_back(makeHidPath(nodePath(name), info.vendorId, info.productId, info.interfaceNumber,
                                        count > 1 ? static_cast<unsigned>(i + 1) : 0));
    }
    return true;
}

std::shared_ptr<HidDeviceHandle> HidrawBackend::open(const std::string& path, const HidOpenMode& mode,
                                                     HidOpenError& error) {
    std::string name = path.size() <= kMaxHidPathLength ? nodeNameOf(path) : std::string();
    // Paths without a '#' are refused along with names that do not resolve.
    if (name.empty() || path.find('#') == std::string::npos) {
        error = HidOpenError::InvalidPath;
        return nullptr;
    }
    HidrawNodeInfo info;
    if (!readHidrawNode(roots_.sysClassHidraw, name, info)) {
        error = HidOpenError::NotFound;
        return nullptr;
    }
    ReportDescriptor descriptor;
    size_t index = 0;
    error = matchPath(path, nodePath(name), info, descriptor, index);
    if (error != HidOpenError::None)
        return nullptr;

    HidrawHandle::Setup setup;
    setup.canRead = mode.read;
    setup.canWrite = mode.write;
    // Without any access asked for, only identity and layout are wanted: the node stays closed.
    if (mode.read || mode.write) {
        // O_NONBLOCK and O_CLOEXEC are added to whichever access mode is asked for.
        int access = mode.read && mode.write ? O_RDWR : mode.read ? O_RDONLY : O_WRONLY;
        setup.fd = roots_.openNode(nodePath(name), access | O_NONBLOCK | O_CLOEXEC);
        if (setup.fd < 0) {
            // EACCES and EPERM map to AccessDenied, and ENOENT, ENODEV and ENXIO to NotFound; any
            // other errno gives Failed.
            error = openErrorOf(errno);
            return nullptr;
        }
    }
    // The node may have changed hands between the check and the open.
    HidrawNodeInfo now;
    if (!readHidrawNode(roots_.sysClassHidraw, name, now) || !now.sameIdentity(info)) {
        // The descriptor opened above is closed here so it does not outlive the refused open.
        if (setup.fd >= 0)
            ::close(setup.fd);
        error = HidOpenError::NotFound;
        return nullptr;
    }

    setup.attributes.vendorId = info.vendorId;
    setup.attributes.productId = info.productId;
    setup.attributes.versionNumber = info.versionNumber;
    setup.descriptor = std::move(info.descriptor);
    setup.collectionIndex = index;
    setup.numberedReports = descriptor.usesReportIds;
    // Only the report ids of the named collection go to the handle.
    setup.reportIds = descriptor.collections[index].reportIds;
    std::shared_ptr<HidDeviceHandle> handle = HidrawHandle::create(std::move(setup));
    error = handle ? HidOpenError::None : HidOpenError::Failed;
    return handle;
}

} // namespace v38
