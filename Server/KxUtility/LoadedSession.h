// Whether a session object holds what "UserSession_Sel" read for its GUID. IKxSession says only whether
// the object is valid for its organization (IsObjectValid is False for an organization its user is not
// in); the session's own classes say this as well, so that the checks hold every loaded object to its
// row whichever organization it was asked for. Not a member a script reaches.
#pragma once
#include "Server/References/KxUtility03.h"

namespace kx::utility {

class LoadedSession {
public:
    virtual bool LoadedFromRow() const = 0;

protected:
    ~LoadedSession() = default;
};

// Whether the session was loaded from its row; a session of another class (a test's) is taken as loaded
// when it is valid.
inline bool loadedFromRow(const IKxSession& session) {
    if (const auto* loaded = dynamic_cast<const LoadedSession*>(&session)) return loaded->LoadedFromRow();
    return session.IsObjectValid();
}

}  // namespace kx::utility
