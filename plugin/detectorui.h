// SPDX-License-Identifier: Apache-2.0
// The designer instance a host drives through IDetectorUI; owns the main window.
#ifndef PLUGIN_DETECTORUI_H
#define PLUGIN_DETECTORUI_H

#include "plugin/qttranslation.h"
#include "roi/designeroptions.h"
#include <rkdesigner/rkdesigner.h>

class CMainFrame;

class CDetectorUI : public IDetectorUI {
public:
    CDetectorUI();
    virtual ~CDetectorUI();

    bool Init() override;
    bool Exit() override;
    bool ShowDesigner() override;
    bool SetOptions(QVariantMap options) override;

    void setHost(IDesignerHost* newHost, void* newHostUser);
    CMainFrame* mainWindow() const { return window; }
    // What the host set through SetOptions; this designer's alone.
    const rk::DesignerOptions& options() const { return hostOptions; }

private:
    // Qt's own texts in the designer's language while this designer lives; made before the
    // window and removed after it.
    rk::QtTranslation qtTexts;
    CMainFrame* window = nullptr;
    IDesignerHost* host = nullptr;
    void* hostUser = nullptr;
    // Outlives the window, which keeps a pointer to it.
    rk::DesignerOptions hostOptions;
};

#endif // PLUGIN_DETECTORUI_H
