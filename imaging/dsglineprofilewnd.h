// SPDX-License-Identifier: Apache-2.0
// Modeless window "线剖面": the grey values along the measuring line, its length and angle, the
// strongest rising and falling edges, and the value under the mouse.
#ifndef IMAGING_DSGLINEPROFILEWND_H
#define IMAGING_DSGLINEPROFILEWND_H

#include "imaging/lineprofile.h"

#include <QWidget>

namespace Ui {
class LineProfileWnd;
}

class QLabel;

namespace rk {

class ProfilePlot;

class CDsgLineProfileWnd : public QWidget {
    Q_OBJECT
public:
    // A separate top-level window that its parent owns and that stays above it.
    explicit CDsgLineProfileWnd(QWidget* parent = nullptr);
    ~CDsgLineProfileWnd() override;

    void setProfile(const rk::LineProfile& profile);

    ProfilePlot* plot() const;
    QLabel* summaryLabel() const;
    QLabel* risingLabel() const;
    QLabel* fallingLabel() const;
    QLabel* readoutLabel() const;

signals:
    // The user closed the window.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showReadout(int sample);

    Ui::LineProfileWnd* ui = nullptr;
};

} // namespace rk

#endif // IMAGING_DSGLINEPROFILEWND_H
