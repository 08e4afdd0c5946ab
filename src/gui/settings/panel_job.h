// A settings panel's job on its device's queue: work runs there, and what it returns reaches show on
// the panel's thread, unless the panel has gone by then.
#pragma once

#include "core/devices/device_job_queue.h"

#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace v38 {

template <class Panel, class Work, class Show>
bool postPanelJob(Panel* panel, DeviceJobQueue& jobs, Work work, Show show) {
    QPointer<Panel> self(panel);
    return jobs.post([self, work = std::move(work), show = std::move(show)]() mutable {
        auto answer = work();
        QMetaObject::invokeMethod(
            self.data(),
            [self, show, answer = std::move(answer)] {
                if (self)
                    show(*self, answer);
            },
            Qt::QueuedConnection);
    });
}

} // namespace v38
