// A class that lives only in a library the test loads by ProgID, as an installation's extension
// would. The library is built twice under two component names; both define kx::exttest::origin
// with external linkage, and each widget must answer with its own library's.
#include <chrono>
#include <thread>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"

namespace kx::exttest {

std::string origin() { return KX_EXTENSION_COMPONENT; }

namespace {

class Widget : public virtual kx::Object {
public:
    std::string Hello() const { return "hello from an extension"; }
    std::string Origin() const { return origin(); }
    const kx::DispatchTable& dispatchTable() const override {
        static const kx::DispatchTable table =
            kx::Dispatch<Widget>().method("Hello", &Widget::Hello).method("Origin", &Widget::Origin).build();
        return table;
    }
};

#ifdef KX_EXTENSION_SLOW
// Runs before the registration below, so the library is open a while before its class is known.
const bool kSlowToLoad = [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return true;
}();
#endif

KX_REGISTER_CLASS(KX_EXTENSION_COMPONENT ".Widget", Widget);

}  // namespace
}  // namespace kx::exttest
