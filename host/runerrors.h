// SPDX-License-Identifier: Apache-2.0
// The host's answer to why a run failed (service RK_SERVICE_RUN_ERRORS): the last run error of
// an algorithm of its workspace.
#ifndef HOST_RUNERRORS_H
#define HOST_RUNERRORS_H

#include "host/rkhostglobal.h"
#include <rkdesigner/rkdesigner.h>

namespace rkhost {

class Workspace;

class RKHOST_EXPORT RunErrors final : public IRunErrors {
public:
    // The workspace is not owned; null answers every question with an empty text.
    explicit RunErrors(Workspace* hostWorkspace = nullptr) : workspace(hostWorkspace) {}
    virtual ~RunErrors() = default;
    void setWorkspace(Workspace* hostWorkspace) { workspace = hostWorkspace; }

    // HostAlgorithm::lastRunError of an algorithm of the workspace; empty for any other pointer.
    QString GetLastRunError(IAlgorithm* algorithm) override;

private:
    Workspace* workspace;
};

} // namespace rkhost

#endif // HOST_RUNERRORS_H
