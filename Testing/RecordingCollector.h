// An order-response intake for tests, fuzzing and measuring ("KxPOResAck03.POResCollector" under a
// ScopedClass): it keeps what the reader hands it, the dispatch reference, the header record and the line
// collection, and answers with its own error object (0: success), applying nothing.
#pragma once
#include <memory>
#include <string>

#include "Platform/com/Dispatch.h"
#include "Server/References/KxClassFactory03.h"
#include "Server/References/KxUtility03.h"

namespace kx::test {

class RecordingCollector : public virtual Object {
public:
    std::string refId;
    ObjectPtr header, items;
    std::shared_ptr<IKxError> error = createThroughFactory<IKxError>("KxUtility03.KxError");

    bool SavePOResData(const std::string& id, const ObjectPtr& h, const ObjectPtr& i) {
        refId = id;
        header = h;
        items = i;
        return true;
    }
    std::shared_ptr<IKxError> Error() const { return error; }
    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = Dispatch<RecordingCollector>()
                                               .method("SavePOResData", &RecordingCollector::SavePOResData)
                                               .get("Error", &RecordingCollector::Error)
                                               .build();
        return table;
    }
};

}  // namespace kx::test
