// "KxRegLog.KxRegister": the product's settings below "SOFTWARE\Velmora" of HKEY_LOCAL_MACHINE (or of
// HKEY_CURRENT_USER on request), for automation callers; the local dispatch library reads its mail and
// print settings through it. Both roots live in the installation's registry store. Registry errors
// become the platform's error numbers in LastStatus, and the caller gets the default or an empty array.
// The platform's buffer sizes are the component's, not the store's: texts of up to 1,023 characters,
// value data of up to 2,048 bytes, names of up to 255 characters.
#pragma once
#include <atomic>
#include <functional>
#include <string>

#include "Platform/com/Dispatch.h"
#include "Server/References/KxRegLog.h"

namespace kx::reglog {

class KxRegister : public virtual IKxRegister {
public:
    bool InCurrentUser() const override { return currentUser_; }
    void setInCurrentUser(bool value) override { currentUser_ = value; }
    std::string StringValue(const std::string& key, const std::string& name) override;
    // A Null value writes nothing (status 87).
    void setStringValue(const std::string& key, const std::string& name, const Variant& value) override;
    std::int32_t IntegerValue(const std::string& key, const std::string& name) override;
    void setIntegerValue(const std::string& key, const std::string& name, std::int32_t value) override;
    // Deletes one key that has no subkeys; a key with subkeys stays (status 5), and an empty or blank key,
    // which would name the product key itself, is refused (status 87).
    void ClearKey(const std::string& key) override;
    // Deletes "SOFTWARE\Velmora" of the root with everything below it, after copying the registry store
    // aside (registry-cleared-<time>.reg beside it), so a mistaken call can be undone.
    void ClearAllKxKey() override;
    Variant GetAllKxKeys() override;
    Variant GetKeyValues(const std::string& key) override;
    std::string GetStringValue(const std::string& key, const std::string& name,
                               const std::string& defaultValue) override;
    std::int32_t GetIntegerValue(const std::string& key, const std::string& name, std::int32_t defaultValue) override;
    std::int32_t LastStatus() const override { return status_; }

    const DispatchTable& dispatchTable() const override;
    std::string typeName() const override { return "KxRegister"; }

private:
    std::string rootPath() const;
    std::string fullPath(const std::string& key) const;
    // Runs a member's registry work and keeps its status; a registry error raised inside becomes the status.
    void run(const std::function<std::int32_t()>& work);

    std::atomic<bool> currentUser_{false};
    std::atomic<std::int32_t> status_{0};
};

}  // namespace kx::reglog
