// SPDX-License-Identifier: Apache-2.0
#include "host/runerrors.h"

#include "host/hostobjects.h"
#include "host/workspace.h"

namespace rkhost {

QString RunErrors::GetLastRunError(IAlgorithm* algorithm)
{
    if (!workspace || !algorithm)
        return QString();
    // The pointer is looked up, not cast: whatever the caller hands in, only the workspace's
    // own algorithms answer.
    for (HostSolution* s : workspace->solutions())
        for (HostTask* t : s->tasks())
            for (HostAlgorithm* a : t->algorithms())
                if (static_cast<IAlgorithm*>(a) == algorithm)
                    return a->lastRunError();
    return QString();
}

} // namespace rkhost
