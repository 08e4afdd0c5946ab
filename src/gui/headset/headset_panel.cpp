/*
 * Holds a headset device and its HeadsetPanelState, registers the panel as the listener for its
 * part, and turns change notices from any thread into one queued refresh on the panel's thread.
 * Writes go through run, which posts the operation to the page's job queue and sends its integer
 * result back in a queued call that updates the status line and then calls done. refresh, run and
 * the destructor first check that the headset is still the page's device, so once the page has
 * moved on to another device the panel stops touching the old one.
 */
#include "gui/headset/headset_panel.h"

#include "core/devices/headset/eq_curve_store.h"
#include "core/devices/headset/headset_operations.h"
#include "core/operations/operation_table.h"

#include "core/devices/device_job_queue.h"
#include "core/devices/zelvix_usb_device.h"
#include "gui/devices/device_page.h"
#include "gui/devices/device_panels.h"
#include "gui/settings/setting_status.h"
#include "gui/ui/language_texts.h"

#include <QLabel>
#include <QPointer>

namespace v38 {

HeadsetPanel::HeadsetPanel(const DevicePanelContext& context, CZelvixUSBDevice* headset,
                           HeadsetPanelPart part, const char* statusName, QWidget* parent)
    : PanelBase(parent), m_page(context.page), m_headset(headset), m_jobs(context.jobs), m_part(part),
      m_statusName(statusName) {
    // Precondition: the headset is one canShow accepts, so this ability is present.
    m_state = m_headset->ability<HeadsetPanelState>();
    m_state->setListener(m_part, this);
}

bool HeadsetPanel::canShow(CZelvixUSBDevice* device) {
    return abilityOf<HeadsetPanelState>(device) && abilityOf<VoiceAbility>(device);
}

HeadsetPanel::~HeadsetPanel() {
    // Waits for a call under way, so none reaches the panel after this.
    if (HeadsetPanelState* state = liveState())
        state->setListener(m_part, nullptr);
}

CZelvixUSBDevice* HeadsetPanel::liveHeadset() const {
    // With no page, or once the page is destroyed and the QPointer reads null, the panel falls
    // back on its own headset pointer.
    if (!m_page)
        return m_headset;
    return m_page->device() == m_headset ? m_headset : nullptr;
}

HeadsetPanelState* HeadsetPanel::liveState() const {
    return liveHeadset() ? m_state : nullptr;
}

void HeadsetPanel::headsetPanelChanged(const HeadsetPanelState&) {
    // Many changes in a row are shown once; the panel outlives this call (its destructor waits).
    if (m_refreshQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before refreshing, so a change published during refresh queues
            // another call.
            m_refreshQueued = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void HeadsetPanel::refresh() {
    if (HeadsetPanelState* state = liveState())
        showView(state->view());
}

void HeadsetPanel::showEvent(QShowEvent* event) {
    PanelBase::showEvent(event);
    refresh();
}

const char* HeadsetPanel::audioResultText(int result) {
    if (result == 1)
        return nullptr;
    // Example: kAudioUnavailable gets its own text, and every result that is neither 1 nor that
    // code shows the refused text.
    if (result == kAudioUnavailable)
        return "hs_audio_unavailable_text";
    return "hs_audio_refused_text";
}

void HeadsetPanel::run(std::function<int(CZelvixUSBDevice&)> operation, ResultText resultText,
                       std::function<void(int)> done) {
    CZelvixUSBDevice* headset = liveHeadset();
    if (!headset)
        return;
    QPointer<HeadsetPanel> self(this);
    // The job holds a QPointer rather than the panel itself, because it may finish after the panel
    // is gone; headset was checked as live when the job was posted.
    m_jobs->post([self, headset, operation = std::move(operation), resultText, done = std::move(done)] {
        const int result = operation(*headset);
        // The result goes back through a queued call, so the status line and done run on the
        // panel's thread.
        QMetaObject::invokeMethod(
            self.data(),
            [self, result, resultText, done] {
                // Checked again on the panel's thread, since the panel may have been deleted after
                // the job ran.
                if (!self)
                    return;
                self->showStatus(resultText(result));
                if (done)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

void HeadsetPanel::runSetting(const char* setting, const OperationValues& values, ResultText resultText,
                              std::function<void(int)> done) {
    run(
        [setting, values](CZelvixUSBDevice& headset) {
            OperationOutcome outcome;
            const int result = runOperation(headset, setting, values, outcome);
            // A missing or refused curve becomes kHeadsetBadArgument and a taken name becomes the
            // curve store's kDuplicate, so resultText sees codes it knows.
            switch (result) {
            case kHeadsetNoCurve:
            case kHeadsetCurveRefused:
                return kHeadsetBadArgument;
            case kHeadsetNameTaken:
                return EqCurveStore::kDuplicate;
            default:
                // Otherwise a refusal recorded by the operation wins over its return value.
                return outcome.refusal != 0 ? outcome.refusal : result;
            }
        },
        resultText, std::move(done));
}

void HeadsetPanel::showStatus(const char* textId) {
    auto* label = findControlAs<QLabel>(QLatin1String(m_statusName));
    // A null id shows the result 1 in the status line.
    if (textId)
        showSettingRefused(label, textId);
    else
        showSettingResult(label, 1);
}

void HeadsetPanel::showOffer(const HeadsetAudioView& view, AudioFeature feature, const char* group,
                             const char* note) {
    const AudioFeatureOffer offer = audioFeatureOffer(view, feature);
    if (QWidget* widget = findControl(QLatin1String(group)))
        widget->setEnabled(offer.usable);
    if (auto* label = findControlAs<QLabel>(QLatin1String(note))) {
        // The feature's note stays hidden when the whole layer is away, because showLayerNote says
        // that once for the panel.
        const bool shown = !offer.usable && !offer.wholeLayer;
        if (shown)
            setControlTextId(label, QLatin1String(offer.noteId));
        label->setVisible(shown);
    }
}

void HeadsetPanel::showLayerNote(const HeadsetAudioView& view, const char* note) {
    // Any feature tells whether the whole layer is away.
    const AudioFeatureOffer offer = audioFeatureOffer(view, AudioFeature::Equaliser);
    if (auto* label = findControlAs<QLabel>(QLatin1String(note))) {
        if (offer.wholeLayer)
            setControlTextId(label, QLatin1String(offer.noteId));
        label->setVisible(offer.wholeLayer);
    }
}

} // namespace v38
