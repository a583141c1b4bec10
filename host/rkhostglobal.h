// SPDX-License-Identifier: Apache-2.0
// Export macro of the reference host library (symbols are hidden by default).
#ifndef HOST_RKHOSTGLOBAL_H
#define HOST_RKHOSTGLOBAL_H

#if defined(_WIN32)
#if defined(RKHOST_BUILDING)
#define RKHOST_EXPORT __declspec(dllexport)
#else
#define RKHOST_EXPORT __declspec(dllimport)
#endif
#else
#define RKHOST_EXPORT __attribute__((visibility("default")))
#endif

#endif // HOST_RKHOSTGLOBAL_H
