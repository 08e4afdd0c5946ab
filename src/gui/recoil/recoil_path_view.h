// RecoilPathView: the path a recoil pattern drags the pointer along, bullet after bullet, with the
// chosen bullet marked, so a change of one bullet shows where it lands in the whole spray.
#pragma once

#include "core/macros/recoil_patterns.h"

#include <QWidget>

#include <vector>

namespace v38 {

class RecoilPathView : public QWidget {
    Q_OBJECT
public:
    explicit RecoilPathView(QWidget* parent = nullptr);

    void setPattern(const std::vector<RecoilBullet>& bullets, int selectedBullet);
    const std::vector<RecoilBullet>& pattern() const { return m_bullets; }
    int selectedBullet() const { return m_selected; }

    QSize sizeHint() const override { return {168, 180}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<RecoilBullet> m_bullets;
    int m_selected = -1;
};

} // namespace v38
