// SPDX-License-Identifier: Apache-2.0
// The worker's side of the pool: a worker that keeps its freed memory gets a freed large block
// back without faulting its pages in again.
#include "apps/workerside.h"

#include <QtTest>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

// A sanitizer's allocator stands in for glibc's and takes no glibc memory settings.
#if defined(__SANITIZE_ADDRESS__)
#define RK_GLIBC_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RK_GLIBC_ALLOCATOR 0
#endif
#endif
#if !defined(RK_GLIBC_ALLOCATOR) && defined(__GLIBC__)
#define RK_GLIBC_ALLOCATOR 1
#elif !defined(RK_GLIBC_ALLOCATOR)
#define RK_GLIBC_ALLOCATOR 0
#endif

#if RK_GLIBC_ALLOCATOR
namespace {

constexpr long kPageBytes = 4096;
constexpr size_t kMegabyte = 1024 * 1024;

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Allocates, writes and frees a block; the page faults that took. Through volatile pointers so
// that the compiler cannot leave the allocation out.
long faultsOfOneBlock(size_t bytes)
{
    void* (*volatile allocate)(size_t) = std::malloc;
    void (*volatile release)(void*) = std::free;
    const long before = minorFaults();
    auto* block = static_cast<char*>(allocate(bytes));
    if (!block)
        return -1;
    std::memset(block, 1, bytes);
    const long faults = minorFaults() - before;
    release(block);
    return faults;
}

} // namespace
#endif

class TestWorkerSide : public QObject {
    Q_OBJECT
private slots:
    void freedBlockIsReusedWithoutFaults_data()
    {
        QTest::addColumn<int>("megabytes");
        // Above glibc's default threshold for a mapping of its own, and above the most that
        // threshold can be set to (a 20 MP colour overlay is 60 MB).
        QTest::newRow("labels of a 5 MP image") << 24;
        QTest::newRow("colour overlay of a 20 MP image") << 64;
    }
    void freedBlockIsReusedWithoutFaults()
    {
#if !RK_GLIBC_ALLOCATOR
        QSKIP("the memory setting is glibc's allocator's, and this build does not use it (another C library, or a "
              "sanitizer's allocator)");
#else
        QFETCH(int, megabytes);
        keepFreedMemory();
        const size_t bytes = size_t(megabytes) * kMegabyte;
        const long pages = long(bytes) / kPageBytes;
        // A size this process has not used before: its pages are fresh.
        const long first = faultsOfOneBlock(bytes);
        QVERIFY2(first > pages / 2, qPrintable(QString::number(first)));
        const long second = faultsOfOneBlock(bytes);
        QVERIFY2(second >= 0 && second < pages / 20, qPrintable(QString::number(second)));
#endif
    }
};

QTEST_GUILESS_MAIN(TestWorkerSide)
#include "test_workerside.moc"
