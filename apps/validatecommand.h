// SPDX-License-Identifier: Apache-2.0
// `designer-host validate`: runs a task's algorithm over a labelled image set in worker
// processes and reports one JSON line per image and a summary; `validate --merge` joins the
// lines of several runs (shards); `validate-worker` is the worker those runs start.
#ifndef APPS_VALIDATECOMMAND_H
#define APPS_VALIDATECOMMAND_H

int runValidate(int argc, char** argv);
int runValidateWorker(int argc, char** argv);

#endif // APPS_VALIDATECOMMAND_H
