// A read the calling thread is about to make, named before the statement it makes first, so that a
// server engine sends both in one round trip. The thread's next round trip to a PostgreSQL server
// takes the named read along when its session is outside a transaction (PgSession::roundTrip), in a
// pipeline segment of its own, so a failure of it touches nothing else; a round trip that cannot take it
// drops it. That session then holds the answers, in the order named, for its next statements: each
// statement takes the first answer while its ReadAhead still lives and the statement is the same text
// with the same values (PgSession::run); any other statement, another thread or the scope's end drops
// every answer held. Nothing outlives the scope: an answer is the one its statement would have got a
// few statements earlier on the same session, and a held failure is never given, the statement then
// running as always. SQLite takes no notice.
//
//     {
//         const ado::ReadAhead ahead("SysUserPrivilege_Sel", {user, organization, code});
//         ... the statement made first (it carries the read) ...
//         ... the named read, answered without a round trip of its own ...
//     }
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/com/Variant.h"

namespace kx::ado {

// The statement a procedure that reads ahead runs, and its values.
struct AheadRead {
    std::string sql;
    VariantList values;
    std::uint64_t scope = 0;  // the ReadAhead that named it (live)
};

class ReadAhead {
public:
    // Names the read of a registered procedure that declares its statement (ProcedureInfo::readAhead),
    // with the values converted to its parameters' types as a command converts them. A procedure that
    // declares none, or values that do not convert, name nothing: the read then runs as always.
    ReadAhead(std::string_view procedure, const VariantList& values);
    // What the scope named and no statement has taken along yet is forgotten.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Whether the calling thread has reads waiting to be taken along (cheap; asked at every round trip).
    static bool pending();
    // The calling thread's waiting reads, which the caller now sends or drops.
    static std::vector<AheadRead> take();
    // Whether the ReadAhead that named a read still lives on the calling thread.
    static bool live(std::uint64_t scope);

private:
    std::uint64_t scope_ = 0;
};

}  // namespace kx::ado
