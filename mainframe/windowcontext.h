// SPDX-License-Identifier: Apache-2.0
// What the window's panels read of it: the host it is bound to and the task selected in the
// tree. The window owns it and keeps it current; the panels only read it.
#ifndef MAINFRAME_WINDOWCONTEXT_H
#define MAINFRAME_WINDOWCONTEXT_H

class IDesignerHost;
class IInspectionTask;

namespace rk {

class DesignerOptions;

struct WindowContext {
    IDesignerHost* host = nullptr;
    // Second host pointer from binding; handed on to the parameter manager, never dereferenced.
    void* hostUser = nullptr;
    // Task of the selected tree node, or null.
    IInspectionTask* currentTask = nullptr;
    // The designer's options, handed to the dialogs the panels make; null reads the defaults.
    const rk::DesignerOptions* options = nullptr;
};

} // namespace rk

#endif // MAINFRAME_WINDOWCONTEXT_H
