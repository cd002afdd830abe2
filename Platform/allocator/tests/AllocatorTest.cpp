#include <gtest/gtest.h>

#if KX_MIMALLOC
#include <mimalloc.h>
#endif
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Allocation {
    const char* how;
    std::function<void*()> allocate;
    std::function<void(void*)> release;
};

// Every way a library of the process allocates reaches mimalloc, the C library's own callers included (a
// block from strdup freed by another library's free): were the allocator dropped from the link, or named
// after the C library in the program's list, blocks of two heaps would meet in one free.
TEST(Allocator, EveryWayOfAllocatingReachesTheProgramsAllocator) {
#if !KX_MIMALLOC
    GTEST_SKIP() << "this tree keeps the C library's allocator";
#else
    const std::vector<Allocation> cases = {
        {"malloc", [] { return std::malloc(24); }, std::free},
        {"calloc", [] { return std::calloc(3, 40); }, std::free},
        {"realloc", [] { return std::realloc(std::malloc(8), 5000); }, std::free},
        {"aligned_alloc", [] { return std::aligned_alloc(64, 128); }, std::free},
        {"posix_memalign",
         [] {
             void* p = nullptr;
             return ::posix_memalign(&p, 256, 512) == 0 ? p : nullptr;
         },
         std::free},
        {"strdup", [] { return static_cast<void*>(::strdup("copied")); }, std::free},
        {"asprintf",
         [] {
             char* text = nullptr;
             return ::asprintf(&text, "%s-%d", "formatted", 42) < 0 ? nullptr : static_cast<void*>(text);
         },
         std::free},
        {"a 4 MiB block", [] { return std::malloc(4u << 20); }, std::free},
        {"new", [] { return static_cast<void*>(new std::string(100, 'x')); },
         [](void* p) { delete static_cast<std::string*>(p); }},
        {"new[]", [] { return static_cast<void*>(new char[300]); }, [](void* p) { delete[] static_cast<char*>(p); }},
        {"aligned new", [] { return ::operator new (96, std::align_val_t{128}); },
         [](void* p) { ::operator delete (p, std::align_val_t{128}); }},
    };
    for (const Allocation& c : cases) {
        void* block = c.allocate();
        ASSERT_NE(block, nullptr) << c.how;
        EXPECT_TRUE(mi_is_in_heap_region(block)) << c.how;
        c.release(block);
    }
#endif
}

// The system forks while other threads may be allocating (a test, a service starting a child): the child
// must allocate and free freely, including blocks another thread allocated before the fork.
TEST(Allocator, AChildForkedWhileThreadsAllocateAllocatesAndFrees) {
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> ready{0};
    std::vector<std::unique_ptr<std::string>> fromThreads(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < fromThreads.size(); ++t)
        threads.emplace_back([&, t] {
            fromThreads[t] = std::make_unique<std::string>(1000 + t, 'x');
            ++ready;
            std::vector<std::string> kept;
            for (std::size_t i = 0; !stop; ++i) {
                kept.emplace_back(16 + i % 3000, 'y');
                if (kept.size() > 64) kept.clear();
            }
        });
    while (ready < fromThreads.size()) std::this_thread::yield();
    for (int fork = 0; fork < 20; ++fork) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(20);  // a deadlock ends the child, and the test reports it
            for (auto& block : fromThreads) block.reset();
            for (std::size_t size : {16u, 700u, 70000u, 4u << 20}) {
                std::vector<void*> blocks;
                for (int i = 0; i < 50; ++i) blocks.push_back(std::malloc(size));
                for (void* b : blocks) std::free(b);
            }
            std::thread([] { std::free(std::malloc(100)); }).join();
            ::_exit(0);
        }
        ASSERT_GT(child, 0);
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "fork " << fork << ", status " << status;
    }
    stop = true;
    for (auto& thread : threads) thread.join();
}

}  // namespace
