// SPDX-License-Identifier: Apache-2.0
// A loadable library that is no algorithm library (it exports none of the ABI symbols).
extern "C" __attribute__((visibility("default"))) int notalgo_answer(void) { return 42; }
