// SimStateStore: keeps the virtual devices' memory in a folder between runs (--sim-state DIR). Each
// product has one file there, named after its identity and model; it is loaded when the store is
// attached to a backend, written again when a write sequence on that device ends (by the store's
// saver thread, so the virtual bus never waits for the disk) and when the store is closed. Writes
// are atomic; a file that cannot be used is refused with a warning and the device starts from its
// factory state.
#pragma once

#include "core/platform/worker_thread.h"
#include "sim/firmware_model.h"
#include "sim/identity.h"
#include "sim/virtual_hid_backend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace v38::sim {

class SimStateStore {
public:
    // Receives each problem in one line, from whichever thread met it.
    using Warning = std::function<void(const std::string& message)>;

    // Uses folder, creating it (and its parents) when missing. Null with error when it is not a
    // folder the process can write to.
    static std::unique_ptr<SimStateStore> open(const std::string& folder, Warning warning,
                                               std::string& error);
    // Stops listening to the devices, lets the saver finish and saves what changed.
    ~SimStateStore();
    SimStateStore(const SimStateStore&) = delete;
    SimStateStore& operator=(const SimStateStore&) = delete;

    // Loads every product's file into its firmware (missing: factory state) and from now on saves
    // after each sequence that wrote memory. Call once, before any device is opened.
    void attach(VirtualHidBackend& backend);
    // Writes the file of every product whose memory differs from its file; false when a write failed
    // (each failure was warned about).
    bool saveAll();
    // Returns once every save that an ended sequence asked for so far has been carried out.
    void waitForSaves();

    const std::string& folder() const { return folder_; }
    // "keyboard-v38-k1.simstate": the cable identity's name and the model name of the information
    // block, in lower case with anything but letters and digits as '-'.
    static std::string fileName(Identity cableIdentity, const FirmwareModel& firmware);

    struct ProductFile;
    struct SaveQueue;

private:
    SimStateStore(std::string folder, Warning warning);
    void runSaver(std::stop_token stop);

    std::string folder_;
    Warning warning_;
    std::vector<std::shared_ptr<ProductFile>> products_;
    // Shared with the devices' listeners, which may still hold it while the store winds down.
    std::shared_ptr<SaveQueue> queue_;
    WorkerThread saver_{"sim:state"};
};

} // namespace v38::sim
