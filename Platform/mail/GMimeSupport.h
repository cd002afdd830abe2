// GMime as the mail layer uses it: started once per process, its reference-counted objects held so
// that every path lets them go, and the strict options that addresses are read with.
#pragma once
#include <gmime/gmime.h>

#include <memory>

namespace kx::mail {

// Starts GMime the first time; every use of GMime's objects calls it first.
void useGMime();

// RFC 5322 address forms only, nothing mended.
GMimeParserOptions* strictAddressOptions();

struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using GOwned = std::unique_ptr<T, GObjectRelease>;

}  // namespace kx::mail
