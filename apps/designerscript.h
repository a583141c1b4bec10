// SPDX-License-Identifier: Apache-2.0
// A scripted walk through the designer's window after start, the way a user clicks: pick a
// task and an algorithm, run it, open a ROI parameter's editor and radially unlock its pair,
// then (optionally) save the window on top as PNG. Used for the documentation's pictures.
#ifndef APPS_DESIGNERSCRIPT_H
#define APPS_DESIGNERSCRIPT_H

#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <QString>

class QTimer;
class QWidget;

struct DesignerScriptOptions {
    QString task;      // tree node text of the task to click (the first of that name)
    QString algorithm; // name of the task's algorithm to click
    bool runAlgorithm = false;
    QString roiParameter; // input parameter whose ROI editor is opened
    bool radialUnlock = false;
    QString validateFolder; // the validation window opens and runs on this folder's images
    QSize windowSize;       // the designer's window is resized to this when valid
    QString screenshotFile; // where the window on top is saved at the end; none: stay open
};

class DesignerScript : public QObject {
    Q_OBJECT
public:
    explicit DesignerScript(const DesignerScriptOptions& options, QObject* parent = nullptr);

    // Starts polling for the designer's window; finished() follows once every step is done.
    void start();
    // Whether a command line asks for anything beyond showing the designer.
    static bool needed(const DesignerScriptOptions& options);

signals:
    // ok false: a step could not be done (error says which) or the screenshot was not written.
    void finished(bool ok, const QString& error);

private:
    enum class Step {
        WaitWindow,
        ClickTask,
        ClickAlgorithm,
        RunAlgorithm,
        OpenParameterMenu,
        ChooseEdit,
        OpenRoiEditor,
        WaitRoiEditor,
        OpenRoiMenu,
        ChooseRadialUnlock,
        OpenValidation,
        WaitValidation,
        Settle,
        Done
    };

    bool eventFilter(QObject* watched, QEvent* event) override;
    void poll();
    // Tries the step once the event loop has handled what is pending now.
    void pollSoon();
    // Runs the step; true when it is done and the script moves on.
    bool runStep();
    void fail(const QString& error);
    void finish();
    void enter(Step next);

    DesignerScriptOptions options;
    QTimer* timer = nullptr;
    QElapsedTimer stepClock;
    Step step = Step::WaitWindow;
    QWidget* window = nullptr;
    QWidget* validation = nullptr; // the validation window once it runs; the picture shows it
    int algorithmRow = -1;
    int settleRounds = 0;
    int settleLoopLevel = 0; // the event loop level the last step's effects are complete in
    int stepsEntered = 0;
    bool pollPosted = false;
};

#endif // APPS_DESIGNERSCRIPT_H
