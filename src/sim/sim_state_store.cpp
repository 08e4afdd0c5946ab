#include "sim/sim_state_store.h"

#include "core/platform/file_io.h"
#include "sim/firmware_state.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <unistd.h>

namespace v38::sim {

// One product's file. The firmware's sequence listener shares it, so a save from a device thread
// never outlives what it uses; the weak pointer keeps the firmware from owning itself.
struct SimStateStore::ProductFile {
    std::string path;
    std::string name;
    std::weak_ptr<FirmwareModel> firmware;
    SimStateStore::Warning warning;
    std::mutex mutex;      // one save at a time, so the newest snapshot is the one written last
    std::string lastBytes; // what the file holds as far as this process knows
    bool writable = true;  // false for a file that exists but could not be read

    bool save() {
        std::shared_ptr<FirmwareModel> model = firmware.lock();
        if (!model || !writable)
            return true;
        std::lock_guard lock(mutex);
        std::string bytes = encodeFirmwareState(model->snapshot());
        if (bytes == lastBytes)
            return true;
        std::string error;
        if (!writeFileAtomically(path, bytes, &error)) {
            warning("cannot save the virtual device state: " + error);
            return false;
        }
        lastBytes = std::move(bytes);
        return true;
    }
};

// Products whose sequence ended since the saver last looked. Counting requests and completions lets
// waitForSaves() wait for exactly what was asked before it.
struct SimStateStore::SaveQueue {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::vector<std::shared_ptr<ProductFile>> pending;
    uint64_t requested = 0;
    uint64_t done = 0;

    void request(const std::shared_ptr<ProductFile>& product) {
        {
            std::lock_guard lock(mutex);
            if (std::find(pending.begin(), pending.end(), product) == pending.end())
                pending.push_back(product);
            ++requested;
        }
        changed.notify_all();
    }
};

std::unique_ptr<SimStateStore> SimStateStore::open(const std::string& folder, Warning warning,
                                                   std::string& error) {
    if (folder.empty()) {
        error = "the folder name is empty";
        return nullptr;
    }
    std::error_code code;
    std::filesystem::path path(folder);
    if (!std::filesystem::exists(path, code) && !std::filesystem::create_directories(path, code) && code) {
        error = folder + ": cannot create the folder: " + code.message();
        return nullptr;
    }
    if (!std::filesystem::is_directory(path, code)) {
        error = folder + ": not a folder";
        return nullptr;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = folder + ": the folder is not writable";
        return nullptr;
    }
    // Temporary files of a run that was killed while saving.
    removeStaleTemporaryFiles(folder, std::chrono::seconds(60));
    return std::unique_ptr<SimStateStore>(new SimStateStore(folder, std::move(warning)));
}

SimStateStore::SimStateStore(std::string folder, Warning warning)
    : folder_(std::move(folder)), warning_(warning ? std::move(warning) : [](const std::string&) {}),
      queue_(std::make_shared<SaveQueue>()) {
    saver_.start([this](std::stop_token stop) { runSaver(stop); });
}

SimStateStore::~SimStateStore() {
    for (const std::shared_ptr<ProductFile>& product : products_)
        if (std::shared_ptr<FirmwareModel> model = product->firmware.lock())
            model->setSequenceEndListener(nullptr);
    // The saver writes what is pending before it ends; a save takes milliseconds.
    if (saver_.stop(std::chrono::seconds(10)) == WorkerThread::StopResult::Late)
        warning_("saving the virtual device state took longer than 10 seconds");
    saveAll();
}

void SimStateStore::runSaver(std::stop_token stop) {
    SaveQueue& queue = *queue_;
    std::unique_lock lock(queue.mutex);
    while (queue.changed.wait(lock, stop, [&queue] { return !queue.pending.empty(); }) ||
           !queue.pending.empty()) {
        std::vector<std::shared_ptr<ProductFile>> batch = std::move(queue.pending);
        queue.pending.clear();
        uint64_t covered = queue.requested;
        lock.unlock();
        for (const std::shared_ptr<ProductFile>& product : batch)
            product->save();
        lock.lock();
        queue.done = covered;
        queue.changed.notify_all();
    }
}

void SimStateStore::waitForSaves() {
    SaveQueue& queue = *queue_;
    std::unique_lock lock(queue.mutex);
    uint64_t target = queue.requested;
    queue.changed.wait(lock, [&queue, target] { return queue.done >= target; });
}

std::string SimStateStore::fileName(Identity cableIdentity, const FirmwareModel& firmware) {
    std::string name = identityName(cableIdentity);
    std::vector<uint8_t> model = firmware.memory(MemoryRegion::Info, kInfoModelName, 16);
    std::string suffix;
    for (uint8_t byte : model) {
        if (byte == 0)
            break;
        char c = static_cast<char>(byte);
        if (std::isalnum(static_cast<unsigned char>(c)))
            suffix += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!suffix.empty() && suffix.back() != '-')
            suffix += '-';
    }
    while (!suffix.empty() && suffix.back() == '-')
        suffix.pop_back();
    if (!suffix.empty())
        name += "-" + suffix;
    return name + ".simstate";
}

void SimStateStore::attach(VirtualHidBackend& backend) {
    for (Identity identity : kAllIdentities) {
        if (isReceiver(identity))
            continue; // the receiver serves the cable identity's firmware
        std::shared_ptr<FirmwareModel> model = backend.firmware(identity);
        if (!model)
            continue;
        auto product = std::make_shared<ProductFile>();
        product->name = fileName(identity, *model);
        product->path = folder_ + "/" + product->name;
        product->firmware = model;
        product->warning = [warning = warning_, name = product->name](const std::string& message) {
            warning(name + ": " + message);
        };

        std::string bytes;
        std::string problem;
        switch (readFileCapped(product->path, kMaxFirmwareStateBytes, bytes)) {
        case FileReadStatus::Missing:
            // A device nobody changes gets no file.
            product->lastBytes = encodeFirmwareState(model->snapshot());
            break;
        case FileReadStatus::Unreadable:
            product->writable = false;
            product->warning("cannot read it (" + unreadableReason(product->path) +
                             "); the device starts from its factory state and the file is left alone");
            break;
        case FileReadStatus::TooLarge:
            problem = "larger than " + std::to_string(kMaxFirmwareStateBytes / 1024) + " KiB";
            break;
        case FileReadStatus::Ok: {
            FirmwareSnapshot snapshot;
            if (decodeFirmwareState(bytes, snapshot, problem) && model->restore(snapshot, problem))
                product->lastBytes = std::move(bytes);
            break;
        }
        }
        if (!problem.empty()) {
            // Kept for the user rather than overwritten by the factory state at the next save.
            bool kept = setFileAside(product->path);
            product->warning("refused: " + problem + "; the device starts from its factory state" +
                             (kept ? " (the file is kept as " + product->name + ".bad)" : ""));
            if (!kept)
                product->writable = false;
        }
        model->setSequenceEndListener([product, queue = queue_] { queue->request(product); });
        products_.push_back(std::move(product));
    }
}

bool SimStateStore::saveAll() {
    bool ok = true;
    for (const std::shared_ptr<ProductFile>& product : products_)
        ok = product->save() && ok;
    return ok;
}

} // namespace v38::sim
