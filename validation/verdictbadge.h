// SPDX-License-Identifier: Apache-2.0
// The verdict of the last run in large letters in the top right corner of a viewer: OK on green,
// NG on red, 错误 on dark red; hidden when the run had no verdict.
#ifndef VALIDATION_VERDICTBADGE_H
#define VALIDATION_VERDICTBADGE_H

#include "verdict/limits.h"

#include <QLabel>

namespace rk {

class VerdictBadge : public QLabel {
    Q_OBJECT
public:
    // Placed over the viewport of viewer, and kept in its corner when the viewer is resized.
    explicit VerdictBadge(QWidget* viewer);

    void showVerdict(rk::Verdict verdict);
    rk::Verdict verdict() const { return shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* viewer = nullptr;
    rk::Verdict shown = rk::Verdict::None;
};

} // namespace rk

#endif // VALIDATION_VERDICTBADGE_H
