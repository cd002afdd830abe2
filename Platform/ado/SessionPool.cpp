#include "Platform/ado/SessionPool.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "Platform/ado/ConnectionString.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/VbString.h"

namespace kx::ado {
namespace {

// False once the pool is destroyed at exit: sessions released later simply close.
std::atomic<bool> poolAlive{false};
// The process id, asked of the system once and again in a forked child (every Open and Close asks).
std::atomic<int> processId{0};

// Closes sessions outside the pool's lock: closing may wait on the network.
void closeAll(std::vector<std::shared_ptr<SqlSession>>& sessions) { sessions.clear(); }

}  // namespace

SessionPool& SessionPool::instance() {
    static SessionPool pool;
    return pool;
}

SessionPool::SessionPool() {
    pthread_atfork(&SessionPool::beforeFork, &SessionPool::afterForkInParent, &SessionPool::afterForkInChild);
    poolAlive = true;
}

SessionPool::~SessionPool() {
    std::vector<std::shared_ptr<SqlSession>> closing;
    {
        std::unique_lock lock(mutex_);
        poolAlive = false;
        stopping_ = true;
        wake_.notify_all();
        wake_.wait(lock, [&] { return !reaperRunning_; });
        for (auto& [key, sessions] : idle_)
            for (auto& idle : sessions) closing.push_back(std::move(idle.session));
        idle_.clear();
    }
    closeAll(closing);
}

bool SessionPool::enabledFor(const ConnectionString& connection) {
    const auto value = connection.find({"Pooling"});
    return !value || !(vb::EqualsText(*value, "False") || *value == "0" || vb::EqualsText(*value, "No"));
}

int SessionPool::currentProcess() {
    int pid = processId.load(std::memory_order_relaxed);
    if (pid == 0) {
        instance();  // its fork handler keeps the cached id true in a child
        pid = static_cast<int>(::getpid());
        processId.store(pid, std::memory_order_relaxed);
    }
    return pid;
}

std::shared_ptr<SqlSession> SessionPool::take(const std::string& key) {
    std::vector<std::shared_ptr<SqlSession>> closing;
    std::shared_ptr<SqlSession> found;
    {
        std::lock_guard lock(mutex_);
        const auto it = idle_.find(key);
        if (it == idle_.end()) return nullptr;
        auto& sessions = it->second;
        const auto oldest = Clock::now() - limits_.idleTime;
        while (!sessions.empty() && !found) {
            Idle idle = std::move(sessions.back());
            sessions.pop_back();
            // A server may have ended a session while it waited here.
            if (idle.since >= oldest && idle.session->usable()) found = std::move(idle.session);
            else closing.push_back(std::move(idle.session));
        }
        if (sessions.empty()) idle_.erase(it);
    }
    closeAll(closing);
    return found;
}

void SessionPool::give(const std::string& key, std::shared_ptr<SqlSession> session, int openedIn, bool settingsKept) {
    if (!session) return;
    if (openedIn != currentProcess()) {
        // The parent's connection: closing it here would end the parent's session too.
        new std::shared_ptr<SqlSession>(std::move(session));
        return;
    }
    // The connection itself is looked at when the session is taken again (take), not twice per call.
    if (!poolAlive || !settingsKept || !session->knownUsable()) return;
    try {
        if (session->inTransaction()) session->rollback();
    } catch (...) {
        return;  // a session that cannot roll back is not reused
    }
    if (session->inTransaction() || !session->knownUsable()) return;
    std::vector<std::shared_ptr<SqlSession>> closing;
    {
        std::lock_guard lock(mutex_);
        auto& sessions = idle_[key];
        sessions.push_back(Idle{std::move(session), Clock::now()});
        while (sessions.size() > limits_.perKey) {
            closing.push_back(std::move(sessions.front().session));
            sessions.pop_front();
        }
        startReaper();
    }
    closeAll(closing);
}

void SessionPool::clear(std::string_view key) {
    std::vector<std::shared_ptr<SqlSession>> closing;
    {
        std::lock_guard lock(mutex_);
        const auto it = idle_.find(key);
        if (it == idle_.end()) return;
        for (auto& idle : it->second) closing.push_back(std::move(idle.session));
        idle_.erase(it);
    }
    closeAll(closing);
}

void SessionPool::clear() {
    std::vector<std::shared_ptr<SqlSession>> closing;
    {
        std::lock_guard lock(mutex_);
        for (auto& [key, sessions] : idle_)
            for (auto& idle : sessions) closing.push_back(std::move(idle.session));
        idle_.clear();
    }
    closeAll(closing);
}

std::size_t SessionPool::idleCount(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = idle_.find(key);
    return it == idle_.end() ? 0 : it->second.size();
}

SessionPool::Limits SessionPool::limits() {
    std::lock_guard lock(mutex_);
    return limits_;
}

void SessionPool::setLimits(const Limits& limits) {
    std::lock_guard lock(mutex_);
    limits_ = limits;
    wake_.notify_all();
}

std::vector<std::shared_ptr<SqlSession>> SessionPool::expired(Clock::time_point now) {
    std::vector<std::shared_ptr<SqlSession>> closing;
    const auto oldest = now - limits_.idleTime;
    for (auto it = idle_.begin(); it != idle_.end();) {
        auto& sessions = it->second;
        while (!sessions.empty() && sessions.front().since < oldest) {
            closing.push_back(std::move(sessions.front().session));
            sessions.pop_front();
        }
        it = sessions.empty() ? idle_.erase(it) : std::next(it);
    }
    return closing;
}

void SessionPool::startReaper() {
    if (reaperRunning_ || stopping_) return;
    reaperRunning_ = true;
    std::thread([this] { reap(); }).detach();
}

// Runs while sessions are idle: wakes when the oldest one is due and closes what has expired.
void SessionPool::reap() {
    std::unique_lock lock(mutex_);
    while (!stopping_ && !idle_.empty()) {
        auto due = Clock::time_point::max();
        for (const auto& [key, sessions] : idle_) due = std::min(due, sessions.front().since + limits_.idleTime);
        wake_.wait_until(lock, due);
        auto closing = expired(Clock::now());
        lock.unlock();
        closeAll(closing);
        lock.lock();
    }
    reaperRunning_ = false;
    wake_.notify_all();
}

// The pool's lock is held across fork so the child never inherits it held by a thread it lacks.
void SessionPool::beforeFork() { instance().mutex_.lock(); }

void SessionPool::afterForkInParent() { instance().mutex_.unlock(); }

// The child keeps its parent's sessions unused: closing them would end the parent's sessions.
void SessionPool::afterForkInChild() {
    processId.store(static_cast<int>(::getpid()), std::memory_order_relaxed);
    SessionPool& pool = instance();
    auto* abandoned = new std::map<std::string, std::deque<Idle>, std::less<>>();
    abandoned->swap(pool.idle_);
    pool.reaperRunning_ = false;
    pool.mutex_.unlock();
}

}  // namespace kx::ado
