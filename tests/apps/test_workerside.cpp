// SPDX-License-Identifier: Apache-2.0
// The worker's side of the pool: a worker that keeps its freed memory gets a freed large block
// back without faulting its pages in again.
#include "apps/workerside.h"

#include <QtTest>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

namespace {

// The size of a 5 MP image's labels (32-bit) with some room: above glibc's default threshold
// for a mapping of its own.
constexpr size_t kBlockBytes = 24u * 1024 * 1024;
constexpr long kPageBytes = 4096;

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Allocates, writes and frees a block; the page faults that took. Through volatile pointers so
// that the compiler cannot leave the allocation out.
long faultsOfOneBlock()
{
    void* (*volatile allocate)(size_t) = std::malloc;
    void (*volatile release)(void*) = std::free;
    const long before = minorFaults();
    auto* block = static_cast<char*>(allocate(kBlockBytes));
    if (!block)
        return -1;
    std::memset(block, 1, kBlockBytes);
    const long faults = minorFaults() - before;
    release(block);
    return faults;
}

} // namespace

class TestWorkerSide : public QObject {
    Q_OBJECT
private slots:
    void freedBlockIsReusedWithoutFaults()
    {
#ifndef __GLIBC__
        QSKIP("the memory setting is glibc's");
#else
        keepFreedMemory();
        const long pages = long(kBlockBytes) / kPageBytes;
        const long first = faultsOfOneBlock();
        QVERIFY2(first > pages / 2, qPrintable(QString::number(first))); // fresh memory faults
        const long second = faultsOfOneBlock();
        QVERIFY2(second >= 0 && second < pages / 20, qPrintable(QString::number(second)));
#endif
    }
};

QTEST_GUILESS_MAIN(TestWorkerSide)
#include "test_workerside.moc"
