// What reading a text yields (its markers, its declaration list), kept per process: the procedures and
// the catalogue search send the same few texts again and again, and reading one can cost more than
// running it. Only what reads without error is kept (a wrong text raises at every use); two threads
// meeting a new text at once may both read it. The cache is emptied when full.
#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Platform/ado/StatementTextHash.h"

namespace kx::ado {

template <class T>
class TextCache {
public:
    explicit TextCache(std::size_t kept) : kept_(kept) {}

    template <class Read>
    std::shared_ptr<const T> get(std::string_view text, Read&& read) {
        {
            std::lock_guard lock(mutex_);
            if (const auto found = texts_.find(text); found != texts_.end()) return found->second;
        }
        auto made = std::make_shared<const T>(read());
        std::lock_guard lock(mutex_);
        if (texts_.size() >= kept_) texts_.clear();
        texts_.emplace(std::string(text), made);
        return made;
    }

private:
    const std::size_t kept_;
    std::mutex mutex_;
    // Looked up by view, so that finding a kept text copies nothing.
    std::unordered_map<std::string, std::shared_ptr<const T>, StatementTextHash, std::equal_to<>> texts_;
};

}  // namespace kx::ado
